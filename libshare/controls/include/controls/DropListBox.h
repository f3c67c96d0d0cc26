#pragma once

// The list inside the combo's drop window: rows of the items' texts in the combo's font, the row under the
// pointer selected as it moves, a release picking the selected row. UI thread only.

#include <QStringList>
#include <QWidget>

class CAdvComboBox;
class CDropScrollBar;

class CDropListBox : public QWidget {
    Q_OBJECT
public:
    CDropListBox(CAdvComboBox* combo, QWidget* parent);

    void SetScrollBar(CDropScrollBar* bar) { m_scrollBar = bar; }
    // Adds a row; its index.
    int AddItem(const QString& text);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    QString GetText(int row) const { return m_items.value(row); }
    // Selects row (brought into view) and moves the scroll thumb to the top row; the row, -1 for none.
    int SelectRow(int row);
    int GetCurSel() const { return m_selected; }
    void SetTopRow(int row, bool moveThumb);
    int GetTopIndex() const { return m_top; }
    int GetRowsPerPage() const;
    int GetBottomRow() const { return m_top + GetRowsPerPage(); }
    int RowHeight() const;
    int MeasureText(const QString& text) const;
    // The row at a point of the list, -1 below the last.
    int RowAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CAdvComboBox* m_combo;
    CDropScrollBar* m_scrollBar = nullptr;
    QStringList m_items;
    int m_selected = -1;
    int m_top = 0;
};
