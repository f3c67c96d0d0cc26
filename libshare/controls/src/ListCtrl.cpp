/*
 * Shows a table of rows in a Qt view behind the calls, state bits and notifications of the Win32
 * list view. Texts, data words and stored state bits live in m_model, while selection and current
 * row live in Qt's selection model; SetItemState and GetItemState join the two. Changes and input
 * events fill a notification struct and send it through Notify, which asks ReflectNotify first and
 * then the parent. Painting runs from the delegate to DrawCell, whose layout of check box, icon
 * and label must agree with GetItemRect and SubItemHitTest.
 */
#include "controls/ListCtrl.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

#include <algorithm>

#include "controls/GlobalFont.h"
#include "controls/HeaderCtrl.h"
#include "controls/ImageList.h"

namespace {

constexpr int kCheckBoxWidth = 18;  // room of the check box at the left of column 0
constexpr int kTextMargin = 6;

}  // namespace

// Hands each cell to the list's DrawCell.
class CListCellDelegate : public QStyledItemDelegate {
public:
    explicit CListCellDelegate(CListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        // The selection model is asked for the whole row, so the cells of a row agree on being
        // selected, and DrawCell decides which of them show it.
        const bool selected = m_list->selectionModel()->isRowSelected(index.row(), QModelIndex());
        m_list->DrawCell(painter, index.row(), index.column(), option.rect, selected);
        painter->restore();
    }

private:
    CListCtrl* m_list;
};

// The order matters: setModel creates the selection model that the last line connects to, and
// SetRowHeight measures the font set just before it. A later setModel call would bring a new
// selection model without this connection.
CListCtrl::CListCtrl(QWidget* parent) : QTableView(parent), m_model(new CListItemModel(this)) {
    setModel(m_model);
    SetHeaderCtrl(new CHeaderCtrl(this));
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setItemDelegate(new CListCellDelegate(this));
    setFont(g_globalFont.GetNormalFont());
    // Text height plus 4, but at least 17: a font 15 high gives 19, one 12 high gives 17.
    SetRowHeight(std::max(QFontMetrics(font()).height() + 4, 17));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CListCtrl::OnSelectionChanged);
}

CListCtrl::~CListCtrl() = default;

void CListCtrl::SetHeaderCtrl(CHeaderCtrl* header) {
    header->setParent(this);
    // The view deletes the header it replaces.
    setHorizontalHeader(header);
    m_header = header;
    header->setFont(g_globalFont.GetNormalFont());
    // The connection ends when the header is destroyed, so a replaced header stops reporting
    // clicks. iItem is -1 because a column click belongs to no row.
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        NMLISTVIEW nm;
        nm.hdr.code = LVN_COLUMNCLICK;
        nm.iItem = -1;
        nm.iSubItem = section;
        Notify(nm.hdr);
    });
}

void CListCtrl::SetRowHeight(int height) {
    // The minimum is lowered first, because Qt raises a default section size that lies below the
    // minimum. Fixed mode keeps rows at one height, which GetCountPerPage, Scroll and
    // EnsureVisible rely on when they divide by or count in default heights.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(height);
}

int CListCtrl::InsertColumn(int nCol, const QString& heading, int format, int width, int) {
    if (nCol < 0) return -1;
    CListItemModel::Column column;
    column.heading = heading;
    column.format = format;
    // A negative width means fit the heading: its measured width plus a margin of 6 on both sides,
    // so a heading 50 wide gives 62.
    column.width = width >= 0 ? width : QFontMetrics(m_header->font()).horizontalAdvance(heading) + 2 * kTextMargin;
    // The model limits the position to the end of the columns, so nCol 9 in a list of 3 gives 3.
    // The header section exists only after this insert, which is why the resize follows and uses
    // at, not nCol.
    const int at = m_model->InsertColumn(nCol, column);
    m_header->resizeSection(at, column.width);
    return at;
}

