#pragma once

// The rules of the multi-column list and its in-place editors, without windows: the per-cell record, the
// registered messages of the exchange, cell colours and rectangles, the check box and its mark, tool ids,
// the edit box's range check and the combo editor's starting item.

#include <QColor>
#include <QLine>
#include <QRect>
#include <QStringList>

#include <vector>

#include "platform/WinTypes.h"
#include "platform/ui/RegisteredNames.h"

// Registered once per run under their own names.
inline const UINT WM_XLISTCTRL_CHECKBOX_CLICKED =
    RegisterWindowMessage(QStringLiteral("WM_XLISTCTRL_CHECKBOX_CLICKED"));
inline const UINT WM_XLISTCTRL_EDIT_END = RegisterWindowMessage(QStringLiteral("WM_XLISTCTRL_EDIT_END"));
inline const UINT WM_XLISTCTRL_COMBO_SELECTION = RegisterWindowMessage(QStringLiteral("WM_XLISTCTRL_COMBO_SELECTION"));
inline const UINT WM_XCOMBOLIST_COMPLETE = RegisterWindowMessage(QStringLiteral("WM_XCOMBOLIST_COMPLETE"));
inline const UINT WM_XCOMBOLIST_VK_ESCAPE = RegisterWindowMessage(QStringLiteral("WM_XCOMBOLIST_VK_ESCAPE"));
inline const UINT WM_XEDIT_KILL_FOCUS = RegisterWindowMessage(QStringLiteral("WM_XEDIT_KILL_FOCUS"));
inline const UINT WM_XEDIT_VK_ESCAPE = RegisterWindowMessage(QStringLiteral("WM_XEDIT_VK_ESCAPE"));

// One cell of a row. The combo strings are the cell's own copy.
struct ListCellData {
    QString strToolTip;
    BOOL bCombo = FALSE;
    BOOL bSort = FALSE;
    QStringList strings;
    bool hasStrings = false;
    int nDropRows = 10;
    int nInitialSel = -1;
    BOOL bEdit = FALSE;
    int nEditMax = 0;
    int nEditMin = 0;
    BOOL bRangeCheck = FALSE;
    COLORREF crText = 0;
    COLORREF crBackground = 0;
    int nCheckedState = -1;  // -1 no box, 0 unchecked, 1 checked (other values draw an empty box)
    DWORD dwItemData = 0;
};

namespace controls {

// The colours of a cell after the selection rule: selected rows (all cells with full-row selection, else
// column 0) in the highlight colours while the list has the focus, or text on button face without the focus
// when the selection is always shown.
struct CellColours {
    QColor text;
    QColor background;
};
struct SystemColours {
    QColor windowText, window, highlight, highlightText, buttonFace;
};
CellColours SelectCellColours(bool selected, bool fullRowSelect, int column, bool focused, bool showSelAlways,
                              CellColours cell, const SystemColours& system);

// Column 0's rectangle: the row cut at the left edge of the first later column with a width.
QRect Column0Rect(const QRect& row, const std::vector<QRect>& cells);
// The check box of a check-box cell.
QRect CheckBoxRect(const QRect& cell, bool textEmpty);
// The one-pixel strokes of the check mark in a box (ends included).
std::vector<QLine> CheckMarkStrokes(const QRect& box);
constexpr int ToggledCellCheck(int state) {
    return state == 0 ? 1 : 0;
}
// Qt alignment of a header format (centre, right, else left).
Qt::Alignment AlignmentOfFormat(int format);
// The tool id of a cell.
constexpr int CellToolId(int row, int column) {
    return row * 1000 + column + 1;
}

// Every character a decimal digit (the empty text too).
bool IsAllDigits(const QString& text);
// The tips the edit box's range check shows for text, in order (empty: accepted). Each tip is the range
// text (language text 81013) alone (not all digits) or followed by "min~max" (out of range); a text that
// gets a tip is cleared.
QStringList RangeCheckTips(const QString& text, int minimum, int maximum, const QString& rangeText);

// Where the combo editor starts: its item and text, the text the cell takes, and whether the cell's one-off
// initial selection was used up.
struct ComboStart {
    int index = 0;
    QString text;
    QString cellText;
    bool initialSelUsed = false;
};
ComboStart StartComboSelection(const QStringList& items, bool hasStrings, int initialSel, const QString& cellText);
// Sorts combo strings in place, ascending without regard to case, equal ones keeping their order.
void SortComboStrings(QStringList& strings);

}  // namespace controls
