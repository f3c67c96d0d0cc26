#pragma once

// The rows and columns of a list control in report view as the item model its view shows: per row the
// texts of its cells, a data word, stored state bits (the state-image index in bits 12-15) and an image.
// Rows are re-ordered by a stable sort over a compare function of two rows.

#include <QAbstractTableModel>

#include <functional>
#include <vector>

#include "controls/CommCtrl.h"

class CListItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString heading;
        int format = LVCFMT_LEFT;
        int width = 0;
    };
    struct Row {
        std::vector<QString> texts;  // one per column (fewer while columns are added later: empty)
        quintptr data = 0;
        UINT state = 0;
        int image = -1;
    };
    static constexpr int kFormatRole = Qt::UserRole + 1;

    explicit CListItemModel(QObject* parent = nullptr);

    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // At nCol (clamped to the end); the new index.
    int InsertColumn(int nCol, const Column& column);
    bool DeleteColumn(int nCol);
    const Column* GetColumn(int nCol) const;
    bool SetColumn(int nCol, const Column& column);

    // At nItem (clamped to the end); the new index, -1 for a negative nItem.
    int InsertRow(int nItem, Row row);
    bool DeleteRow(int nItem);
    void DeleteAllRows();
    Row* GetRow(int nItem);
    const Row* GetRow(int nItem) const;
    QString Text(int nItem, int nSubItem) const;
    bool SetText(int nItem, int nSubItem, const QString& text);
    // Tells the views that a row's data (other than text) changed.
    void RowChanged(int nItem);

    // Re-orders the rows stably; compare gets the current indexes of two rows.
    void SortRows(const std::function<int(int, int)>& compare);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
};