BOOL CListCtrl::DeleteColumn(int nCol) {
    return m_model->DeleteColumn(nCol) ? TRUE : FALSE;
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* column) const {
    const CListItemModel::Column* c = m_model->GetColumn(nCol);
    if (c == nullptr || column == nullptr) return FALSE;
    if (column->mask & LVCF_FMT) column->fmt = c->format;
    // The width is read from the header because dragging a section changes it there and not in the
    // model's column.
    if (column->mask & LVCF_WIDTH) column->cx = m_header->sectionSize(nCol);
    if (column->mask & LVCF_TEXT) column->text = c->heading;
    return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* column) {
    const CListItemModel::Column* c = m_model->GetColumn(nCol);
    if (c == nullptr || column == nullptr) return FALSE;
    // Starting from a copy keeps the fields that the mask leaves out.
    CListItemModel::Column next = *c;
    if (column->mask & LVCF_FMT) next.format = column->fmt;
    if (column->mask & LVCF_TEXT) next.heading = column->text;
    m_model->SetColumn(nCol, next);
    if (column->mask & LVCF_WIDTH) SetColumnWidth(nCol, column->cx);
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    return nCol >= 0 && nCol < GetColumnCount() ? m_header->sectionSize(nCol) : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int width) {
    if (nCol < 0 || nCol >= GetColumnCount()) return FALSE;
    m_header->resizeSection(nCol, std::max(0, width));
    return TRUE;
}

int CListCtrl::InsertItem(int nItem, const QString& text) {
    return InsertItem(LVIF_TEXT, nItem, text, 0, 0, -1, 0);
}

int CListCtrl::InsertItem(int nItem, const QString& text, int image) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, text, 0, 0, image, 0);
}

// Builds the row from the fields named in mask, then inserts it. A position beyond the end
// appends, a negative one gives -1, and the return value is the row's real place.
int CListCtrl::InsertItem(UINT mask, int nItem, const QString& text, UINT state, UINT stateMask, int image,
                          LPARAM lParam) {
    CListItemModel::Row row;
    // There is room for one text even without columns, so text given before the first InsertColumn
    // is kept in place 0.
    row.texts.assign(static_cast<size_t>(std::max(1, GetColumnCount())), QString());
    if (mask & LVIF_TEXT) row.texts[0] = text;
    if (mask & LVIF_IMAGE) row.image = image;
    if (mask & LVIF_PARAM) row.data = static_cast<quintptr>(lParam);
    // Selected and focused are left out of the stored bits because the selection model holds them.
    // A copy in the row would go stale as soon as the user clicks elsewhere.
    if (mask & LVIF_STATE) row.state = state & stateMask & ~(LVIS_SELECTED | LVIS_FOCUSED);
    GiveCheckBox(row);
    const int at = m_model->InsertRow(nItem, std::move(row));
    // Selection and focus need an index of an existing row, so they are applied after the insert
    // and at the place the model returned.
    if (at >= 0 && (mask & LVIF_STATE) && (stateMask & (LVIS_SELECTED | LVIS_FOCUSED)))
        SetItemState(at, state, stateMask & (LVIS_SELECTED | LVIS_FOCUSED));
    return at;
}

void CListCtrl::GiveCheckBox(CListItemModel::Row& row) const {
    // Lists with check boxes give new rows an empty box.
    if ((m_exStyle & LVS_EX_CHECKBOXES) && (row.state & LVIS_STATEIMAGEMASK) == 0)
        row.state |= INDEXTOSTATEIMAGEMASK(1);
}

// Inserts the rows as one block, so the view is told once. Selected and focused bits are dropped
// here and, unlike in InsertItem, not passed on to the selection model.
int CListCtrl::InsertItems(int nItem, std::vector<CListItemModel::Row> rows) {
    for (CListItemModel::Row& row : rows) {
        row.state &= ~static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED);
        GiveCheckBox(row);
    }
    return m_model->InsertRows(nItem, std::move(rows));
}

