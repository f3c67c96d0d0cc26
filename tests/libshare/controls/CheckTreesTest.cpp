/*
 * Drives two check-box trees with calls, clicks, keys and drags, and reads the outcome from the
 * item model and from a parent window that logs messages. A check is a state image index: 0 no
 * box, 1 unchecked, 2 partly checked, 3 checked. Changing one item sets the items below it and
 * recomputes its ancestors, and the parent hears of it through a message number that the test
 * first stores in the tree. The drag test replaces the platform's drag loop, so a drag runs from
 * press to drop without a real pointer.
 */
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include "MessageLog.h"
#include "controls/DGTreeCtrl.h"
#include "controls/ImageList.h"
#include "controls/MutiTreeCtrl.h"
#include "controls/OleDropTargetEx.h"
#include "controls/TreeCheck.h"
#include "platform/ui/RegisteredNames.h"

using controls::CheckIndexOf;

namespace {

// A tree has no fixed numbers for these messages. Each test stores the one it needs in a tree
// field and listens for the same number at the parent.
constexpr UINT kBeginDrag = 0x1500;
constexpr UINT kContextMenu = 0x1501;
constexpr UINT kCheckChanged = 0x1408;
constexpr UINT kItemClick = 0x1409;

// Puts the index into the state image bits, 12 to 15, so Box(3) is 0x3000. SetCheckState() and
// InsertItem() take it in this form, while Check() and the logged messages use the plain index.
UINT Box(int index) {
    return INDEXTOSTATEIMAGEMASK(static_cast<UINT>(index));
}

// Item handles travel in wParam, so expected log entries need them in that type.
WPARAM W(HTREEITEM item) {
    return reinterpret_cast<WPARAM>(item);
}

// Filled on the first call rather than at program start, because a QPixmap needs a running
// application object. The count test keeps later calls from adding the four images again.
CImageList& StateImages() {
    static CImageList list;
    if (list.GetImageCount() == 0) {
        list.Create(13, 13);
        // The order is the meaning: position 0 is the image for no box, then unchecked, partly
        // checked and checked.
        for (QColor c : {QColor(Qt::transparent), QColor(Qt::white), QColor(Qt::gray), QColor(Qt::darkGreen)}) {
            QPixmap p(13, 13);
            p.fill(c);
            list.Add(p);
        }
    }
    return list;
}

// root
//   group
//     v1: c1, c2
//     v2: c3
//     note (no box)
template <typename Tree>
struct Fleet {
    // Declared before the tree, whose constructor takes its address.
    MessageLog parent;
    Tree* tree = new Tree(&parent);
    HTREEITEM root, group, v1, c1, c2, v2, c3, note;

    Fleet() {
        tree->setGeometry(0, 0, 400, 300);
        tree->SetImageList(&StateImages(), TVSIL_STATE);
        root = Add("root", TVI_ROOT, 1);
        group = Add("group", root, 1);
        v1 = Add("v1", group, 1);
        c1 = Add("c1", v1, 1);
        c2 = Add("c2", v1, 1);
        v2 = Add("v2", group, 1);
        c3 = Add("c3", v2, 1);
        note = Add("note", group, 0);
        // Items under a collapsed parent have no place on the screen, and the click helpers need a
        // rectangle for each item.
        tree->expandAll();
        parent.show();
    }
    HTREEITEM Add(const char* text, HTREEITEM under, int index) {
        // The mask limits the state change to the image bits. An index of 0 inserts an item
        // without a box.
        return tree->InsertItem(TVIF_TEXT | TVIF_STATE, QString::fromLatin1(text), 0, 0, Box(index),
                                TVIS_STATEIMAGEMASK, 0, under, TVI_LAST);
    }
    int Check(HTREEITEM item) const { return CheckIndexOf(*tree->Model(), item); }
    // The middle of the item's check box, left of its label.
    QPoint BoxPoint(HTREEITEM item) const {
        RECT r;
        // TRUE asks for the rectangle of the label alone, so six pixels left of it fall inside the
        // 13 pixel wide box image.
        tree->GetItemRect(item, &r, TRUE);
        return QPoint(r.left - 6, (r.top + r.bottom) / 2);
    }
    QPoint LabelPoint(HTREEITEM item) const {
        RECT r;
        tree->GetItemRect(item, &r, TRUE);
        return QPoint(r.left + 4, (r.top + r.bottom) / 2);
    }
};

}  // namespace

