#pragma once

// The rows and columns of a list control in report view as the item model its view shows: per row the
// texts of its cells, a data word, stored state bits (the state-image index in bits 12-15) and an image.
// Rows are re-ordered by a stable sort over a compare function of two rows. A row may be due: its texts come
// from the row filler when they are first read, so a list of many rows whose owner keeps their data holds no
// copy of texts nobody has looked at.
//
// Owner data (the list-control's LVS_OWNERDATA): the owner keeps the rows and answers a cell's text when it is
// asked (and a row's data word, when it gives one), so a list of a whole fleet holds no texts of its own; such
// rows keep no state or image, and the sort orders them by their owner's indexes. Inserting rows or deleting all
// rows ends owner data.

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
    using OwnerText = std::function<QString(int ownerRow, int nSubItem)>;
    using OwnerWord = std::function<quintptr(int ownerRow)>;

    int RowCount() const { return m_owner ? static_cast<int>(m_order.size()) : static_cast<int>(m_rows.size()); }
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
    // The row's data word (its owner's, for owner data); 0 out of range.
    quintptr DataWord(int nItem) const;
    bool SetText(int nItem, int nSubItem, const QString& text);
    // Tells the views that a row's data (other than text) changed.
    void RowChanged(int nItem);
    void SetRowFiller(RowFiller filler) { m_filler = std::move(filler); }
    // The row's texts are due again (the filler gives them at the next read); the views repaint it.
    void RowDue(int nItem);

    // Re-orders the rows stably; compare gets the current indexes of two rows.
    void SortRows(const std::function<int(int, int)>& compare);

    // Rows 0 .. count - 1 of the owner, in that order, in place of the rows held (one reset of the views).
    void SetOwnerData(int count, OwnerText text, OwnerWord word = {});
    bool IsOwnerData() const { return static_cast<bool>(m_owner); }
    // The owner's index of a row shown at nItem (its own place when the rows are held); -1 out of range.
    int OwnerRow(int nItem) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void EndOwnerData();
    // A list emptied of a fleet's rows gives their room back.
    void ReleaseRoomWhenEmpty();
    // A due row's texts from the filler; reads of a const model fill too, as the texts were there all along.
    void Fill(int nItem) const;

    std::vector<Column> m_columns;
    mutable std::vector<Row> m_rows;
    RowFiller m_filler;
    OwnerText m_owner;
    OwnerWord m_ownerWord;
    std::vector<int> m_order;  // owner data: the owner's row shown at each place
};
