#pragma once

// The rules of the owner-drawn combo box without a window: its item list and current item, the moves of
// the closed box (next, previous, pages of ten), the wheel that moves once per 120 of delta, the moves
// inside the open drop list, and where the drop window goes.

#include <QRect>
#include <QStringList>

namespace controls {

class CComboItems {
public:
    // Appends; the new index.
    int AddString(const QString& text);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // First index from start (inclusive; -1 means 0) whose text equals text exactly, -1 when none or when
    // start is below -1 or past the count.
    int FindStringExact(int start, const QString& text) const;
    // The text, empty outside 0..count-1.
    QString GetLBText(int index) const;
    // Length + 1 (the terminator counted), -1 outside 0..count-1.
    int GetLBTextLen(int index) const;
    // -1 clears the current item and text (-1); with no items the index is kept as given (-1); an index of
    // an item becomes current with its text (the index); anything else changes nothing (-1).
    int SetCurSel(int index);
    void Reset();
    const QStringList& Items() const { return m_items; }
    int CurrentIndex() const { return m_current; }
    const QString& CurrentText() const { return m_text; }
    void SetCurrentText(const QString& text) { m_text = text; }
    // The current text follows the current item when there is one.
    void RefreshText();

    // Moves of the closed box; true when the current item changed (its text then follows).
    bool SelectNextItem();
    bool SelectPrevItem();
    bool SelectPageDown();
    bool SelectPageUp();

private:
    bool MoveTo(int index);

    QStringList m_items;
    int m_current = -1;
    QString m_text;
};

// Adds a wheel delta; +1 for a notch up, -1 for a notch down once 120 have gathered (then it starts
// again), 0 before.
class CWheelAccumulator {
public:
    int Add(int delta);

private:
    int m_sum = 0;
};

// Moves inside the open drop list; each returns the row to select (the same row: no move).
int DropListDown(int selected, int count);
int DropListUp(int selected);
int DropListPageDown(int selected, int top, int rowsPerPage, int count);
int DropListPageUp(int selected, int top, int rowsPerPage);

struct DropGeometry {
    QRect combo;   // the combo on the screen
    QRect screen;  // the whole screen
    int rowHeight = 16;
    int count = 0;
    int maxRows = -1;      // -1: no limit
    int minRowsBelow = 5;  // fewer rows below the combo open the list upward
    int widestText = 0;
    int scrollWidth = 16;   // width of a vertical scroll bar
    int scrollHeight = 16;  // height of a horizontal scroll bar (the grip)
};
// The drop window's place on the screen.
QRect ComputeDropRect(const DropGeometry& g);

}  // namespace controls
