/*
 * Holds the columns and rows behind a list view and tells Qt of changes to them. Rows are either
 * stored in m_rows, with texts that may be filled in when first read, or supplied by an owner
 * through callbacks, with m_order mapping a shown row to the owner's row. Inserting a row ends
 * owner mode, while deleting and sorting work in both modes, on m_order or on m_rows. Changes to
 * the row or column layout sit between Qt's paired begin and end calls, or the layout signals when
 * sorting, so that views keep valid indexes.
 */
#include "controls/ListItemModel.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

#include "controls/MergeSort.h"

namespace {

// Removes the places of doomed (ascending) from places in one pass, the rest kept in order.
template <typename T>
void EraseRows(std::vector<T>& places, const std::vector<int>& doomed) {
    // With places a b c d e and doomed 1 and 3, a stays, c moves to 1 and e to 2, and the size
    // becomes 3. The doomed places must ascend without repeats, since next advances only on a
    // match.
    size_t kept = 0;
    auto next = doomed.begin();
    for (size_t i = 0; i < places.size(); ++i) {
        if (next != doomed.end() && static_cast<size_t>(*next) == i) {
            ++next;
            continue;
        }
        // The test avoids moving an element onto itself, which could empty it.
        if (kept != i) places[kept] = std::move(places[i]);
        ++kept;
    }
    places.resize(kept);
}

}  // namespace

CListItemModel::CListItemModel(QObject* parent) : QAbstractTableModel(parent) {}

int CListItemModel::InsertColumn(int nCol, const Column& column) {
    const int at = std::clamp(nCol, 0, ColumnCount());
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.insert(m_columns.begin() + at, column);
    for (Row& row : m_rows) {
        // Rows with fewer texts are left short, as Text reads a missing text as empty.
        if (static_cast<int>(row.texts.size()) > at) row.texts.insert(row.texts.begin() + at, QString());
    }
    endInsertColumns();
    return at;
}

bool CListItemModel::DeleteColumn(int nCol) {
    if (nCol < 0 || nCol >= ColumnCount()) return false;
    beginRemoveColumns(QModelIndex(), nCol, nCol);
    m_columns.erase(m_columns.begin() + nCol);
    for (Row& row : m_rows) {
        if (static_cast<int>(row.texts.size()) > nCol) row.texts.erase(row.texts.begin() + nCol);
    }
    endRemoveColumns();
    return true;
}

const CListItemModel::Column* CListItemModel::GetColumn(int nCol) const {
    return nCol >= 0 && nCol < ColumnCount() ? &m_columns[static_cast<size_t>(nCol)] : nullptr;
}

bool CListItemModel::SetColumn(int nCol, const Column& column) {
    if (nCol < 0 || nCol >= ColumnCount()) return false;
    m_columns[static_cast<size_t>(nCol)] = column;
    emit headerDataChanged(Qt::Horizontal, nCol, nCol);
    return true;
}

// Switches to owner mode with count rows in the owner's own order. Stored rows are dropped, and
// without a text callback the list is empty.
void CListItemModel::SetOwnerData(int count, OwnerText text, OwnerWord word) {
    beginResetModel();
    m_rows.clear();
    m_owner = std::move(text);
    m_ownerWord = std::move(word);
    m_order.resize(static_cast<size_t>(std::max(0, count)));
    std::iota(m_order.begin(), m_order.end(), 0);
    if (!m_owner) m_order.clear();
    endResetModel();
}

void CListItemModel::EndOwnerData() {
    if (!m_owner) return;
    beginResetModel();
    m_owner = nullptr;
    m_ownerWord = nullptr;
    m_order.clear();
    endResetModel();
}

// Maps a shown row to the owner's: with m_order 2, 0, 1 the top row is the owner's row 2. Stored
// rows map to themselves.
int CListItemModel::OwnerRow(int nItem) const {
    if (nItem < 0 || nItem >= RowCount()) return -1;
    return m_owner ? m_order[static_cast<size_t>(nItem)] : nItem;
}

int CListItemModel::InsertRow(int nItem, Row row) {
    if (nItem < 0) return -1;
    EndOwnerData();
    // Taken after EndOwnerData, because leaving owner mode changes the row count.
    const int at = std::min(nItem, RowCount());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(m_rows.begin() + at, std::move(row));
    endInsertRows();
    return at;
}