TEST(CheckTrees, ChecksRunUpLevelByLevelAndMixedLevelsMarkEveryAncestor) {
    Fleet<CDGTreeCtrl> f;
    f.tree->m_uMsgCheckChanged = kCheckChanged;
    f.parent.Listen(kCheckChanged);

    // One child checked, its sibling not: every checkable ancestor becomes partly checked.
    ASSERT_TRUE(f.tree->SetCheckState(f.c1, Box(3), TVIS_STATEIMAGEMASK, TRUE));
    // Reads the path from the leaf to the root as one vector, so a failure prints all the levels
    // together.
    EXPECT_EQ(std::vector<int>({f.Check(f.c1), f.Check(f.v1), f.Check(f.group), f.Check(f.root)}),
              std::vector<int>({3, 2, 2, 2}));
    // The last unchecked child checks its parent; the level above is still mixed.
    f.tree->SetCheckState(f.c2, Box(3), TVIS_STATEIMAGEMASK, TRUE);
    // v1 is 3 but v2 is still 1, so group is mixed, and root takes 2 from its partly checked
    // child.
    EXPECT_EQ(std::vector<int>({f.Check(f.v1), f.Check(f.group), f.Check(f.root)}), std::vector<int>({3, 2, 2}));
    // The sibling without a box never mixes a level: the check runs up to the root.
    f.tree->SetCheckState(f.c3, Box(3), TVIS_STATEIMAGEMASK, TRUE);
    // c3 is the only child of v2, so v2 becomes 3. Group then has v1 and v2 at 3 and note at 0,
    // which is left out of the comparison.
    EXPECT_EQ(std::vector<int>({f.Check(f.v2), f.Check(f.group), f.Check(f.root), f.Check(f.note)}),
              std::vector<int>({3, 3, 3, 0}));
    EXPECT_TRUE(f.tree->IsItemChecked(f.root));
    // Unchecking the root with its children clears the whole tree, the box-less item keeps none.
    f.tree->SetCheckState(f.root, Box(1), TVIS_STATEIMAGEMASK, TRUE);
    for (HTREEITEM h : {f.group, f.v1, f.c1, f.c2, f.v2, f.c3}) EXPECT_EQ(f.Check(h), 1);
    EXPECT_EQ(f.Check(f.note), 0);
    EXPECT_EQ(f.parent.log.back(), (LoggedMessage{kCheckChanged, W(f.root), 1}));
    // Four calls give four messages, however many items each one changed. The message names the
    // item that was set and its new index, not the ancestors or children that followed.
    EXPECT_EQ(f.parent.Count(kCheckChanged), 4);
}

TEST(CheckTrees, ClickOnAPartlyCheckedBoxChecksItsSubtreeThenTellsTheClick) {
    Fleet<CDGTreeCtrl> f;
    f.tree->m_uMsgCheckChanged = kCheckChanged;
    f.tree->m_uMsgItemClick = kItemClick;
    f.parent.Listen(kCheckChanged);
    f.parent.Listen(kItemClick);
    f.tree->SetCheckState(f.c1, Box(3), TVIS_STATEIMAGEMASK, TRUE);
    // The click below relies on this start: v1 partly checked, with c1 at 3 and c2 at 1.
    ASSERT_EQ(f.Check(f.v1), 2);
    f.parent.log.clear();

    QTest::mouseClick(f.tree->viewport(), Qt::LeftButton, {}, f.BoxPoint(f.v1));
    EXPECT_EQ(f.tree->m_uHitFlags, TVHT_ONITEMSTATEICON);
    // A partly checked box goes to 3, not to 1, and takes c2 along. Group stays at 2 because v2 is
    // still unchecked.
    EXPECT_EQ(std::vector<int>({f.Check(f.v1), f.Check(f.c1), f.Check(f.c2), f.Check(f.group)}),
              std::vector<int>({3, 3, 3, 2}));
    // The order is part of the contract: the check message with the new index 3 comes first, so
    // the tree is already up to date when the click is told. lParam 1 marks a click on the box.
    EXPECT_EQ(f.parent.log, (std::vector<LoggedMessage>{{kCheckChanged, W(f.v1), 3}, {kItemClick, W(f.v1), 1}}));

    // A press exactly on a label tells the click with lParam 0 and checks nothing.
    f.parent.log.clear();
    QTest::mouseClick(f.tree->viewport(), Qt::LeftButton, {}, f.LabelPoint(f.c3));
    EXPECT_EQ(f.parent.log, (std::vector<LoggedMessage>{{kItemClick, W(f.c3), 0}}));
    EXPECT_EQ(f.tree->GetSelectedItem(), f.c3);
}