BOOL CListCtrl::DeleteItem(int nItem) {
    if (nItem < 0 || nItem >= GetItemCount()) return FALSE;
    NMLISTVIEW nm;
    nm.hdr.code = LVN_DELETEITEM;
    nm.iItem = nItem;
    nm.lParam = static_cast<LPARAM>(GetItemData(nItem));
    // Sent before the removal, so a handler can still read the row's texts and data under this
    // index.
    Notify(nm.hdr);
    return m_model->DeleteRow(nItem) ? TRUE : FALSE;
}

// The items must be in ascending order, because the new places are found by binary search. No
// LVN_DELETEITEM is sent for these rows.
BOOL CListCtrl::DeleteItems(const std::vector<int>& items) {
    if (items.empty()) return TRUE;
    // Where the surviving selected rows and the current row will be: a removal that resets the model forgets them.
    const auto after = [&items](int row) {
        // The number of removed rows below a row is how far it moves up. With items 2 and 5, row 7
        // has two below it and becomes 5, row 3 becomes 2, and row 5 is itself removed and gives
        // -1.
        const auto below = std::lower_bound(items.begin(), items.end(), row);
        return below != items.end() && *below == row ? -1 : row - static_cast<int>(below - items.begin());
    };
    // Selection and current row are worked out before the removal, since afterwards the old
    // indexes are gone.
    std::vector<int> selected;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        if (const int row = after(index.row()); row >= 0) selected.push_back(row);
    }
    const int current = currentIndex().isValid() ? after(currentIndex().row()) : -1;
    m_model->DeleteRows(items);
    // If a selection is still there, the model removed one block of neighbours and Qt moved the
    // selection along, so there is nothing to restore.
    if (selectionModel()->hasSelection() || (selected.empty() && current < 0)) return TRUE;
    // Nothing changed for the rows that stay: the operator's selection comes back without notifications.
    const QSignalBlocker quiet(selectionModel());
    QItemSelection selection;
    for (int row : selected) selection.select(m_model->index(row, 0), m_model->index(row, 0));
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection just restored.
    if (current >= 0) selectionModel()->setCurrentIndex(m_model->index(current, 0), QItemSelectionModel::NoUpdate);
    // With its signals blocked the selection model does not tell the view to repaint, so that is
    // asked for here.
    viewport()->update();
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    m_model->DeleteAllRows();
    // The mark is a row number and would otherwise point at a row that no longer exists.
    m_selectionMark = -1;
    return TRUE;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const QString& text) {
    return m_model->SetText(nItem, nSubItem, text) ? TRUE : FALSE;
}

QString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    return m_model->Text(nItem, nSubItem);
}

// Stores the word without a repaint or a notification, as it is not displayed. It fails when
// GetRow gives null, which includes rows supplied by an owner.
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR data) {
    CListItemModel::Row* row = m_model->GetRow(nItem);
    if (row == nullptr) return FALSE;
    row->data = data;
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    const CListItemModel::Row* row = m_model->GetRow(nItem);
    return row != nullptr ? row->data : 0;
}

