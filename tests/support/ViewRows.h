#pragma once

// What a list or table view shows, read through its model whatever kind of view it is, and how often its model
// told the views of rows added or of all rows renewed: a window that takes a fleet tells them once, not once a
// row.

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <vector>

namespace testsupport {

inline int Rows(const QAbstractItemView* view) {
    return view->model()->rowCount();
}

inline QVariant CellData(const QAbstractItemView* view, int row, int column, int role = Qt::DisplayRole) {
    const QAbstractItemModel* model = view->model();
    return model->data(model->index(row, column), role);
}

inline QString Cell(const QAbstractItemView* view, int row, int column) {
    return CellData(view, row, column).toString();
}

// Counts the model's rows-inserted and reset notices from construction to destruction.
class RowNotices {
public:
    explicit RowNotices(QAbstractItemModel* model) {
        m_connections.push_back(QObject::connect(model, &QAbstractItemModel::rowsInserted, [this] { ++m_count; }));
        m_connections.push_back(QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++m_count; }));
    }
    ~RowNotices() {
        for (const QMetaObject::Connection& connection : m_connections) QObject::disconnect(connection);
    }
    RowNotices(const RowNotices&) = delete;
    RowNotices& operator=(const RowNotices&) = delete;
    int Count() const { return m_count; }

private:
    std::vector<QMetaObject::Connection> m_connections;
    int m_count = 0;
};

}  // namespace testsupport
