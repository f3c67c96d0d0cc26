#pragma once

// The rows and columns of a list control in report view as the item model its view shows: per row the
// texts of its cells, a data word, stored state bits (the state-image index in bits 12-15) and an image.
// Rows are re-ordered by a stable sort over a compare function of two rows. A row may be due: its texts come
// from the row filler when they are first read, so a list of many rows whose owner keeps their data holds no
// copy of texts nobody has looked at.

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
        bool due = false;  // the texts are the row filler's to give when first read
    };
    // Writes every text of a due row (texts holds one entry per column).
    using RowFiller = std::function<void(int nItem, std::vector<QString>& texts)>;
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
    // All at nItem (clamped to the end) in one insertion; the index of the first, -1 for a negative nItem.
    int InsertRows(int nItem, std::vector<Row> rows);
    bool DeleteRow(int nItem);
    // The rows of the ascending indexes in one go: one removal when they are neighbours, else one reset (which
    // leaves no selection).
    void DeleteRows(const std::vector<int>& items);
    void DeleteAllRows();
    Row* GetRow(int nItem);
    const Row* GetRow(int nItem) const;
    QString Text(int nItem, int nSubItem) const;
    bool SetText(int nItem, int nSubItem, const QString& text);
    // Tells the views that a row's data (other than text) changed.
    void RowChanged(int nItem);
    void SetRowFiller(RowFiller filler) { m_filler = std::move(filler); }
    // The row's texts are due again (the filler gives them at the next read); the views repaint it.
    void RowDue(int nItem);

    // Re-orders the rows stably; compare gets the current indexes of two rows.
    void SortRows(const std::function<int(int, int)>& compare);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // A due row's texts from the filler; reads of a const model fill too, as the texts were there all along.
    void Fill(int nItem) const;

    std::vector<Column> m_columns;
    mutable std::vector<Row> m_rows;
    RowFiller m_filler;
};
