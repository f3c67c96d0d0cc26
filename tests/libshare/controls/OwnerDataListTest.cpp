// A status list whose owner keeps the rows (owner data): the texts and data words come from the owner when asked,
// one reset for the whole list, sorting by a column and deleting a row keep the owner's rows, their status colours
// read from the owner's status texts, and a row inserted (or all deleted) ends owner data. Deleting many rows at
// once takes them out of the owner's order; inserting many at once ends owner data as one row does.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "controls/StatusListRules.h"
#include "controls/XListCtrl.h"

namespace {

constexpr int kRows = 1000;

// Row n: "V<n, four digits>", then its number, then the status word of a warning for every tenth row.
QString OwnerText(int row, int column) {
    switch (column) {
        case 0:
            return QStringLiteral("V%1").arg(row, 4, 10, QLatin1Char('0'));
        case 1:
            return QString::number(row);
        default:
            return row % 10 == 0 ? controls::StatusWord(3) : QString();
    }
}

TEST(OwnerDataListTest, TheOwnersRowsAreShownSortedAndDeleted) {
    CXListCtrl list;
    for (int c = 0; c < 3; ++c) list.InsertColumn(c, QStringLiteral("H%1").arg(c), LVCFMT_LEFT, 60);
    list.SetKeyColumns(1, 2);
    QSignalSpy reset(list.Model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(list.Model(), &QAbstractItemModel::rowsInserted);
    list.Model()->SetOwnerData(kRows, &OwnerText, [](int row) { return static_cast<quintptr>(row + 7); });
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(inserted.size(), 0);
    ASSERT_EQ(list.GetItemCount(), kRows);
    EXPECT_TRUE(list.Model()->IsOwnerData());
    EXPECT_EQ(list.GetItemText(5, 0), QStringLiteral("V0005"));
    EXPECT_EQ(list.Model()->index(5, 1).data().toString(), QStringLiteral("5"));
    EXPECT_EQ(list.GetItemStatus(10), 3);
    EXPECT_EQ(list.StatusColor(10), RGB(255, 0, 0));
    EXPECT_EQ(list.StatusColor(11), RGB(0, 0, 0));
    // The owner's rows hold no texts of the list's own.
    EXPECT_FALSE(list.SetItemText(5, 0, QStringLiteral("X")));
    EXPECT_EQ(list.GetItemText(5, 0), QStringLiteral("V0005"));

    list.SortColumn(0, FALSE);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("V0999"));
    EXPECT_EQ(list.Model()->OwnerRow(0), 999);
    EXPECT_EQ(list.GetItemData(0), 999u + 7u);
    EXPECT_EQ(list.GetItemStatus(9), 3);  // owner row 990

    ASSERT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemCount(), kRows - 1);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("V0998"));

    // A row of the list's own ends owner data.
    EXPECT_EQ(list.InsertItem(5, QStringLiteral("Own")), 0);
    EXPECT_FALSE(list.Model()->IsOwnerData());
    EXPECT_EQ(list.GetItemCount(), 1);
    list.Model()->SetOwnerData(3, &OwnerText);
    list.DeleteAllItems();
    EXPECT_FALSE(list.Model()->IsOwnerData());
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(OwnerDataListTest, ManyRowsDeletedOrInsertedAtOnce) {
    CXListCtrl list;
    for (int c = 0; c < 3; ++c) list.InsertColumn(c, QStringLiteral("H%1").arg(c), LVCFMT_LEFT, 60);
    list.Model()->SetOwnerData(6, &OwnerText, [](int row) { return static_cast<quintptr>(row + 7); });
    // Neighbours (one removal) and rows apart (one pass).
    list.DeleteItems({1, 2});
    list.DeleteItems({0, 2});
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_TRUE(list.Model()->IsOwnerData());
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("V0003"));
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("V0005"));
    EXPECT_EQ(list.GetItemData(1), 5u + 7u);

    std::vector<CListItemModel::Row> rows(2);
    rows[0].texts = {QStringLiteral("Own")};
    rows[1].texts = {QStringLiteral("Other")};
    EXPECT_EQ(list.InsertItems(1, std::move(rows)), 0);
    EXPECT_FALSE(list.Model()->IsOwnerData());
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("Own"));
}

}  // namespace