// Changes the bits named in mask and leaves the others. Item -1 applies the change to each row in
// turn. Selection goes to Qt's model and is reported by OnSelectionChanged, while the remaining
// bits are stored in the row and reported here.
BOOL CListCtrl::SetItemState(int nItem, UINT state, UINT mask) {
    if (nItem == -1) {
        for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, state, mask);
        return TRUE;
    }
    CListItemModel::Row* row = m_model->GetRow(nItem);
    if (row == nullptr) return FALSE;
    const QModelIndex index = m_model->index(nItem, 0);
    if (mask & LVIS_SELECTED) {
        selectionModel()->select(
            index, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                       QItemSelectionModel::Rows);
    }
    // Focus can be given but not taken: a mask with LVIS_FOCUSED and a state without it changes
    // nothing.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    const UINT stored = mask & ~(LVIS_SELECTED | LVIS_FOCUSED);
    // Ticking a box as an example: state 0x1000 with mask 0xF000 and new bits 0x2000 clears
    // 0x1000, sets 0x2000 and keeps the bits outside the mask.
    const UINT next = (row->state & ~stored) | (state & stored);
    if (next != row->state) {
        const UINT old = row->state;
        // The row is updated before Notify, so a handler that calls GetCheck or GetItemState sees
        // the new value.
        row->state = next;
        m_model->RowChanged(nItem);
        NMLISTVIEW nm;
        nm.hdr.code = LVN_ITEMCHANGED;
        nm.iItem = nItem;
        nm.uChanged = LVIF_STATE;
        nm.uOldState = old;
        nm.uNewState = next;
        nm.lParam = static_cast<LPARAM>(row->data);
        Notify(nm.hdr);
    }
    return TRUE;
}

// Adds the live selection and current row to the stored bits, limited to mask. A row without a
// stored record gives 0 even if it is selected.
UINT CListCtrl::GetItemState(int nItem, UINT mask) const {
    const CListItemModel::Row* row = m_model->GetRow(nItem);
    if (row == nullptr) return 0;
    UINT state = row->state & mask;
    if ((mask & LVIS_SELECTED) && selectionModel()->isRowSelected(nItem, QModelIndex())) state |= LVIS_SELECTED;
    if ((mask & LVIS_FOCUSED) && currentIndex().isValid() && currentIndex().row() == nItem) state |= LVIS_FOCUSED;
    return state;
}

BOOL CListCtrl::GetCheck(int nItem) const {
    // The state image index sits in bits 12 to 15, so 0x2000 shifted by 12 is 2, a ticked box. A
    // row with no box has 0 there and counts as unticked.
    return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) == 2) ? TRUE : FALSE;
}

BOOL CListCtrl::SetCheck(int nItem, BOOL check) {
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}

UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(selectionModel()->selectedRows().size());
}

// Finds the first row after start that has the wanted state, or -1. Start with -1 to include row
// 0.
int CListCtrl::GetNextItem(int start, UINT flags) const {
    if (flags == LVNI_SELECTED) {
        // From range to range of the selection: asking row by row costs every range per row, which made a walk
        // over 500 selected rows of 5,000 take a third of a second.
        for (int from = start + 1;;) {
            int next = -1;
            for (const QItemSelectionRange& range : selectionModel()->selection()) {
                // The lowest row at or after from wins, as the ranges come in no particular order.
                // After row 5, with ranges 3 to 5 and 9 to 9, the first range gives 6 and is past
                // its end, the second gives 9.
                const int first = std::max(range.top(), from);
                if (first <= range.bottom() && (next < 0 || first < next)) next = first;
            }
            if (next < 0 || next >= GetItemCount()) return -1;
            // A range may cover part of a row, so the row is accepted only if it is selected in
            // full; otherwise the search goes on behind it.
            if (selectionModel()->isRowSelected(next, QModelIndex())) return next;
            from = next + 1;
        }
    }
    for (int i = start + 1; i < GetItemCount(); ++i) {
        // The LVNI_ and LVIS_ bits for selected and focused have equal values, so flags can be
        // compared with a state directly. With flags 0 both sides are 0 and the next row matches.
        if ((GetItemState(i, flags & (LVNI_SELECTED | LVNI_FOCUSED)) & flags) ==
            (flags & (LVIS_SELECTED | LVIS_FOCUSED)))
            return i;
    }
    return -1;
}

// A position is the row number plus one, which leaves 0 free to mean the end.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    const int first = GetNextItem(-1, LVNI_SELECTED);
    return first < 0 ? 0 : static_cast<POSITION>(first) + 1;
}