int CListItemModel::InsertRows(int nItem, std::vector<Row> rows) {
    if (nItem < 0) return -1;
    EndOwnerData();
    const int at = std::min(nItem, RowCount());
    if (rows.empty()) return at;
    // Qt expects the last new row, not the one behind it: three rows at 4 are announced as 4 to 6.
    beginInsertRows(QModelIndex(), at, at + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
    return at;
}

bool CListItemModel::DeleteRow(int nItem) {
    if (nItem < 0 || nItem >= RowCount()) return false;
    beginRemoveRows(QModelIndex(), nItem, nItem);
    if (m_owner)
        m_order.erase(m_order.begin() + nItem);
    else
        m_rows.erase(m_rows.begin() + nItem);
    endRemoveRows();
    return true;
}

void CListItemModel::DeleteRows(const std::vector<int>& items) {
    std::vector<int> doomed;
    doomed.reserve(items.size());
    for (int item : items) {
        // Drops rows out of range and entries not above the last one kept, so 3, 3, 7 becomes 3,
        // 7. The steps below need this strict order.
        if (item >= 0 && item < RowCount() && (doomed.empty() || item > doomed.back())) doomed.push_back(item);
    }
    if (doomed.empty()) return;
    // Rows 4, 5, 6 span 6 - 4 + 1 = 3 places for 3 entries and go as one block, which lets Qt
    // carry selection and scroll position along. Rows 4 and 6 span 3 places for 2 entries and need
    // the reset below, which makes views forget both.
    const bool neighbours = doomed.back() - doomed.front() + 1 == static_cast<int>(doomed.size());
    if (neighbours) {
        beginRemoveRows(QModelIndex(), doomed.front(), doomed.back());
        if (m_owner)
            m_order.erase(m_order.begin() + doomed.front(), m_order.begin() + doomed.back() + 1);
        else
            m_rows.erase(m_rows.begin() + doomed.front(), m_rows.begin() + doomed.back() + 1);
        endRemoveRows();
        ReleaseRoomWhenEmpty();
        return;
    }
    beginResetModel();
    if (m_owner)
        EraseRows(m_order, doomed);
    else
        EraseRows(m_rows, doomed);
    endResetModel();
    ReleaseRoomWhenEmpty();
}

void CListItemModel::DeleteAllRows() {
    beginResetModel();
    m_rows.clear();
    m_owner = nullptr;
    m_ownerWord = nullptr;
    m_order.clear();
    endResetModel();
    ReleaseRoomWhenEmpty();
}

void CListItemModel::ReleaseRoomWhenEmpty() {
    if (RowCount() != 0) return;
    // Clearing a vector keeps its memory, so swapping with an empty temporary is used to give it
    // back.
    std::vector<Row>().swap(m_rows);
    std::vector<int>().swap(m_order);
}

CListItemModel::Row* CListItemModel::GetRow(int nItem) {
    // Null in owner mode, where no record exists. The pointer holds until rows are inserted,
    // removed or sorted, and the texts behind it may still be due, so read them through Text.
    return !m_owner && nItem >= 0 && nItem < RowCount() ? &m_rows[static_cast<size_t>(nItem)] : nullptr;
}

const CListItemModel::Row* CListItemModel::GetRow(int nItem) const {
    return !m_owner && nItem >= 0 && nItem < RowCount() ? &m_rows[static_cast<size_t>(nItem)] : nullptr;
}

quintptr CListItemModel::DataWord(int nItem) const {
    // The owner is asked by its own row number, so a word stays with its row after sorting.
    if (m_owner) return m_ownerWord && nItem >= 0 && nItem < RowCount() ? m_ownerWord(OwnerRow(nItem)) : 0;
    const Row* row = GetRow(nItem);
    return row != nullptr ? row->data : 0;
}

void CListItemModel::Fill(int nItem) const {
    Row& row = m_rows[static_cast<size_t>(nItem)];
    if (!row.due) return;
    // Cleared before the filler runs, so a filler that reads this same row does not start itself
    // again. It writes into the row in place and must not insert or remove rows, which could move
    // that row in memory.
    row.due = false;
    row.texts.assign(m_columns.size(), QString());
    if (m_filler) m_filler(nItem, row.texts);
}

QString CListItemModel::Text(int nItem, int nSubItem) const {
    if (m_owner) {
        if (nItem < 0 || nItem >= RowCount() || nSubItem < 0 || nSubItem >= ColumnCount()) return QString();
        return m_owner(m_order[static_cast<size_t>(nItem)], nSubItem);
    }
    if (nItem >= 0 && nItem < RowCount()) Fill(nItem);
    const Row* row = GetRow(nItem);
    // The limit is the row's own number of texts, as a row may hold fewer than there are columns,
    // or one text before a column exists.
    if (row == nullptr || nSubItem < 0 || nSubItem >= static_cast<int>(row->texts.size())) return QString();
    return row->texts[static_cast<size_t>(nSubItem)];
}

bool CListItemModel::SetText(int nItem, int nSubItem, const QString& text) {
    Row* row = GetRow(nItem);
    if (row == nullptr || nSubItem < 0 || nSubItem >= ColumnCount()) return false;
    // A due row is filled first; otherwise the next read would fill it and overwrite the text set
    // here.
    Fill(nItem);
    // A short row grows to reach the column: one text and nSubItem 3 gives four, the new ones
    // empty.
    if (static_cast<int>(row->texts.size()) <= nSubItem) row->texts.resize(static_cast<size_t>(nSubItem) + 1);
    row->texts[static_cast<size_t>(nSubItem)] = text;
    const QModelIndex at = index(nItem, nSubItem);
    emit dataChanged(at, at);
    return true;
}

void CListItemModel::RowChanged(int nItem) {
    if (nItem < 0 || nItem >= RowCount() || ColumnCount() == 0) return;
    emit dataChanged(index(nItem, 0), index(nItem, ColumnCount() - 1));
}

// Marks the row's texts as out of date. They are fetched again at the next read, so a row that is
// not shown costs nothing yet.
void CListItemModel::RowDue(int nItem) {
    if (nItem < 0 || nItem >= RowCount()) return;
    // An owner's row is asked of its owner at every read.
    if (!m_owner) m_rows[static_cast<size_t>(nItem)].due = true;
    RowChanged(nItem);
}

void CListItemModel::SortRows(const std::function<int(int, int)>& compare) {
    std::vector<int> order(static_cast<size_t>(RowCount()));
    std::iota(order.begin(), order.end(), 0);
    // Sorts row numbers, not rows, so compare can look up both rows at their old places. Equal
    // rows keep their order.
    controls::StableMergeSort(order, compare);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(order.size());
    // order tells which old row goes to a place, and newRowOf is its inverse: order 2, 0, 1 gives
    // newRowOf 1, 2, 0, so old row 0 is now row 1.
    for (size_t i = 0; i < order.size(); ++i) newRowOf[static_cast<size_t>(order[i])] = static_cast<int>(i);
    if (m_owner) {
        std::vector<int> sorted(order.size());
        for (size_t i = 0; i < order.size(); ++i) sorted[i] = m_order[static_cast<size_t>(order[i])];
        m_order.swap(sorted);
    } else {
        std::vector<Row> sorted;
        sorted.reserve(m_rows.size());
        for (const int from : order) sorted.push_back(std::move(m_rows[static_cast<size_t>(from)]));
        m_rows.swap(sorted);
    }
    // Read after layoutAboutToBeChanged, because selection models and views store their indexes as
    // persistent ones in answer to that signal. Remapping them keeps selection and current row on
    // the same data.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.push_back(index(newRowOf[static_cast<size_t>(old.row())], old.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CListItemModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent, which would be a cell, has no children.
    return parent.isValid() ? 0 : RowCount();
}

int CListItemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant CListItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
    return Text(index.row(), index.column());
}

QVariant CListItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const Column* column = orientation == Qt::Horizontal ? GetColumn(section) : nullptr;
    if (column == nullptr) return QVariant();
    if (role == Qt::DisplayRole) return column->heading;
    // Hands the column's alignment format to a header that asks for it by this role.
    if (role == kFormatRole) return column->format;
    return QVariant();
}

Qt::ItemFlags CListItemModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}