TEST(CheckTrees, SpaceTogglesOnlyItemsWithABox) {
    Fleet<CDGTreeCtrl> f;
    f.tree->m_uMsgCheckChanged = kCheckChanged;
    f.parent.Listen(kCheckChanged);
    f.parent.Listen(WM_NOTIFY);
    f.tree->setFocus();
    // This item has index 0, so Space has nothing to toggle: no check, no message, and the
    // selection stays where it is.
    ASSERT_TRUE(f.tree->SelectItem(f.note));
    QTest::keyClick(f.tree, Qt::Key_Space);
    EXPECT_EQ(f.Check(f.note), 0);
    EXPECT_EQ(f.parent.Count(kCheckChanged), 0);
    EXPECT_EQ(f.tree->GetSelectedItem(), f.note);

    f.tree->SelectItem(f.v1);
    QTest::keyClick(f.tree, Qt::Key_Space);
    // Space goes from 1 to 3 and back to 1, and the children follow both times.
    EXPECT_EQ(std::vector<int>({f.Check(f.v1), f.Check(f.c1), f.Check(f.c2)}), std::vector<int>({3, 3, 3}));
    QTest::keyClick(f.tree, Qt::Key_Space);
    EXPECT_EQ(std::vector<int>({f.Check(f.v1), f.Check(f.c1), f.Check(f.c2)}), std::vector<int>({1, 1, 1}));
    // The tree keeps its key notices to itself.
    EXPECT_EQ(f.parent.Notices(TVN_KEYDOWN), 0);
    // Shows that WM_NOTIFY does reach the parent, so the zero count of key notices above is not
    // caused by a missing listener.
    EXPECT_GT(f.parent.Notices(TVN_SELCHANGED), 0);
}

TEST(CheckTrees, RightClicksTellTheItemThenAskForTheMenu) {
    Fleet<CDGTreeCtrl> f;
    f.tree->m_uMsgContextMenu = kContextMenu;
    f.tree->m_uMsgItemClick = kItemClick;
    f.parent.Listen(kContextMenu);
    f.parent.Listen(kItemClick);
    f.parent.Listen(WM_NOTIFY);
    // Empty space below the items: nothing is selected.
    QTest::mouseClick(f.tree->viewport(), Qt::RightButton, {}, QPoint(200, 280));
    // The click message still comes for empty space, with a null item, and the menu request
    // follows it.
    EXPECT_EQ(f.parent.log, (std::vector<LoggedMessage>{{kItemClick, 0, 0}, {kContextMenu, 0, 0}}));
    EXPECT_EQ(f.tree->GetSelectedItem(), nullptr);

    f.parent.log.clear();
    QTest::mouseClick(f.tree->viewport(), Qt::RightButton, {}, f.LabelPoint(f.v2));
    // A right click on a label selects its item before the parent opens a menu, so the menu can
    // work on the selection.
    EXPECT_EQ(f.tree->GetSelectedItem(), f.v2);
    EXPECT_EQ(f.parent.log, (std::vector<LoggedMessage>{{kItemClick, W(f.v2), 0}, {kContextMenu, 0, 0}}));
    // On a check box only the menu message follows.
    f.parent.log.clear();
    QTest::mouseClick(f.tree->viewport(), Qt::RightButton, {}, f.BoxPoint(f.c1));
    EXPECT_EQ(f.parent.log, (std::vector<LoggedMessage>{{kContextMenu, 0, 0}}));
    // The parent gets the two configured messages in place of the standard right-click notice.
    EXPECT_EQ(f.parent.Notices(NM_RCLICK), 0);
}