// Returns the row that position stands for and moves position to the next selected one: with rows
// 3 and 7 selected, position 4 returns 3 and becomes 8. The next place is fixed before the caller
// uses the returned row, so rows must not be inserted or removed during the walk.
int CListCtrl::GetNextSelectedItem(POSITION& position) const {
    const int current = static_cast<int>(position) - 1;
    const int next = GetNextItem(current, LVNI_SELECTED);
    position = next < 0 ? 0 : static_cast<POSITION>(next) + 1;
    return current;
}

int CListCtrl::SetSelectionMark(int nItem) {
    const int previous = GetSelectionMark();
    m_selectionMark = nItem;
    return previous;
}

// Scrolls no further than needed. The view scrolls per item, so a scroll bar value is the number
// of the top row.
BOOL CListCtrl::EnsureVisible(int nItem, BOOL partialOK) {
    if (nItem < 0 || nItem >= GetItemCount()) return FALSE;
    const int top = GetTopIndex();
    const int page = std::max(1, GetCountPerPage());
    QScrollBar* bar = verticalScrollBar();
    if (nItem < top) {
        bar->setValue(nItem);
    } else if (nItem >= top + page) {
        const bool partlyShown = partialOK && rowViewportPosition(nItem) < viewport()->height();
        // Puts the row last on the page: with 5 rows per page, row 15 sets the top to 11 and rows
        // 11 to 15 show.
        if (!partlyShown) bar->setValue(nItem - page + 1);
    }
    return TRUE;
}

int CListCtrl::GetTopIndex() const {
    const int row = rowAt(0);
    // rowAt gives -1 for an empty list, which is reported as 0.
    return row < 0 ? 0 : row;
}

// Counts rows that fit in full: a viewport 205 high with rows of 20 gives 10.
int CListCtrl::GetCountPerPage() const {
    const int height = verticalHeader()->defaultSectionSize();
    return height > 0 ? viewport()->height() / height : 0;
}

// Gives viewport coordinates with exclusive right and bottom. LVIR_BOUNDS spans from the first to
// the last column, LVIR_ICON is the icon's room after the check box, and other codes give the
// label of column 0. Column positions come from the view, so the rect follows scrolling.
BOOL CListCtrl::GetItemRect(int nItem, RECT* rect, UINT code) const {
    if (rect == nullptr || nItem < 0 || nItem >= GetItemCount() || GetColumnCount() == 0) return FALSE;
    const int top = rowViewportPosition(nItem);
    const int bottom = top + rowHeight(nItem);
    const int left = columnViewportPosition(0);
    if (code == LVIR_BOUNDS) {
        const int last = GetColumnCount() - 1;
        *rect = RECT{left, top, columnViewportPosition(last) + columnWidth(last), bottom};
        return TRUE;
    }
    int x = left;
    if (m_exStyle & LVS_EX_CHECKBOXES) x += kCheckBoxWidth;
    const int iconWidth = m_smallImages != nullptr ? m_smallImages->GetImageSize().width() : 0;
    if (code == LVIR_ICON) {
        *rect = RECT{x, top, x + iconWidth, bottom};
        return TRUE;
    }
    *rect = RECT{x + iconWidth, top, std::max(x + iconWidth, left + columnWidth(0)), bottom};
    return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int nItem, int nSubItem, UINT code, RECT* rect) const {
    // Column 0 shares its cell with check box and icon, so code matters there; for other columns
    // the whole cell is returned.
    if (nSubItem == 0) return GetItemRect(nItem, rect, code);
    if (rect == nullptr || nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 || nSubItem >= GetColumnCount())
        return FALSE;
    const int left = columnViewportPosition(nSubItem);
    const int top = rowViewportPosition(nItem);
    *rect = RECT{left, top, left + columnWidth(nSubItem), top + rowHeight(nItem)};
    return TRUE;
}

