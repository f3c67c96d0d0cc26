#pragma once

// A table model over rows its owner keeps: the owner says how many rows there are and what a cell shows, and
// nothing is copied, so a list of a whole fleet costs its views only the rows they paint. After the owner
// changed its rows it calls Sync: rows added at the end are inserted, fewer rows reset the views (and their
// selection), as many rows repaint them. With a tick, column 0 carries check boxes whose changes go to the
// owner. UI thread only.

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

class CRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Count = std::function<int()>;
    // A cell's data for a role (Qt::DisplayRole, Qt::DecorationRole, Qt::CheckStateRole, Qt::UserRole ...); an
    // empty value for a role the owner does not give. Asked only for rows below the count.
    using Cell = std::function<QVariant(int row, int column, int role)>;
    using Tick = std::function<void(int row, bool ticked)>;

    CRowsModel(Count count, Cell cell, QObject* parent = nullptr);

    // The headings, one per column (as many columns as headings).
    void SetHeadings(const QStringList& headings);
    void SetTick(Tick tick) { m_tick = std::move(tick); }
    void Sync();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    Count m_count;
    Cell m_cell;
    Tick m_tick;
    QStringList m_headings;
    int m_nRows = 0;  // as the views know them
};
