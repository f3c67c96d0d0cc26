/*
 * Exercises CTreeCtrl through its public calls: placing and walking items, looking up handles
 * after deletes, batch inserts, sorting, hit testing and vetoed selections. Each test builds its
 * own tree, so no state passes between tests. Where order matters, the Children helper turns a
 * level into a list of texts to compare at once. The last two tests put the tree inside a
 * MessageLog window and show it, because item rectangles, mouse clicks and parent notices need a
 * laid-out control.
 */
#include "controls/TreeCtrl.h"

#include <QTest>

#include <vector>

#include <gtest/gtest.h>

#include "MessageLog.h"
#include "controls/ImageList.h"

namespace {

// Follows the first child and then the sibling links until a null handle, so the list shows the
// order the control itself reports. TVI_ROOT as parent gives the top level.
QStringList Children(const CTreeCtrl& tree, HTREEITEM parent) {
    QStringList texts;
    for (HTREEITEM h = tree.GetChildItem(parent); h != nullptr; h = tree.GetNextSiblingItem(h))
        texts << tree.GetItemText(h);
    return texts;
}

// Compares three ways instead of subtracting, which could overflow for distant values. The third
// argument is the lParam of the TVSORTCB; non-zero turns the order round. Equal values give 0 in
// both directions, which is what lets the sort test see whether ties keep their places.
int CompareData(LPARAM a, LPARAM b, LPARAM descending) {
    const int order = a < b ? -1 : a > b ? 1 : 0;
    return descending ? -order : order;
}

}  // namespace

TEST(TreeCtrl, InsertPlacesWalksAndStaleHandles) {
    CTreeCtrl tree;
    const HTREEITEM root = tree.InsertItem(QStringLiteral("root"));
    const HTREEITEM b = tree.InsertItem(QStringLiteral("b"), root);
    // The level grows as b; a b; a b d; a b c d, since passing the handle of b puts c directly
    // behind it.
    tree.InsertItem(QStringLiteral("a"), root, TVI_FIRST);
    tree.InsertItem(QStringLiteral("d"), root, TVI_LAST);
    const HTREEITEM c = tree.InsertItem(QStringLiteral("c"), root, b);
    // Sorted in by text, B2 lands between b and c. The comparison must ignore case here: by
    // character code the capital B would come before a.
    tree.InsertItem(QStringLiteral("B2"), root, TVI_SORT);
    EXPECT_EQ(Children(tree, root), (QStringList{"a", "b", "B2", "c", "d"}));
    EXPECT_EQ(tree.GetCount(), 6u);
    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetParentItem(c), root);
    EXPECT_EQ(tree.GetParentItem(root), nullptr);
    // B2 is the neighbour between b and c, so stepping back from c and forward from b must meet at
    // the same item.
    EXPECT_EQ(tree.GetNextItem(c, TVGN_PREVIOUS), tree.GetNextItem(b, TVGN_NEXT));
    // 999 was not handed out by this tree; an unknown parent gives a null handle and adds nothing.
    EXPECT_EQ(tree.InsertItem(QStringLiteral("x"), reinterpret_cast<HTREEITEM>(999)), nullptr);

    ASSERT_TRUE(tree.SetItemData(c, 0xFEEDu));
    EXPECT_EQ(tree.GetItemData(c), 0xFEEDu);
    ASSERT_TRUE(tree.DeleteItem(c));
    EXPECT_FALSE(tree.DeleteItem(c));
    EXPECT_EQ(tree.GetItemText(c), QString());
    EXPECT_EQ(tree.GetItemData(c), 0u);  // a stale handle names nothing
    const HTREEITEM again = tree.InsertItem(QStringLiteral("c"), root);
    EXPECT_NE(again, c);  // ids are never reused
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetRootItem(), nullptr);
}