int CListCtrl::HitTest(QPoint point, UINT* flags) const {
    LVHITTESTINFO info;
    info.pt = POINT{point.x(), point.y()};
    const int item = SubItemHitTest(&info);
    if (flags != nullptr) *flags = info.flags;
    return item;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const {
    if (info == nullptr) return -1;
    const QPoint p(info->pt.x, info->pt.y);
    info->iItem = -1;
    info->iSubItem = -1;
    info->flags = 0;
    // Points outside the viewport get direction flags, two of them at a corner, and no row. They
    // are tested first because the item flags set further down replace the whole value.
    const QSize client = viewport()->size();
    if (p.y() < 0) info->flags |= LVHT_ABOVE;
    if (p.y() >= client.height()) info->flags |= LVHT_BELOW;
    if (p.x() < 0) info->flags |= LVHT_TOLEFT;
    if (p.x() >= client.width()) info->flags |= LVHT_TORIGHT;
    if (info->flags != 0) return -1;
    const int row = rowAt(p.y());
    const int column = columnAt(p.x());
    // Inside the viewport, but below the last row or right of the last column.
    if (row < 0 || column < 0) {
        info->flags = LVHT_NOWHERE;
        return -1;
    }
    info->iItem = row;
    info->iSubItem = column;
    info->flags = LVHT_ONITEMLABEL;
    if (column == 0) {
        // In column 0 the label is assumed first, then corrected from the left edge: with check
        // boxes and 16-pixel icons, x 0 to 17 is the box, 18 to 33 the icon and the rest the
        // label.
        RECT label;
        GetItemRect(row, &label, LVIR_LABEL);
        const int left = columnViewportPosition(0);
        if ((m_exStyle & LVS_EX_CHECKBOXES) && p.x() < left + kCheckBoxWidth) {
            info->flags = LVHT_ONITEMSTATEICON;
        } else if (p.x() < label.left) {
            info->flags = LVHT_ONITEMICON;
        }
    }
    return row;
}

// The width is in pixels, as horizontal scrolling is per pixel. The height is turned into whole
// rows, so 50 with rows of 20 moves two rows and 15 moves none.
BOOL CListCtrl::Scroll(QSize size) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + size.width());
    const int height = verticalHeader()->defaultSectionSize();
    if (height > 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + size.height() / height);
    return TRUE;
}

BOOL CListCtrl::RedrawItems(int first, int last) {
    // Both ends are limited to existing rows, so a range reaching too far is harmless.
    for (int i = std::max(0, first); i <= last && i < GetItemCount(); ++i) m_model->RowChanged(i);
    return TRUE;
}

BOOL CListCtrl::Update(int nItem) {
    return RedrawItems(nItem, nItem);
}

void CListCtrl::SortBy(const std::function<int(int, int)>& compare) {
    m_model->SortRows(compare);
}

// The callback receives the data words of two rows. SortItemsEx passes it their row numbers
// instead.
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    if (compare == nullptr) return FALSE;
    SortBy([&](int a, int b) {
        return compare(static_cast<LPARAM>(m_model->GetRow(a)->data), static_cast<LPARAM>(m_model->GetRow(b)->data),
                       static_cast<LPARAM>(data));
    });
    return TRUE;
}

BOOL CListCtrl::SortItemsEx(PFNLVCOMPARE compare, DWORD_PTR data) {
    if (compare == nullptr) return FALSE;
    // The numbers refer to the order before the sort. The model moves its rows only after the
    // comparing is done, so the callback can read texts by these numbers throughout.
    SortBy([&](int a, int b) { return compare(a, b, static_cast<LPARAM>(data)); });
    return TRUE;
}

// Replaces the whole set of bits, so a caller adding one must include those it wants to keep. The
// old set is returned for that.
DWORD CListCtrl::SetExtendedStyle(DWORD style) {
    const DWORD previous = m_exStyle;
    m_exStyle = style;
    setShowGrid((style & LVS_EX_GRIDLINES) != 0);
    viewport()->update();
    return previous;
}

