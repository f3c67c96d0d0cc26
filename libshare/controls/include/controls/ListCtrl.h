#pragma once

// The list control of the controls kit in report view: the list-control vocabulary (columns with format
// and width, rows inserted by index with texts, a data word, state bits with the state-image index
// (LVS_EX_CHECKBOXES: 1 unchecked, 2 checked) and an image, the selection and its walks, item and cell
// rectangles, hit tests with LVHT_ flags, sorting with a compare function, extended styles) over its own
// item model in a QTableView whose horizontal header is a CHeaderCtrl. Client coordinates are those of the
// view's rows area (its viewport). UI thread only.
//
// Notifications go to the parent as WM_NOTIFY (NM_CLICK, NM_DBLCLK, NM_RCLICK with NMITEMACTIVATE,
// LVN_ITEMCHANGED for each row whose selection or focus changed, LVN_COLUMNCLICK, LVN_KEYDOWN,
// NM_SETFOCUS, NM_KILLFOCUS) after a derived control has had the chance to consume them (ReflectNotify).
// Each cell is painted by DrawCell, which derived lists replace.

#include <QTableView>

#include <vector>

#include "controls/CommCtrl.h"
#include "controls/ListItemModel.h"

class CHeaderCtrl;
class CImageList;

class CListCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CListCtrl(QWidget* parent = nullptr);
    ~CListCtrl() override;

    // Columns. nSubItem is accepted for the callers' sake. width -1: the heading's width plus margins.
    virtual int InsertColumn(int nCol, const QString& heading, int format = LVCFMT_LEFT, int width = -1,
                             int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    // Reads the fields named in column->mask (LVCF_FMT, LVCF_WIDTH, LVCF_TEXT); FALSE past the last column.
    BOOL GetColumn(int nCol, LVCOLUMN* column) const;
    BOOL SetColumn(int nCol, const LVCOLUMN* column);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int width);
    int GetColumnCount() const { return m_model->ColumnCount(); }

    // Rows. An index past the end appends; a negative one fails with -1.
    virtual int InsertItem(int nItem, const QString& text);
    int InsertItem(int nItem, const QString& text, int image);
    int InsertItem(UINT mask, int nItem, const QString& text, UINT state, UINT stateMask, int image, LPARAM lParam);
    // Many rows at nItem at once (each given its empty check box as InsertItem does); the first one's index.
    int InsertItems(int nItem, std::vector<CListItemModel::Row> rows);
    virtual BOOL DeleteItem(int nItem);
    // The rows of the ascending indexes at once; the others keep their selection.
    BOOL DeleteItems(const std::vector<int>& items);
    virtual BOOL DeleteAllItems();
    int GetItemCount() const { return m_model->RowCount(); }
    virtual BOOL SetItemText(int nItem, int nSubItem, const QString& text);
    virtual QString GetItemText(int nItem, int nSubItem) const;
    virtual BOOL SetItemData(int nItem, DWORD_PTR data);
    virtual DWORD_PTR GetItemData(int nItem) const;
    // LVIS_SELECTED and LVIS_FOCUSED act on the view; the other bits are stored. nItem -1: every row.
    BOOL SetItemState(int nItem, UINT state, UINT mask);
    UINT GetItemState(int nItem, UINT mask) const;
    BOOL GetCheck(int nItem) const;
    BOOL SetCheck(int nItem, BOOL check = TRUE);

    // Selection.
    UINT GetSelectedCount() const;
    // The next row after start (from the first for -1) with the flags (LVNI_SELECTED, LVNI_FOCUSED), -1
    // when none.
    int GetNextItem(int start, UINT flags) const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& position) const;
    int GetSelectionMark() const { return m_selectionMark < GetItemCount() ? m_selectionMark : -1; }
    int SetSelectionMark(int nItem);

    // Geometry.
    BOOL EnsureVisible(int nItem, BOOL partialOK);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    // LVIR_BOUNDS: the whole row; LVIR_LABEL: column 0 without its check box and icon; LVIR_ICON.
    BOOL GetItemRect(int nItem, RECT* rect, UINT code) const;
    // A cell's rectangle; for column 0 and LVIR_BOUNDS the whole row, as the platform gives it.
    BOOL GetSubItemRect(int nItem, int nSubItem, UINT code, RECT* rect) const;
    int HitTest(QPoint point, UINT* flags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* info) const;
    // Scrolls the rows by size pixels (horizontal) and rows (vertical, in pixels as well).
    BOOL Scroll(QSize size);
    BOOL RedrawItems(int first, int last);
    BOOL Update(int nItem);

    // Sorting: compare gets the data words of two rows (SortItems) or their indexes (SortItemsEx).
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);
    BOOL SortItemsEx(PFNLVCOMPARE compare, DWORD_PTR data);

    DWORD GetExtendedStyle() const { return m_exStyle; }
    DWORD SetExtendedStyle(DWORD style);
    // LVS_SINGLESEL and LVS_SHOWSELALWAYS of the list's own style.
    DWORD GetStyle() const { return m_style; }
    BOOL ModifyStyle(DWORD remove, DWORD add);
    // The list is not owned; the previous one is returned. which: LVSIL_SMALL or LVSIL_STATE.
    CImageList* SetImageList(CImageList* list, int which);
    CHeaderCtrl* GetHeaderCtrl() const { return m_header; }
    CListItemModel* Model() const { return m_model; }

protected:
    // Replaces the header (the list owns it).
    void SetHeaderCtrl(CHeaderCtrl* header);
    virtual bool ReflectNotify(NMHDR& hdr, LRESULT* result);
    LRESULT Notify(NMHDR& hdr);
    // Paints one cell (rect in client coordinates); the default draws the platform's look.
    virtual void DrawCell(QPainter* painter, int nItem, int nSubItem, const QRect& rect, bool selected);
    // The colours of selected cells (when the list has or lacks the focus).
    QColor SelectionBackground() const;
    QColor SelectionText() const;
    // The row height the list gives every row.
    void SetRowHeight(int height);
    void SendActivate(UINT code, QPoint point);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class CListCellDelegate;
    void GiveCheckBox(CListItemModel::Row& row) const;
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void SortBy(const std::function<int(int, int)>& compare);

    CListItemModel* m_model;
    CHeaderCtrl* m_header = nullptr;
    CImageList* m_smallImages = nullptr;
    CImageList* m_stateImages = nullptr;
    DWORD m_exStyle = 0;
    DWORD m_style = LVS_REPORT;
    int m_selectionMark = -1;
};
