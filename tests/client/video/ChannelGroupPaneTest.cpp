/*
 * Checks how channel groups are listed, edited, dragged and polled, from the group pane and its
 * dialogs to the cells of a preview grid. The fixture replaces the panes' services with lambdas
 * that write each request as a line of text, so a test compares whole lists of calls, including
 * their order. The groups live in one shared manager whose file is moved to a temporary folder.
 * Tests that need real polling build a grid and look at the mode of its cells instead. Shared
 * state is filled before a tree is refreshed or a dialog created, and emptied again in TearDown.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

#include "FormFit.h"
#include "ShellTestSupport.h"
#include "VideoTestSupport.h"
#include "controls/DGTreeCtrl.h"
#include "controls/ListCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "frame/KestovaDlg.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "services/DragPayloads.h"
#include "services/MenuManager.h"
#include "video/VideoServices.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PreviewCommands.h"
#include "video/group/DlgPaneChannelAdd.h"
#include "video/group/DlgPaneChannelGroup.h"
#include "video/group/DlgPaneChannelGroupAdd.h"
#include "video/group/DlgViewMgr.h"
#include "video/group/GroupPaneServices.h"
#include "video/group/MgrChannelGroup.h"
#include "video/player/PVPolling.h"

using namespace videotest;

namespace {

// What the panes asked of the preview pane and the user, as lines of text.
struct Calls {
    std::vector<std::string> lines;
    // The three flags are the answers the services give. They change only when a test sets them: a
    // recorded "stop" leaves polled as it was.
    bool privilege = true;
    bool answer = true;
    bool polled = false;
    void Add(const std::string& line) { lines.push_back(line); }
};

std::string Text(const QString& text) {
    return text.toStdString();
}

class ChannelGroupPaneTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        // English texts are loaded because some expectations spell the sentence out instead of
        // looking it up by id.
        CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
        AddVehicles({1, 2, 3});
        ASSERT_TRUE(m_dir.isValid());
        // The manager is shared by all tests: it is emptied and given a file in the temporary
        // folder before a group is added, so that saving touches no other file.
        g_MgrChannelGroup.Clear();
        g_MgrChannelGroup.SetFilePath(m_dir.filePath(QStringLiteral("GroupInfo.ini")));
        GroupPaneServices s;
        // The answer ignores the group's name; one flag is enough because the tests that use it
        // have a single group.
        s.isGroupPolled = [this](const QString&) { return m_calls.polled; };
        s.stopGroupPolling = [this](const QString& g) { m_calls.Add("stop " + Text(g)); };
        s.openGroup = [this](const QString& g) {
            m_calls.Add("open " + Text(g));
            return 1;
        };
        s.addPollingEntry = [this](int v, int c, const QString& g) {
            m_calls.Add("add " + std::to_string(v) + "," + std::to_string(c) + " " + Text(g));
        };
        s.removePollingEntry = [this](int v, int c, const QString& g) {
            m_calls.Add("remove " + std::to_string(v) + "," + std::to_string(c) + " " + Text(g));
        };
        s.reorderPollingGroup = [this](const QString& g) { m_calls.Add("reorder " + Text(g)); };
        s.refreshPollingGroups = [this] { m_calls.Add("refresh"); };
        s.showInActiveGrid = [this](const std::vector<GroupChannel>& members) {
            std::string line = "grid";
            for (const auto& m : members) line += " " + std::to_string(m.nVehicleId) + "," + std::to_string(m.nChannel);
            m_calls.Add(line);
        };
        s.openChannelVideo = [this](int v, int c) {
            m_calls.Add("channel " + std::to_string(v) + "," + std::to_string(c));
        };
        // A refusal leaves its tip in the list of calls, as if the user had been told. Only
        // privilege 621 is granted, so a pane asking for any other number fails its test.
        s.checkPrivilege = [this](int p) {
            if (!m_calls.privilege) m_calls.Add("tip " + Text(CLanguage::Text(35104)));
            return m_calls.privilege && p == 621;
        };
        s.tip = [this](const QString& t) { m_calls.Add("tip " + Text(t)); };
        s.ask = [this](const QString& t) {
            m_calls.Add("ask " + Text(t));
            return m_calls.answer;
        };
        SetGroupPaneServices(std::move(s));
    }
    void TearDown() override {
        // The service lambdas capture this fixture, so they are removed before it is destroyed.
        SetGroupPaneServices({});
        g_MgrChannelGroup.Clear();
        g_MgrChannelGroup.SetFilePath({});
        VideoTest::TearDown();
    }

    // Group "G" with channels 0-2 of vehicle 1, shown in the pane's tree.
    void MakeGroup(CDlgPaneChannelGroup& pane) {
        g_MgrChannelGroup.AddGroup(QStringLiteral("G"));
        for (int ch : {0, 1, 2}) g_MgrChannelGroup.AddChannel(QStringLiteral("G"), 1, ch);
        // The channels went straight into the manager, so the tree has to be rebuilt to show them.
        pane.RefreshTree();
    }

    QTemporaryDir m_dir;
    Calls m_calls;
};

TEST_F(ChannelGroupPaneTest, NameEntryRefusesBlankAndTakenNames) {
    g_MgrChannelGroup.AddGroup(QStringLiteral("Depot"));
    const struct {
        QString typed;
        int refusal;
        QString stored;
    } cases[] = {{QStringLiteral("   "), 66000, {}},
                 {QStringLiteral(" Depot "), 66001, {}},
                 {QStringLiteral("  North gate "), 0, QStringLiteral("North gate")}};
    for (const auto& c : cases) {
        m_calls.lines.clear();
        CDlgPaneChannelAdd entry(nullptr);
        entry.Create();
        entry.NameEdit()->setText(c.typed);
        // The slot is called by name through the meta-object, which works whatever its access in
        // the class; the dialog lives in this thread, so it has run when the call returns.
        QMetaObject::invokeMethod(&entry, "accept");
        if (c.refusal != 0) {
            EXPECT_EQ(m_calls.lines, std::vector<std::string>({"tip " + Text(CLanguage::Text(c.refusal))}))
                << Text(c.typed);
            // A dialog that was not finished still has the result 0, so this shows that the
            // refusal did not close it.
            EXPECT_EQ(entry.result(), 0) << "stays open";
        } else {
            EXPECT_EQ(entry.result(), IDOK);
            EXPECT_EQ(entry.GetName(), c.stored);
            EXPECT_NE(g_MgrChannelGroup.FindGroup(c.stored), nullptr);
        }
    }
}

TEST_F(ChannelGroupPaneTest, DeletingAPolledGroupAsksAndStopsItsPollingFirst) {
    CDlgPaneChannelGroup pane(nullptr);
    MakeGroup(pane);
    CDGTreeCtrl* tree = pane.Tree();
    // The root item is the group itself, since "G" is the only group in the tree.
    tree->SelectItem(tree->GetRootItem());
    m_calls.polled = true;

    m_calls.answer = false;
    pane.OnCommand(CDlgPaneChannelGroup::kCmdDelete);
    // The list holds the question and nothing else, so a declined deletion did not stop the
    // polling either.
    EXPECT_EQ(m_calls.lines,
              std::vector<std::string>({"ask The group G is being polled. Stop polling and delete the group?"}));
    EXPECT_NE(g_MgrChannelGroup.FindGroup(QStringLiteral("G")), nullptr) << "declined: nothing changes";

    m_calls.lines.clear();
    m_calls.answer = true;
    pane.OnCommand(CDlgPaneChannelGroup::kCmdDelete);
    // Two lines are expected, the question and then "stop G": the user is asked before the polling
    // stops, and the stop belongs to the deletion.
    ASSERT_EQ(m_calls.lines.size(), 2u);
    EXPECT_EQ(m_calls.lines[1], "stop G");
    EXPECT_EQ(g_MgrChannelGroup.FindGroup(QStringLiteral("G")), nullptr);
    EXPECT_EQ(tree->GetCount(), 0u);

    m_calls.lines.clear();
    // With the tree empty no group is chosen. The command then shows text 66011 and asks nothing,
    // although the polled flag is still set.
    pane.OnCommand(CDlgPaneChannelGroup::kCmdDelete);
    EXPECT_EQ(m_calls.lines, std::vector<std::string>({"tip " + Text(CLanguage::Text(66011))}));
}

TEST_F(ChannelGroupPaneTest, MenuAndPollingCommandFollowTheGroupsState) {
    CDlgPaneChannelGroup pane(nullptr);
    MakeGroup(pane);
    pane.Tree()->SelectItem(pane.Tree()->GetRootItem());
    QMenu menu;
    pane.BuildContextMenu(&menu);
    std::vector<int> commands;
    for (const QAction* action : menu.actions()) commands.push_back(CMenuManager::CommandOf(action));
    // The commands are compared in menu order, so moving an entry fails the test as well as losing
    // one. The last one carries text 16009 while the group is not polled.
    EXPECT_EQ(commands, std::vector<int>({32943, 32945, 0, 32823}));
    EXPECT_EQ(menu.actions().back()->text(), CLanguage::Text(16009));

    // One command works both ways: it opens the group when it is not polled and stops it when it
    // is. The flag is set by hand in between, because the recorded "open" starts nothing.
    pane.OnCommand(CDlgPaneChannelGroup::kCmdPolling);
    m_calls.polled = true;
    pane.OnCommand(CDlgPaneChannelGroup::kCmdPolling);
    EXPECT_EQ(m_calls.lines, std::vector<std::string>({"open G", "stop G"}));

    // A channel item offers the editor only.
    pane.Tree()->SelectItem(pane.Tree()->GetChildItem(pane.Tree()->GetRootItem()));
    // The same menu is filled a second time. Finding one entry rather than five shows that
    // BuildContextMenu drops the old entries first.
    pane.BuildContextMenu(&menu);
    EXPECT_EQ(menu.actions().size(), 1);
}

TEST_F(ChannelGroupPaneTest, DragsAndDoubleClicksUseTheMemberAnItemCarries) {
    CDlgPaneChannelGroup pane(nullptr);
    g_MgrChannelGroup.AddGroup(QStringLiteral("G"));
    // One channel for each of three vehicles, so that the vehicle id alone tells which member an
    // item stands for.
    for (int id : {1, 2, 3}) g_MgrChannelGroup.AddChannel(QStringLiteral("G"), id, 2);
    // Vehicle 1 left the fleet: the first item shown is vehicle 2's channel, the second vehicle 3's.
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
    AddVehicles({2, 3});
    pane.RefreshTree();
    CDGTreeCtrl* tree = pane.Tree();
    const HTREEITEM group = tree->GetRootItem();
    // The second item shown is the third member stored. Taking the item's position, 1, as an index
    // into the stored members 1, 2, 3 would give vehicle 2; the item must lead to vehicle 3.
    const HTREEITEM second = tree->GetNextSiblingItem(tree->GetChildItem(group));

    TreeDragData drag;
    ASSERT_EQ(pane.OnBeginDrag(second, &drag), 0);
    EXPECT_EQ(drag.cfFormat, shell::GetDevChnDragFormat());
    // The payload is read back with the shared parser, so the test checks what the bytes mean and
    // not how they are laid out.
    const auto member = shell::ParseDevChnDrag(
        {reinterpret_cast<const uint8_t*>(drag.pData.constData()), static_cast<size_t>(drag.pData.size())});
    ASSERT_TRUE(member);
    EXPECT_EQ(member->nVehicleId, 3);
    EXPECT_EQ(member->nChannel, 2);
    // The index counts the items shown, not the members stored: vehicle 3 is at 1, because the
    // channel of the absent vehicle 1 has no item.
    EXPECT_EQ(pane.FindChannelIndex(QStringLiteral("G"), 3, 2), 1);

    TreeDragData groupDrag;
    ASSERT_EQ(pane.OnBeginDrag(group, &groupDrag), 0);
    EXPECT_EQ(groupDrag.cfFormat, shell::GetChnGroupDragFormat());
    // The payload has 32 bytes even though the group's name is a single letter.
    EXPECT_EQ(groupDrag.Size(), 32);

    tree->SelectItem(second);
    pane.OnDoubleClick();
    EXPECT_EQ(m_calls.lines, std::vector<std::string>({"channel 3,2"}));

    // Without privilege 621: told, no drag, nothing opened.
    m_calls.lines.clear();
    m_calls.privilege = false;
    TreeDragData refused;
    // A refused drag returns -1 and leaves the drag data untouched, so there is nothing to drop.
    EXPECT_EQ(pane.OnBeginDrag(group, &refused), -1);
    EXPECT_EQ(refused.Size(), 0);
    EXPECT_EQ(m_calls.lines, std::vector<std::string>({"tip " + Text(CLanguage::Text(35104))}));
}

TEST_F(ChannelGroupPaneTest, DoubleClickOnAGroupShowsItsOnlineMembersOnly) {
    CDlgPaneChannelGroup pane(nullptr);
    MakeGroup(pane);
    // Added after the tree was built and not refreshed, yet expected in the grid: the double click
    // takes the members from the manager, not from the items shown.
    g_MgrChannelGroup.AddChannel(QStringLiteral("G"), 2, 0);
    pane.Tree()->SelectItem(pane.Tree()->GetRootItem());
    pane.OnDoubleClick();
    // Every device offline: the grid's cells close and none opens.
    for (int id : {1, 2}) g_VehicleBaseMgr.FindVehicleById(id)->SetOnline(0);
    pane.OnDoubleClick();
    // The second double click still reaches the grid, with an empty list. Skipping the call when
    // nobody is online would leave the old pictures in the cells.
    EXPECT_EQ(m_calls.lines, std::vector<std::string>({"grid 1,0 1,1 1,2 2,0", "grid"}));
}

TEST_F(ChannelGroupPaneTest, EditorRemovesTheMemberFromTheGroupAndItsPollingCells) {
    g_MgrChannelGroup.AddGroup(QStringLiteral("G"));
    for (int ch : {0, 1, 2, 3}) g_MgrChannelGroup.AddChannel(QStringLiteral("G"), 2, ch);
    CDlgPaneChannelGroupAdd editor(nullptr);
    editor.Create();
    CTreeCtrl* groups = editor.GroupTree();
    // First child, then two siblings on: that is channel 2, a member from the middle, so the check
    // below also proves that the others keep their order.
    const HTREEITEM third =
        groups->GetNextSiblingItem(groups->GetNextSiblingItem(groups->GetChildItem(groups->GetRootItem())));
    groups->SelectItem(third);
    editor.OnRemove();
    // The member leaves the group and the polling cells together; without this call a running poll
    // would go on showing channel 2.
    EXPECT_EQ(m_calls.lines, std::vector<std::string>({"remove 2,2 G"}));
    EXPECT_EQ(g_MgrChannelGroup.FindGroup(QStringLiteral("G"))->GetMembers(),
              std::vector<GroupChannel>({{2, 0}, {2, 1}, {2, 3}}));
    EXPECT_TRUE(editor.IsChanged());

    // ">>" with the group chosen but nothing usable on the left: text 66009.
    m_calls.lines.clear();
    groups->SelectItem(groups->GetRootItem());
    // The root of the device tree is neither a vehicle nor a channel, so there is nothing to add.
    editor.DevTree()->SelectItem(editor.DevTree()->GetRootItem());
    editor.OnAdd();
    EXPECT_EQ(m_calls.lines, std::vector<std::string>({"tip " + Text(CLanguage::Text(66009))}));
    editor.done(IDCANCEL);
}

TEST_F(ChannelGroupPaneTest, EditorAddsChannelsToTheChosenGroupAndWalksDownTheChannels) {
    g_MgrChannelGroup.AddGroup(QStringLiteral("G"));
    g_MgrChannelGroup.AddChannel(QStringLiteral("G"), 3, 1);
    CDlgPaneChannelGroupAdd editor(nullptr);
    editor.Create();
    CTreeCtrl* groups = editor.GroupTree();
    CDGTreeCtrl* devices = editor.DevTree();
    // The device tree may still be filling after Create. Looking for a vehicle's item before it is
    // whole could find none.
    ASSERT_TRUE(shelltest::WaitTreeWhole(devices));
    groups->SelectItem(groups->GetChildItem(groups->GetRootItem()));  // a channel item names its group

    // A whole vehicle: its four channels.
    devices->SelectItem(g_DevCtrlMgr.FindVehicleItem(devices, 2));
    editor.OnAdd();
    // A channel the group holds already: nothing added, the selection moves on to the next channel.
    const HTREEITEM vehicle3 = g_DevCtrlMgr.FindVehicleItem(devices, 3);
    // The second child of vehicle 3 is its channel 1, the one the group was given at the start.
    const HTREEITEM held = devices->GetNextSiblingItem(devices->GetChildItem(vehicle3));
    ASSERT_TRUE(CDevCtrlMgr::IsChannelItem(devices, held));
    devices->SelectItem(held);
    editor.OnAdd();
    // Moving on after a channel already held lets the user press the button repeatedly to walk
    // down a vehicle; the next press adds channel 2.
    EXPECT_EQ(devices->GetSelectedItem(), devices->GetNextSiblingItem(held));
    editor.OnAdd();

    EXPECT_EQ(m_calls.lines,
              std::vector<std::string>({"add 2,0 G", "add 2,1 G", "add 2,2 G", "add 2,3 G", "add 3,2 G"}));
    // One member from the start, four from vehicle 2 and one from vehicle 3 make 6; the channel
    // held already is not counted twice.
    EXPECT_EQ(g_MgrChannelGroup.FindGroup(QStringLiteral("G"))->GetCount(), 6);
    EXPECT_TRUE(editor.IsChanged());
    editor.done(IDCANCEL);
}

TEST_F(ChannelGroupPaneTest, AGroupOpenedInACellPollsThere) {
    g_MgrChannelGroup.AddGroup(QStringLiteral("G"));
    for (int ch : {0, 1}) g_MgrChannelGroup.AddChannel(QStringLiteral("G"), 2, ch);
    CDlgPaneView grid(nullptr, 1, CDlgPaneView::kPaneModePreview);
    // This goes to the real grid rather than the recorded services, so the cell's own mode shows
    // the result.
    grid.GetCell(3)->OpenGroupChecked(QStringLiteral("G"));
    EXPECT_EQ(grid.GetCell(3)->GetMode(), kCellPolling);
    EXPECT_TRUE(grid.FindPollingCell(QStringLiteral("G"), nullptr));
    // Stopping by the group's name must find the cell that polls it and leave that cell empty.
    grid.StopGroupPolling(QStringLiteral("G"));
    EXPECT_EQ(grid.GetCell(3)->GetMode(), kCellEmpty);
}

TEST_F(ChannelGroupPaneTest, OnlyTheCellItselfPlaysADroppedGroup) {
    // Every polling player that starts loads its group's online members: counted.
    int loads = 0;
    // The present services are copied and one of them is wrapped. The wrapper still calls the real
    // collection, so the cells behave as usual and only the count is new.
    VideoServices services = GetVideoServices();
    services.collectOnlineMembers = [&loads](const QString& name) {
        ++loads;
        return CollectOnlinePollingMembers(name);
    };
    SetVideoServices(services);
    g_MgrChannelGroup.AddGroup(QStringLiteral("One"));
    g_MgrChannelGroup.AddChannel(QStringLiteral("One"), 2, 1);
    g_MgrChannelGroup.AddGroup(QStringLiteral("Two"));
    for (int ch : {0, 1}) g_MgrChannelGroup.AddChannel(QStringLiteral("Two"), 3, ch);
    g_ConfigLumivoINI.SetDragMainStream(1);
    CDlgPaneView grid(nullptr, 1, CDlgPaneView::kPaneModePreview);

    // A group of one: its channel plays live; no polling player starts on the side.
    grid.GetCell(0)->OpenGroupChecked(QStringLiteral("One"));
    EXPECT_TRUE(grid.GetCell(0)->IsShowingLive(2, 1, 1));
    // Still 0 after a group of one, as it plays without a polling player. The group of two then
    // brings the count to 1; a second player started elsewhere would make it 2.
    EXPECT_EQ(loads, 0);
    // A group of two: the cell's own polling player, and no other.
    grid.GetCell(1)->OpenGroupChecked(QStringLiteral("Two"));
    EXPECT_EQ(grid.GetCell(1)->GetMode(), kCellPolling);
    EXPECT_EQ(loads, 1);
    grid.GetCell(0)->CloseVideo();
    grid.GetCell(1)->StopPolling();
}

TEST_F(ChannelGroupPaneTest, PollingSettingsEditTheChosenWindowsGroupAndItsPolling) {
    g_MgrChannelGroup.AddGroup(QStringLiteral("G"));
    for (const auto& [v, c] : {std::pair{1, 0}, {1, 1}, {2, 0}})
        g_MgrChannelGroup.AddChannel(QStringLiteral("G"), v, c);
    CDlgPaneView grid(nullptr, 1, CDlgPaneView::kPaneModePreview);
    CPVFrameWnd* cell = grid.GetCell(2);
    cell->OpenGroupChecked(QStringLiteral("G"));
    ASSERT_EQ(cell->GetMode(), kCellPolling);

    CDlgViewMgr dialog(&grid, 2, nullptr);
    dialog.Create();
    EXPECT_EQ(dialog.WindowCombo()->currentIndex(), 2);
    EXPECT_EQ(dialog.GetGroupName(), QStringLiteral("G"));
    CListCtrl* list = dialog.PollingList();
    ASSERT_EQ(list->GetItemCount(), 3);
    // Row 2 is the third member, channel 0 of vehicle 2, and its first column shows that vehicle's
    // display name.
    EXPECT_EQ(list->GetItemText(2, 0), g_VehicleBaseMgr.FindVehicleById(2)->GetDisplayName());
    // The members are fetched anew at each call, so later checks see the group as it is then.
    const auto members = [] { return g_MgrChannelGroup.FindGroup(QStringLiteral("G"))->GetMembers(); };
    const std::string ask = "ask " + Text(CLanguage::Text(16115));

    // The window polls: a change asks first; declined, nothing changes.
    m_calls.answer = false;
    list->SetSelectionMark(0);
    dialog.OnMoveDown();
    EXPECT_EQ(m_calls.lines, std::vector<std::string>({ask}));
    // Declining must leave the manager and the running cell alone, not just the list on the
    // screen.
    EXPECT_EQ(members(), std::vector<GroupChannel>({{1, 0}, {1, 1}, {2, 0}}));
    EXPECT_EQ(cell->GetMode(), kCellPolling);

    // Agreed: the polling stops, the group is reordered, and later changes ask no more.
    m_calls.answer = true;
    m_calls.lines.clear();
    // The mark is still on row 0 after the declined try. The move turns 1,0 and 1,1 round, and the
    // mark follows its entry to row 1.
    dialog.OnMoveDown();
    EXPECT_EQ(cell->GetMode(), kCellEmpty);
    EXPECT_EQ(list->GetSelectionMark(), 1);
    // Row 2 holds channel 0 of vehicle 2. Removing it and adding the first channel of vehicle 3
    // gives 1,1 then 1,0 then 3,0.
    list->SetSelectionMark(2);
    dialog.OnRemove();
    ASSERT_TRUE(shelltest::WaitTreeWhole(dialog.DevTree()));
    dialog.DevTree()->SelectItem(dialog.DevTree()->GetChildItem(g_DevCtrlMgr.FindVehicleItem(dialog.DevTree(), 3)));
    dialog.OnAdd();
    dialog.OnAdd();  // held already: nothing more
    // The question appears once for three changes, because the polling it warns about has already
    // stopped. No "stop G" is recorded: the dialog stops the cell through its grid, not through
    // the pane services.
    EXPECT_EQ(m_calls.lines, std::vector<std::string>({ask, "reorder G", "remove 2,0 G", "refresh", "add 3,0 G"}));
    const std::vector<GroupChannel> edited{{1, 1}, {1, 0}, {3, 0}};
    EXPECT_EQ(members(), edited);
    EXPECT_EQ(list->GetItemCount(), 3);

    // The change is on disk, and the window polls its edited group again when the dialog closes.
    CMgrChannelGroup reread;
    reread.SetFilePath(g_MgrChannelGroup.GetFilePath());
    reread.Load();
    EXPECT_EQ(reread.FindGroup(QStringLiteral("G"))->GetMembers(), edited);
    // Closing with IDCANCEL undoes nothing here: the edits are already saved, and the cell starts
    // again with the edited entries.
    dialog.done(IDCANCEL);
    EXPECT_EQ(cell->GetMode(), kCellPolling);
    EXPECT_EQ(cell->GetPolling()->GetEntries(), edited);
    grid.StopAllPolling();
}

TEST_F(ChannelGroupPaneTest, PollingSettingsWindowsAndPollingTime) {
    // Settings of their own, in the test's folder.
    const QString folder = m_dir.path() + QStringLiteral("/");
    // The settings object is shared, so its paths are kept and restored at the end; until then
    // changes are written to the temporary folder.
    const QString savedConfig = g_ConfigLumivoINI.GetConfigPath();
    const QString savedApp = g_ConfigLumivoINI.GetAppPath();
    g_ConfigLumivoINI.Init(folder, folder);
    g_ConfigLumivoINI.SetPolling(30);
    CDlgPaneView grid(nullptr, 1, CDlgPaneView::kPaneModePreview);
    const struct {
        int view64;
        int window;
        int entries;
        int selected;
    } cases[] = {{0, 3, 16, 3}, {0, 16, 16, -1}, {1, 40, 100, 40}};
    for (const auto& c : cases) {
        g_ConfigLumivoINI.SetView64(c.view64);
        CDlgViewMgr dialog(&grid, c.window, nullptr);
        dialog.Create();
        EXPECT_EQ(dialog.WindowCombo()->count(), c.entries) << c.window;
        EXPECT_EQ(dialog.WindowCombo()->currentIndex(), c.selected) << c.window;
        EXPECT_EQ(dialog.TimeEdit()->text(), QStringLiteral("30"));
        // No group there: the list stays empty and "<<" with a channel chosen does nothing, silently.
        ASSERT_TRUE(shelltest::WaitTreeWhole(dialog.DevTree()));
        dialog.DevTree()->SelectItem(dialog.DevTree()->GetChildItem(g_DevCtrlMgr.FindVehicleItem(dialog.DevTree(), 1)));
        dialog.OnAdd();
        EXPECT_EQ(dialog.PollingList()->GetItemCount(), 0);
        // No tip either: a window without a group is a normal state in this dialog, not a mistake
        // to report.
        EXPECT_TRUE(m_calls.lines.empty());
        dialog.done(IDCANCEL);
    }
    g_ConfigLumivoINI.SetView64(0);

    // OK keeps the polling time's range, 20 to 300 seconds.
    const struct {
        QString typed;
        bool refused;
        int stored;
    } times[] = {
        {QStringLiteral("15"), true, 30}, {QStringLiteral("301"), true, 30}, {QStringLiteral(" 45 "), false, 45}};
    // The order of the cases matters, because each starts from the time the last one left: 15 and
    // 301 are refused and keep 30, then " 45 " is trimmed and stored.
    for (const auto& t : times) {
        m_calls.lines.clear();
        CDlgViewMgr dialog(&grid, 0, nullptr);
        dialog.Create();
        dialog.TimeEdit()->setText(t.typed);
        QMetaObject::invokeMethod(&dialog, "accept");
        EXPECT_EQ(m_calls.lines, t.refused ? std::vector<std::string>({"tip " + Text(CLanguage::Text(16113))})
                                           : std::vector<std::string>{})
            << Text(t.typed);
        EXPECT_EQ(g_ConfigLumivoINI.GetPolling(), t.stored) << Text(t.typed);
        // A refused OK leaves the dialog open, so it is closed here before the next one is made.
        dialog.done(IDCANCEL);
    }
    g_ConfigLumivoINI.SetPolling(30);
    // The getters return full file names but Init takes folders, so the file names are cut off, 10
    // characters for config.ini and 7 for app.ini, keeping the slash before them. An empty path
    // means there is nothing to go back to.
    if (!savedConfig.isEmpty())
        g_ConfigLumivoINI.Init(savedConfig.chopped(static_cast<int>(strlen("config.ini"))),
                               savedApp.chopped(static_cast<int>(strlen("app.ini"))));
}

// The editor, the name entry and the polling settings show framed buttons with whole captions in both
// languages: ">>", "<<" and "Add group" read as buttons, not as labels.
TEST_F(ChannelGroupPaneTest, GroupWindowsShowFramedButtonsWithWholeCaptions) {
    shelltest::PrepareEnvironment();
    g_MgrChannelGroup.AddGroup(QStringLiteral("G"));
    g_MgrChannelGroup.AddChannel(QStringLiteral("G"), 1, 0);
    CDlgPaneView grid(nullptr, 1, CDlgPaneView::kPaneModePreview);
    grid.GetCell(0)->OpenGroupChecked(QStringLiteral("G"));
    for (const bool chinese : {false, true}) {
        // Declared before the dialogs, so they are built in the chosen language and destroyed
        // before it is switched back at the end of the round.
        std::optional<shelltest::ScopedChinese> language;
        if (chinese) language.emplace();
        CDlgPaneChannelGroupAdd editor(nullptr);
        CDlgPaneChannelAdd entry(nullptr);
        CDlgViewMgr polling(&grid, 0, nullptr);
        for (CDlgPopupBase* dialog : std::initializer_list<CDlgPopupBase*>{&editor, &entry, &polling}) {
            dialog->show();
            // The events are handled before measuring, so that the dialog has been laid out and
            // its buttons have their final sizes.
            Pump();
            const std::string name = dialog->objectName().toStdString() + (chinese ? " zh" : " en");
            // Comparing with an empty list instead of testing for emptiness makes a failure print
            // the buttons concerned.
            EXPECT_EQ(shelltest::FramelessButtons(dialog), std::vector<std::string>{}) << name;
            EXPECT_EQ(shelltest::CutTexts(dialog), std::vector<std::string>{}) << name;
            dialog->done(IDCANCEL);
        }
    }
    grid.StopGroupPolling(QStringLiteral("G"));
}

TEST_F(ChannelGroupPaneTest, ACellOffersItsPollingSettings) {
    CDlgPaneView grid(nullptr, 1, CDlgPaneView::kPaneModePreview);
    QMenu menu;
    // Cell 0 is empty here, so the entry must be offered before anything plays in the cell.
    grid.GetCell(0)->BuildContextMenu(&menu);
    bool offered = false;
    for (QAction* action : menu.actions()) offered = offered || CMenuManager::CommandOf(action) == ID_PV_POLLING_EDITOR;
    EXPECT_TRUE(offered);
}

}  // namespace