BOOL CListCtrl::ModifyStyle(DWORD remove, DWORD add) {
    // Removal comes first, so a bit named in both arguments ends up set.
    m_style = (m_style & ~remove) | add;
    setSelectionMode((m_style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                               : QAbstractItemView::ExtendedSelection);
    viewport()->update();
    return TRUE;
}

// The list is borrowed: neither the new nor the previous one is deleted here, and the new one must
// outlive its use by this control. LVSIL_STATE picks the state slot, other values the small image
// slot.
CImageList* CListCtrl::SetImageList(CImageList* list, int which) {
    CImageList*& slot = which == LVSIL_STATE ? m_stateImages : m_smallImages;
    CImageList* previous = slot;
    slot = list;
    viewport()->update();
    return previous;
}

// Returning false lets Notify go on to the parent. Returning true would end the delivery with the
// value put in the result.
bool CListCtrl::ReflectNotify(NMHDR&, LRESULT*) {
    return false;
}

LRESULT CListCtrl::Notify(NMHDR& hdr) {
    LRESULT result = 0;
    if (ReflectNotify(hdr, &result)) return result;
    return controls::SendNotifyToParent(this, hdr);
}

QColor CListCtrl::SelectionBackground() const {
    if (hasFocus()) return palette().color(QPalette::Active, QPalette::Highlight);
    // Without focus the selection is grey if LVS_SHOWSELALWAYS is set. Otherwise it takes the
    // normal background and so disappears from view.
    return (m_style & LVS_SHOWSELALWAYS) ? palette().color(QPalette::Button) : palette().color(QPalette::Base);
}

QColor CListCtrl::SelectionText() const {
    return hasFocus() ? palette().color(QPalette::Active, QPalette::HighlightedText) : palette().color(QPalette::Text);
}

void CListCtrl::DrawCell(QPainter* painter, int nItem, int nSubItem, const QRect& rect, bool selected) {
    // Without full row select, the highlight is limited to column 0.
    const bool highlight = selected && ((m_exStyle & LVS_EX_FULLROWSELECT) || nSubItem == 0);
    painter->fillRect(rect, highlight ? SelectionBackground() : palette().color(QPalette::Base));
    QRect text = rect;
    if (nSubItem == 0) {
        const CListItemModel::Row* row = m_model->GetRow(nItem);
        if ((m_exStyle & LVS_EX_CHECKBOXES) && row != nullptr) {
            QStyleOptionButton box;
            // The 13-pixel box is centred in the row and starts 3 pixels in: a row 17 high puts it
            // 2 below the top. It ends inside the 18 pixels reserved by kCheckBoxWidth.
            box.rect = QRect(rect.left() + 3, rect.top() + (rect.height() - 13) / 2, 13, 13);
            box.state = QStyle::State_Enabled | (((row->state >> 12) == 2) ? QStyle::State_On : QStyle::State_Off);
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
            text.setLeft(text.left() + kCheckBoxWidth);
        }
        if (m_smallImages != nullptr && row != nullptr) {
            const QSize size = m_smallImages->GetImageSize();
            m_smallImages->Draw(painter, row->image, text.left(), text.top() + (text.height() - size.height()) / 2);
            // The text moves right even if the row's image index is out of range and Draw painted
            // nothing, so labels stay aligned in a list with icons.
            text.setLeft(text.left() + size.width());
        }
    }
    const int format = m_model->GetColumn(nSubItem) != nullptr ? m_model->GetColumn(nSubItem)->format : 0;
    const Qt::Alignment align = (format & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? Qt::AlignRight
                                : (format & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                                 : Qt::AlignLeft;
    text.adjust(kTextMargin, 0, -kTextMargin, 0);
    painter->setPen(highlight ? SelectionText() : palette().color(QPalette::Text));
    painter->setFont(font());
    // The text is fetched through the model, not from the row record, because it may still have to
    // be filled in or come from an owner.
    const QString value = painter->fontMetrics().elidedText(GetItemText(nItem, nSubItem), Qt::ElideRight, text.width());
    painter->drawText(text, align | Qt::AlignVCenter | Qt::TextSingleLine, value);
}

// Turns Qt's selection change into one LVN_ITEMCHANGED per row. Qt has already applied the change,
// so a handler asking for the selected count gets the new one.
void CListCtrl::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    auto tell = [this](const QItemSelection& rows, UINT oldState, UINT newState) {
        std::vector<int> changed;
        for (const QItemSelectionRange& range : rows) {
            for (int r = range.top(); r <= range.bottom(); ++r) {
                // Ranges can overlap in rows while differing in columns, so a row is collected
                // once.
                if (std::find(changed.begin(), changed.end(), r) == changed.end()) changed.push_back(r);
            }
        }
        for (int r : changed) {
            NMLISTVIEW nm;
            nm.hdr.code = LVN_ITEMCHANGED;
            nm.iItem = r;
            nm.uChanged = LVIF_STATE;
            nm.uOldState = oldState;
            nm.uNewState = newState;
            nm.lParam = static_cast<LPARAM>(GetItemData(r));
            Notify(nm.hdr);
        }
    };
    // Rows losing the selection are reported first, so a handler following one selected row ends
    // on the new one.
    tell(deselected, LVIS_SELECTED, 0);
    tell(selected, 0, LVIS_SELECTED);
}

// A click outside the rows is sent too, with iItem -1 and a data word of 0.
void CListCtrl::SendActivate(UINT code, QPoint point) {
    LVHITTESTINFO hit;
    hit.pt = POINT{point.x(), point.y()};
    SubItemHitTest(&hit);
    NMITEMACTIVATE nm;
    nm.hdr.code = code;
    nm.iItem = hit.iItem;
    nm.iSubItem = hit.iSubItem;
    nm.ptAction = hit.pt;
    nm.lParam = static_cast<LPARAM>(GetItemData(hit.iItem));
    Notify(nm.hdr);
}

void CListCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    UINT flags = 0;
    // The hit is taken before the base class runs, because its selection handlers may scroll or
    // change the list under the pointer. The mark is set early for the same reason: those handlers
    // can already read it.
    const int row = HitTest(at, &flags);
    if (row >= 0) m_selectionMark = row;
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && (flags & LVHT_ONITEMSTATEICON) && (m_exStyle & LVS_EX_CHECKBOXES))
        SetCheck(row, !GetCheck(row));
}

void CListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    // A click is reported on release, after the base class has finished with the event.
    if (event->button() == Qt::LeftButton) SendActivate(NM_CLICK, event->position().toPoint());
    if (event->button() == Qt::RightButton) SendActivate(NM_RCLICK, event->position().toPoint());
}

void CListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) SendActivate(NM_DBLCLK, event->position().toPoint());
}

void CListCtrl::keyPressEvent(QKeyEvent* event) {
    NMLVKEYDOWN key;
    key.hdr.code = LVN_KEYDOWN;
    key.wVKey = controls::VirtualKeyOf(event->key());
    // The parent hears of the key before the view acts on it, so during the notification the
    // current row is still the old one. The mark follows once the view has moved.
    Notify(key.hdr);
    QTableView::keyPressEvent(event);
    if (currentIndex().isValid()) m_selectionMark = currentIndex().row();
}

void CListCtrl::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // The selection colours depend on hasFocus, so gaining focus needs a repaint; focusOutEvent
    // does the same on losing it.
    viewport()->update();
    NMHDR hdr;
    hdr.code = NM_SETFOCUS;
    Notify(hdr);
}

void CListCtrl::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
    NMHDR hdr;
    hdr.code = NM_KILLFOCUS;
    Notify(hdr);
}

void CListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // Accepting the event keeps Qt from passing it on to the parent widget. A right click is
    // reported as NM_RCLICK on release instead.
    event->accept();
}