TEST(CheckTrees, IndexZeroChangesSilentlyInTheDeviceTreeButTheLighterTreeTells) {
    Fleet<CDGTreeCtrl> dg;
    dg.tree->m_uMsgCheckChanged = kCheckChanged;
    dg.parent.Listen(kCheckChanged);
    dg.tree->SetCheckState(dg.c1, Box(3), TVIS_STATEIMAGEMASK, TRUE);
    dg.parent.log.clear();
    // Index 0 takes the box away. The call succeeds, yet v1 keeps 2 although its remaining boxed
    // child c2 is unchecked: ancestors are not recomputed and the parent is not told.
    EXPECT_TRUE(dg.tree->SetCheckState(dg.c1, Box(0), TVIS_STATEIMAGEMASK, TRUE));
    EXPECT_EQ(dg.Check(dg.c1), 0);
    EXPECT_EQ(dg.Check(dg.v1), 2);  // no propagation
    EXPECT_TRUE(dg.parent.log.empty());

    Fleet<CMutiTreeCtrl> muti;
    muti.tree->m_uMsgChanged = WM_USER + 7;
    muti.parent.Listen(WM_USER + 7);
    EXPECT_TRUE(muti.tree->SetCheckState(muti.c1, Box(0), TVIS_STATEIMAGEMASK, TRUE));
    // In the lighter tree the same change is told, but with both parameters 0, so the message says
    // neither which item changed nor its index.
    EXPECT_EQ(muti.parent.log, (std::vector<LoggedMessage>{{WM_USER + 7, 0, 0}}));
}

TEST(CheckTrees, TheLighterTreeGivesEveryFirstChildABox) {
    Fleet<CMutiTreeCtrl> f;
    // x is the first child of p and xx the first child of x; both start without a box. y has none
    // either but is a later sibling, and z has one.
    const HTREEITEM p = f.Add("p", TVI_ROOT, 1);
    const HTREEITEM x = f.Add("x", p, 0);
    const HTREEITEM xx = f.Add("xx", x, 0);
    const HTREEITEM y = f.Add("y", p, 0);
    const HTREEITEM z = f.Add("z", p, 1);
    f.tree->SetCheckState(p, Box(3), TVIS_STATEIMAGEMASK, TRUE);
    // The check reaches x and xx in spite of their index 0, skips y, and sets z in the usual way.
    EXPECT_EQ(std::vector<int>({f.Check(x), f.Check(xx), f.Check(y), f.Check(z)}), std::vector<int>({3, 3, 0, 3}));
    // A click on a box toggles through the same rule and selects the item.
    f.tree->expandAll();
    QTest::mouseClick(f.tree->viewport(), Qt::LeftButton, {}, f.BoxPoint(z));
    // z toggles from 3 to 1. x is still at 3, so p becomes mixed.
    EXPECT_EQ(f.Check(z), 1);
    EXPECT_EQ(f.Check(p), 2);
    EXPECT_EQ(f.tree->GetSelectedItem(), z);
}

namespace {

// Delivers a drag to a window as the platform's drag loop would: enter, one move, drop.
class DeliveringTree : public CDGTreeCtrl {
public:
    using CDGTreeCtrl::CDGTreeCtrl;
    // Not owned. While it is null a drag ends ignored, with the loop still counted.
    QWidget* target = nullptr;
    int loops = 0;
    QByteArray offered;

protected:
    Qt::DropAction RunDragLoop(QDrag* drag) override {
        ++loops;
        const QMimeData* data = drag->mimeData();
        // Keeps the bytes of the first format offered, for comparison with what the target reads.
        // With no format, value(0) gives an empty name instead of failing.
        offered = data->data(data->formats().value(0));
        if (target == nullptr) return Qt::IgnoreAction;
        const QPoint at(20, 30);
        // The three events only borrow the drag's mime data, so they must be delivered before this
        // function returns. They are sent, not posted, which makes the whole drag synchronous.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // An action counts only if the target accepted the drop; otherwise the source is told that
        // nothing happened.
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
};

// Presses, moves in four steps up to (40, 12) and releases. The distance is well beyond Qt's usual
// start distance for a drag, and the moves report the left button as held, without which they
// would be plain hovering.
void DragFrom(CTreeCtrl* tree, QPoint from) {
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
        QMouseEvent move(QEvent::MouseMove, from + QPoint(step * 10, step * 3), tree->viewport()->mapToGlobal(from),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
    }
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, from + QPoint(40, 12));
}

}  // namespace