// Items over several blocks of the item table: a level deleted from the middle of a block, a whole block's worth
// deleted and the tree emptied and filled again leave every old handle stale, every live one found and the count
// right.
TEST(TreeCtrl, HandlesOverManyBlocksStayRightThroughDeletesAndRefills) {
    CTreeCtrl tree;
    std::vector<HTREEITEM> groups;
    std::vector<std::vector<HTREEITEM>> items;
    // Builds one root, three groups and 5000 items under each group. The data value is g * 10000 +
    // i, so no two items share one and a lookup that lands on a wrong item shows up. The vectors
    // are cleared first because the lambda runs a second time after the tree was emptied.
    const auto fill = [&] {
        groups.clear();
        items.clear();
        const HTREEITEM root = tree.InsertItem(QStringLiteral("root"));
        for (int g = 0; g < 3; ++g) {
            groups.push_back(tree.InsertItem(QString::number(g), root));
            std::vector<TVITEM> batch(5000);
            for (size_t i = 0; i < batch.size(); ++i) {
                batch[i].mask = TVIF_TEXT | TVIF_PARAM;
                batch[i].text = QString::number(i);
                batch[i].lParam = static_cast<LPARAM>(g * 10000 + static_cast<int>(i));
            }
            items.push_back(tree.InsertItems(batch, groups.back()));
        }
    };
    fill();
    ASSERT_EQ(tree.GetCount(), 1u + 3u + 15000u);
    // Deleting a group takes its children along: 15004 items less the group and its 5000 leave
    // 10003.
    ASSERT_TRUE(tree.DeleteItem(groups[1]));
    EXPECT_EQ(tree.GetCount(), 1u + 2u + 10000u);
    // Every 97th item is a sample of 52 per remaining group, spread over the whole range of
    // handles.
    for (int g : {0, 2})
        for (size_t i = 0; i < items[g].size(); i += 97)
            ASSERT_EQ(tree.GetItemData(items[g][i]), static_cast<DWORD_PTR>(g * 10000 + static_cast<int>(i)));
    for (HTREEITEM gone : items[1]) ASSERT_EQ(tree.GetParentItem(gone), nullptr);
    // Copied before the refill, because fill() clears items and the old handles would be lost.
    const std::vector<std::vector<HTREEITEM>> old = items;
    ASSERT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
    fill();
    EXPECT_EQ(tree.GetCount(), 1u + 3u + 15000u);
    // The refilled tree has as many items as before. If a handle were given out again, an old one
    // would now return the text of a new item instead of an empty string.
    for (const auto& level : old)
        for (HTREEITEM gone : level) ASSERT_EQ(tree.GetItemText(gone), QString());
    EXPECT_EQ(tree.GetItemData(items[2].back()), 24999u);
}

// A batch must reach the model as one row insertion, not one per item, and must still give back a
// handle for each item in order.
TEST(TreeCtrl, ABatchAppendsALevelInOneInsertion) {
    CTreeCtrl tree;
    const HTREEITEM root = tree.InsertItem(QStringLiteral("root"));
    tree.InsertItem(QStringLiteral("first"), root);
    int insertNotices = 0;
    QObject::connect(tree.Model(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int from, int to) {
        ++insertNotices;
        // "first" already holds row 0, so the three new items take rows 1 to 3.
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 3);
    });
    std::vector<TVITEM> items(3);
    for (int i = 0; i < 3; ++i) {
        items[i].mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE;
        items[i].text = QString::number(i);
        items[i].lParam = 10 + i;
        items[i].iImage = 5;
    }
    const std::vector<HTREEITEM> handles = tree.InsertItems(items, root);
    EXPECT_EQ(insertNotices, 1);
    ASSERT_EQ(handles.size(), 3u);
    EXPECT_EQ(Children(tree, root), (QStringList{"first", "0", "1", "2"}));
    EXPECT_EQ(tree.GetItemData(handles[2]), 12u);
    // The batch must also be linked to what was there before: the item ahead of its first one is
    // "first".
    EXPECT_EQ(tree.GetPrevSiblingItem(handles[0]), tree.GetChildItem(root));
    // An unknown parent and an empty batch both give back no handles.
    EXPECT_TRUE(tree.InsertItems(items, reinterpret_cast<HTREEITEM>(999)).empty());
    EXPECT_TRUE(tree.InsertItems({}, root).empty());
}

// Items 0 to 4 carry the values 3, 1, 2, 1, 3, so two pairs tie. Ascending gives 1 3 2 0 4, with 1
// before 3 and 0 before 4 as inserted.
TEST(TreeCtrl, SortWithACompareFunctionIsStable) {
    CTreeCtrl tree;
    const LPARAM values[] = {3, 1, 2, 1, 3};
    for (int i = 0; i < 5; ++i) {
        tree.InsertItem(TVIF_TEXT | TVIF_PARAM, QString::number(i), 0, 0, 0, 0, values[i], TVI_ROOT, TVI_LAST);
    }
    TVSORTCB sort;
    sort.hParent = TVI_ROOT;
    sort.lpfnCompare = CompareData;
    ASSERT_TRUE(tree.SortChildrenCB(&sort));
    EXPECT_EQ(Children(tree, TVI_ROOT), (QStringList{"1", "3", "2", "0", "4"}));
    // Turns the order round, but ties keep their current order: 0 4 2 1 3. Merely reversing the
    // list would give 4 0 2 3 1.
    sort.lParam = 1;
    tree.SortChildrenCB(&sort);
    EXPECT_EQ(Children(tree, TVI_ROOT), (QStringList{"0", "4", "2", "1", "3"}));
    // Item "0" is first after the descending sort. Renamed to "b" it must move behind the digits
    // when the level is sorted by text, which leaves "1" in front.
    tree.SetItemText(tree.GetRootItem(), QStringLiteral("b"));
    tree.SortChildren(TVI_ROOT);
    EXPECT_EQ(Children(tree, TVI_ROOT).front(), QStringLiteral("1"));
}

