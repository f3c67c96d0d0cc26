// The table model over rows its owner keeps: what a sync after each kind of change tells the views, the cells
// it asks for, and the ticks it hands back.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTableView>

#include <vector>

#include "controls/RowsModel.h"

namespace {

// Keeps the rows outside the model, as a real owner would. Both callbacks hold this object's
// address, so an Owner must stay where it was made and not be copied or moved. The two lists must
// have equal length, because the callbacks use the row as index in either of them.
struct Owner {
    std::vector<QString> names;
    std::vector<bool> ticks;
    CRowsModel model{[this] { return static_cast<int>(names.size()); },
                     [this](int row, int column, int role) -> QVariant {
                         if (role == Qt::CheckStateRole)
                             return ticks[static_cast<size_t>(row)] ? Qt::Checked : Qt::Unchecked;
                         // An empty QVariant is how a Qt model says it has nothing for a role, so
                         // the view uses its own font, colour and alignment.
                         if (role != Qt::DisplayRole) return {};
                         return column == 0 ? names[static_cast<size_t>(row)] : QString::number(row);
                     }};
    void Add(const QString& name) {
        names.push_back(name);
        ticks.push_back(false);
    }
};

TEST(RowsModelTest, SyncTellsTheViewsWhatChanged) {
    Owner owner;
    owner.model.SetHeadings({QStringLiteral("Name"), QStringLiteral("Row")});
    // The spies have to exist before the first Sync, or its signals would go unrecorded.
    QSignalSpy inserted(&owner.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&owner.model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&owner.model, &QAbstractItemModel::dataChanged);

    // A thousand rows added at the end: one insertion of them all.
    for (int i = 0; i < 1000; ++i) owner.Add(QStringLiteral("V%1").arg(i));
    owner.model.Sync();
    ASSERT_EQ(inserted.size(), 1);
    // rowsInserted carries parent, first and last row, so the numbers are at 1 and 2, and last is
    // inclusive: 999 for a thousand rows.
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 999);
    EXPECT_EQ(owner.model.rowCount(), 1000);
    EXPECT_EQ(owner.model.index(999, 0).data().toString(), QStringLiteral("V999"));

    // As many rows: the cells are read again.
    owner.names[5] = QStringLiteral("Renamed");
    // Sync sees only that the count is still 1000, so it cannot tell which row was renamed and has
    // to report changed cells rather than an insertion or a reset.
    owner.model.Sync();
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_GE(changed.size(), 1);
    EXPECT_EQ(owner.model.index(5, 0).data().toString(), QStringLiteral("Renamed"));

    // Fewer rows: the views start over.
    owner.names.resize(10);
    owner.ticks.resize(10);
    owner.model.Sync();
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(owner.model.rowCount(), 10);
    // The headings do not belong to the rows and survive the reset.
    EXPECT_EQ(owner.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Row"));
    EXPECT_EQ(owner.model.columnCount(), 2);
}

TEST(RowsModelTest, RowsDroppedBeforeTheSyncAreAskedForNothing) {
    Owner owner;
    owner.model.SetHeadings({QStringLiteral("Name")});
    owner.Add(QStringLiteral("A"));
    owner.Add(QStringLiteral("B"));
    owner.model.Sync();
    // The lists are emptied without a Sync, as when a view repaints in between. The model must
    // answer for row 1 without calling the cell callback, which would read names[1] past the end.
    owner.names.clear();
    owner.ticks.clear();
    EXPECT_FALSE(owner.model.index(1, 0).data().isValid());
}

TEST(RowsModelTest, TicksGoToTheOwner) {
    Owner owner;
    owner.model.SetHeadings({QStringLiteral("Name"), QStringLiteral("Row")});
    owner.Add(QStringLiteral("A"));
    owner.model.Sync();
    // Without a tick the column has no check box.
    EXPECT_FALSE(owner.model.flags(owner.model.index(0, 0)) & Qt::ItemIsUserCheckable);
    // The owner's callback would answer this role with Unchecked, so it is the model that holds it
    // back until a tick function is set.
    EXPECT_FALSE(owner.model.index(0, 0).data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(owner.model.setData(owner.model.index(0, 0), Qt::Checked, Qt::CheckStateRole));

    owner.model.SetTick([&owner](int row, bool ticked) { owner.ticks[static_cast<size_t>(row)] = ticked; });
    EXPECT_TRUE(owner.model.flags(owner.model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(owner.model.flags(owner.model.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(owner.model.setData(owner.model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(owner.ticks[0]);
    // The new state is read back through the owner's callback; the tick function has to store it,
    // or the box would show unticked again.
    EXPECT_EQ(owner.model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Only column 0 takes ticks, even though the cell callback answers the check role for either
    // column.
    EXPECT_FALSE(owner.model.setData(owner.model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
}

}  // namespace
