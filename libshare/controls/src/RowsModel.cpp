/*
 * Serves a table to Qt views without holding its cells: the owner's callbacks give the row count
 * and each cell's value. The model keeps only the headings, which fix the number of columns, and
 * the row count last announced to the views. The owner calls Sync after its data changes, so that
 * the announced count catches up and the views read the cells again.
 */
#include "controls/RowsModel.h"

CRowsModel::CRowsModel(Count count, Cell cell, QObject* parent)
    : QAbstractTableModel(parent), m_count(std::move(count)), m_cell(std::move(cell)) {}

void CRowsModel::SetHeadings(const QStringList& headings) {
    // An equal number of columns leaves the rows untouched; another number changes the table's
    // shape and needs a reset, which also takes up the current row count.
    if (headings.size() == m_headings.size()) {
        m_headings = headings;
        if (!m_headings.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_headings.size()) - 1);
        return;
    }
    beginResetModel();
    m_headings = headings;
    m_nRows = m_count();
    endResetModel();
}

void CRowsModel::Sync() {
    const int rows = m_count();
    // Growth is taken as rows added at the end: going from 3 to 5 announces rows 3 and 4. On a
    // shrink it is unknown which rows went, so the whole model is reset.
    if (rows > m_nRows) {
        beginInsertRows(QModelIndex(), m_nRows, rows - 1);
        m_nRows = rows;
        endInsertRows();
    } else if (rows < m_nRows) {
        beginResetModel();
        m_nRows = rows;
        endResetModel();
    }
    if (m_nRows > 0 && !m_headings.isEmpty())
        emit dataChanged(index(0, 0), index(m_nRows - 1, static_cast<int>(m_headings.size()) - 1));
}

int CRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nRows;
}

int CRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant CRowsModel::data(const QModelIndex& index, int role) const {
    // Rows the owner dropped before its Sync are asked for nothing.
    if (!index.isValid() || index.row() >= m_nRows || index.row() >= m_count()) return {};
    if (role == Qt::CheckStateRole && (!m_tick || index.column() != 0)) return {};
    return m_cell(index.row(), index.column(), role);
}

bool CRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!m_tick || role != Qt::CheckStateRole || !index.isValid() || index.column() != 0 || index.row() >= m_nRows)
        return false;
    // The tick is handed to the owner and not stored here; views read it back through m_cell. A
    // partial check counts as unticked.
    m_tick(index.row(), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant CRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headings.size())
        return {};
    return m_headings[section];
}

Qt::ItemFlags CRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_tick && index.column() == 0) flags |= Qt::ItemIsUserCheckable;
    return flags;
}