TEST(TreeCtrl, HitTestFlagsAndStates) {
    MessageLog parent;
    auto* tree = new CTreeCtrl(&parent);
    tree->setGeometry(0, 0, 300, 200);
    CImageList states;
    states.Create(13, 13);
    for (int i = 0; i < 4; ++i) {
        QPixmap p(13, 13);
        p.fill(Qt::white);
        states.Add(p);
    }
    tree->SetImageList(&states, TVSIL_STATE);
    // The mask names the state bits this call may set; the state image index 1 is shifted into
    // them. The image takes 13 pixels to the left of the label, which the probes below count on.
    const HTREEITEM group = tree->InsertItem(TVIF_TEXT | TVIF_STATE, QStringLiteral("group"), 0, 0,
                                             INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK, 0, TVI_ROOT, TVI_LAST);
    const HTREEITEM bus = tree->InsertItem(QStringLiteral("bus"), group);
    parent.show();
    RECT r{};
    EXPECT_FALSE(tree->GetItemRect(bus, &r, TRUE));  // under a collapsed parent
    ASSERT_TRUE(tree->Expand(group, TVE_EXPAND));
    // Expanding adds its own bit and must leave the state image bits as they were.
    EXPECT_EQ(tree->GetItemState(group, TVIS_EXPANDED | TVIS_STATEIMAGEMASK), TVIS_EXPANDED | INDEXTOSTATEIMAGEMASK(1));

    RECT label{};
    ASSERT_TRUE(tree->GetItemRect(group, &label, TRUE));
    // With y in the middle of the row, x alone decides which part is hit. Measured from the left
    // edge of the label, +2 is text, -6 lies within the 13 pixel state image, and -21 is 8 pixels
    // beyond that image, on the button.
    const int y = (label.top + label.bottom) / 2;
    UINT flags = 0;
    EXPECT_EQ(tree->HitTest(QPoint(label.left + 2, y), &flags), group);
    EXPECT_EQ(flags, TVHT_ONITEMLABEL);
    tree->HitTest(QPoint(label.left - 6, y), &flags);
    EXPECT_EQ(flags, TVHT_ONITEMSTATEICON);
    tree->HitTest(QPoint(label.right + 20, y), &flags);
    EXPECT_EQ(flags, TVHT_ONITEMRIGHT);
    tree->HitTest(QPoint(label.left - 13 - 8, y), &flags);
    EXPECT_EQ(flags, TVHT_ONITEMBUTTON);
    RECT busLabel{};
    ASSERT_TRUE(tree->GetItemRect(bus, &busLabel, TRUE));
    tree->HitTest(QPoint(busLabel.left - 25, (busLabel.top + busLabel.bottom) / 2), &flags);
    EXPECT_EQ(flags, TVHT_ONITEMINDENT);  // no children: no button
    // Two rows do not reach down to y = 190, so the point is inside the control but on no item.
    EXPECT_EQ(tree->HitTest(QPoint(10, 190), &flags), nullptr);
    EXPECT_EQ(flags, TVHT_NOWHERE);
    // The point lies outside the 300 x 200 control on two sides, and both directions are reported
    // together.
    tree->HitTest(QPoint(-3, 400), &flags);
    EXPECT_EQ(flags, TVHT_TOLEFT | TVHT_BELOW);
}

TEST(TreeCtrl, TheParentMayRefuseASelectionChange) {
    MessageLog parent;
    auto* tree = new CTreeCtrl(&parent);
    tree->setGeometry(0, 0, 300, 200);
    const HTREEITEM a = tree->InsertItem(QStringLiteral("a"));
    const HTREEITEM b = tree->InsertItem(QStringLiteral("b"));
    parent.show();
    bool refuse = false;
    // A result of 1 to TVN_SELCHANGING refuses the change, 0 lets it pass. The flag is captured by
    // reference, so the test can switch the answer while the listener stays installed.
    parent.Listen(WM_NOTIFY, [&](WPARAM, LPARAM l) {
        return reinterpret_cast<NMHDR*>(l)->code == TVN_SELCHANGING && refuse ? 1 : 0;
    });
    ASSERT_TRUE(tree->SelectItem(a));
    // The whole list is compared: the question comes before the report, and filling and showing
    // the tree sent no notice of its own.
    EXPECT_EQ(parent.notices, (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED}));
    refuse = true;
    EXPECT_FALSE(tree->SelectItem(b));
    RECT r;
    tree->GetItemRect(b, &r, TRUE);
    // The refusal has to hold for the mouse as well as for SelectItem. The click goes 3 pixels
    // inside the label of b.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left + 3, r.top + 3));
    EXPECT_EQ(tree->GetSelectedItem(), a);
    EXPECT_EQ(tree->GetItemState(a, TVIS_SELECTED), TVIS_SELECTED);
    refuse = false;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left + 3, r.top + 3));
    EXPECT_EQ(tree->GetSelectedItem(), b);
    // The click is reported after the selection notices it caused.
    EXPECT_EQ(parent.notices.back(), NM_CLICK);
    // One for a and one for b; the two refused attempts must not report a change.
    EXPECT_EQ(parent.Notices(TVN_SELCHANGED), 2);
}
