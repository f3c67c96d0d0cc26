#pragma once

// The sortable status list of the panes and dialogs: rows of 18 pixels on alternating backgrounds, each
// row's text coloured by the status word in its hidden status column, an integer id per row in a hidden id
// column, sorting by any column on a header click (numbers, date-times and other texts each by their own
// rule, with a stable sort that tolerates the rules disagreeing), the text of the cell under the mouse as
// its tool tip, and the sort header (CSortHeaderCtrl). UI thread only.
//
// A header click that sorts, and Resort, put each row's index into its item data first: owners of a
// sortable list keep their own data in the id column instead. While the owner still takes its rows in (HoldSort
// until ReleaseSort), a header click sorts nothing and moves no arrow: the last one is kept, and ReleaseSort sorts
// the rows by it, so the rows are never shown under an arrow that another order of theirs belies.

#include <map>

#include "controls/ListCtrl.h"
#include "controls/SortHeaderCtrl.h"
#include "controls/StatusListRules.h"

class CXListCtrl : public CListCtrl {
    Q_OBJECT
public:
    explicit CXListCtrl(QWidget* parent = nullptr);
    ~CXListCtrl() override;

    // Appends heading to the header's headings (whatever nCol is), then inserts the column.
    int InsertColumn(int nCol, const QString& heading, int format = LVCFMT_LEFT, int width = -1,
                     int nSubItem = -1) override;
    void SetKeyColumns(int idColumn, int statusColumn);
    BOOL SetItemId(int nItem, int id);
    int GetItemId(int nItem) const;
    // Writes the word of the code (1 Online, 2 Offline, 3 Warning, 4 ConfirmedWarning, else Normal).
    BOOL SetItemStatus(int nItem, int status);
    // The code of the row's word, -1 for any other text.
    int GetItemStatus(int nItem) const;
    // "Warning" when set, the empty word (black text) when clear; repaints the row.
    BOOL SetItemWarning(int nItem, BOOL warning);
    void SetStatusColor(const QString& status, COLORREF colour);
    void SetRowColors(COLORREF even, COLORREF odd);
    COLORREF SetSelectedColor(COLORREF colour);
    void SetHeaderTextColor(COLORREF colour);
    void SetHeaderColors(COLORREF top, COLORREF bottom);
    void SetHeaderSortColors(COLORREF top, COLORREF bottom);
    BOOL EnableToolTips(BOOL enable);
    void EnableSort(BOOL enable) { m_bSortable = enable; }
    // Header clicks are kept from now on, not applied.
    void HoldSort();
    // Applies the last header click kept since HoldSort, if any; clicks sort again at once.
    void ReleaseSort();
    void SortColumn(int column, BOOL ascending);
    // Marks the list sorted by the column (its header's arrow; -1 none) without sorting: for rows handed over in that
    // order.
    void ShowSortedBy(int column, BOOL ascending);
    // The same sort with the column's texts taken apart already, one per row in the rows' present order.
    void SortColumn(int column, BOOL ascending, const controls::CStatusSortCells& cells);
    void Resort();

    // The text colour of a row (its status word looked up, black when absent).
    COLORREF StatusColor(int nItem) const;
    // The text its tool tip shows for a point (empty over no cell or with tips off).
    QString ToolTipTextAt(QPoint point) const;

    CSortHeaderCtrl* m_ctlHeader;
    std::map<QString, COLORREF> m_mapStatusColor;
    int m_nSortColumn = 0;
    BOOL m_bSortAscending = FALSE;
    int m_nIdColumn = -1;
    int m_nStatusColumn = -1;
    BOOL m_bHideHScroll = FALSE;
    BOOL m_bToolTips = TRUE;
    BOOL m_bSortable = TRUE;
    bool m_bSortHeld = false;
    int m_nHeldSortColumn = -1;  // the kept click's column, -1 for none
    bool m_bHeldSortAscending = false;
    COLORREF m_crSelected = RGB(222, 242, 255);
    COLORREF m_crEvenRow = RGB(255, 255, 255);
    COLORREF m_crOddRow = RGB(242, 245, 249);
    COLORREF m_crCheckFill = RGB(222, 227, 233);
    COLORREF m_crCheckFrame = RGB(118, 127, 142);

    static constexpr int kRowHeight = 18;
    static constexpr int kMaxCellChars = 255;

protected:
    bool ReflectNotify(NMHDR& hdr, LRESULT* result) override;
    void DrawCell(QPainter* painter, int nItem, int nSubItem, const QRect& rect, bool selected) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void NumberRows();
    // The sort a header click on column asks for, after the one shown or kept.
    void Click(int column);
    void ApplyHideHScroll();
};
