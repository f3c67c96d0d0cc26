#pragma once

// The list the export tests export, in the test program and in the export probe alike.

#include <QStandardItemModel>
#include <QString>

// Five columns, the last two the list's key and status word; row r reads "r<r>" in the first column.
inline void FillRows(QStandardItemModel& model, int rows) {
    model.setColumnCount(5);
    model.setHorizontalHeaderLabels({"No.", "Time", "Address", "Relation", "Status"});
    for (int r = 0; r < rows; ++r) {
        model.appendRow({new QStandardItem(QStringLiteral("r%1").arg(r)), new QStandardItem(QStringLiteral("t")),
                         new QStandardItem(QStringLiteral("a")), new QStandardItem(QString::number(r)),
                         new QStandardItem(QStringLiteral("Normal"))});
    }
}