TEST(CheckTrees, DragsStartOnlyWhenTheParentFillsThemAndCarryTheirBytesIntact) {
    MessageLog parent;
    auto* tree = new DeliveringTree(&parent);
    tree->setGeometry(0, 0, 300, 200);
    const HTREEITEM dev = tree->InsertItem(QStringLiteral("bus 7"));
    parent.show();
    RECT r;
    tree->GetItemRect(dev, &r, TRUE);
    const QPoint label(r.left + 4, (r.top + r.bottom) / 2);
    parent.Listen(WM_NOTIFY);

    // No begin-drag message: nothing is asked, the parent never sees TVN_BEGINDRAG.
    DragFrom(tree, label);
    // Without a message number the tree has nobody to ask for data, so the same gesture starts no
    // drag.
    EXPECT_EQ(tree->loops, 0);
    EXPECT_EQ(parent.Notices(TVN_BEGINDRAG), 0);
    EXPECT_EQ(parent.Notices(NM_CLICK), 0);

    const UINT format = RegisterClipboardFormat(QStringLiteral("V_DEV_CHN_DRAG"));
    QByteArray record(64, '\0');
    // The pattern begins with a zero byte and runs past 127, so a copy that stopped at a zero or
    // went through text would not compare equal.
    for (int i = 0; i < record.size(); ++i) record[i] = static_cast<char>(i * 7);
    tree->m_uMsgBeginDrag = kBeginDrag;
    // The handler captures this by reference, so changing it later changes the reply without
    // registering again: non-zero refuses the drag, 0 allows it.
    LRESULT answer = 1;
    parent.Listen(kBeginDrag, [&](WPARAM w, LPARAM l) {
        // wParam is the dragged item and lParam points to a record that arrives empty. The parent
        // fills in the bytes and the format before it answers.
        EXPECT_EQ(w, W(dev));
        auto* data = reinterpret_cast<TreeDragData*>(l);
        EXPECT_EQ(data->Size(), 0);
        data->pData = record;
        data->cfFormat = format;
        return answer;
    });
    // Refused after filling: no drag runs (the bytes are the parent's value, nothing to free by hand).
    DragFrom(tree, label);
    EXPECT_EQ(parent.Count(kBeginDrag), 1);
    EXPECT_EQ(tree->loops, 0);

    // Accepted: the drop target's window reads the same bytes under the same format.
    MessageLog window;
    window.show();
    COleDropTargetEx target;
    ASSERT_TRUE(target.Register(&window));
    QByteArray dropped;
    // The answers to these messages are drop effects: the window says what it would do with the
    // data.
    window.Listen(WM_DROPEX_DRAGENTER, [](WPARAM, LPARAM) { return DROPEFFECT_COPY; });
    window.Listen(WM_DROPEX_DRAGOVER, [](WPARAM, LPARAM) { return DROPEFFECT_COPY; });
    // For the drop, wParam points to the drop information. The bytes are read inside the handler
    // and kept in a variable of the test.
    window.Listen(WM_DROPEX_DROPEX, [&](WPARAM w, LPARAM) {
        auto* info = reinterpret_cast<COleDropInfo*>(w);
        EXPECT_TRUE(info->m_pDataObject->IsDataAvailable(format));
        dropped = info->m_pDataObject->GetData(format);
        return static_cast<LRESULT>(DROPEFFECT_COPY);
    });
    tree->target = &window;
    answer = 0;
    DragFrom(tree, label);
    // One loop in total: the refused drag added none, and the four moves of the accepted one did
    // not start a second.
    EXPECT_EQ(tree->loops, 1);
    EXPECT_EQ(dropped, record);
    EXPECT_EQ(tree->offered, record);
}
