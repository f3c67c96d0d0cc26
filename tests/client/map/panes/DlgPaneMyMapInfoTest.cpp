// The my-map pane: its lists from the model, clicks that show, hide and select objects on both maps, the
// context menu, delete against platsim on loopback (lists and tabs blocked meanwhile) and modify.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>

#include "ShellTestSupport.h"
#include "SimSession.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/XListCtrl.h"
#include "map/objects/DlgMarkerPoint.h"
#include "map/objects/MapObjectRecord.h"
#include "model/SvrVersion.h"
#include "map/panes/DlgPaneMyMapInfo.h"
#include "platform/ui/DlgItem.h"
#include "services/MenuManager.h"

using shelltest::English;
using testsupport::SimSession;
using namespace mapobjects;

namespace {

struct RecordingViews : IMyMapViews {
    explicit RecordingViews(QStringList* log) : calls(log) {}
    void RemoveObject(int32_t id, bool line) override { *calls << QStringLiteral("remove %1 %2").arg(id).arg(line); }
    void ShowObject(const model::UserMapObject& r, bool isPoint, bool mainOnly) override {
        *calls << QStringLiteral("show %1 %2 %3").arg(ReadMapObject(r).id).arg(isPoint).arg(mainOnly);
    }
    void ShowLine(const model::UserMapLine& r, bool mainOnly) override {
        *calls << QStringLiteral("line %1 %2").arg(ReadMapObject(r).id).arg(mainOnly);
    }
    void SelectObject(int32_t id, bool isPoint) override {
        *calls << QStringLiteral("select %1 %2").arg(id).arg(isPoint);
    }
    void CenterOnLine(int32_t id) override { *calls << QStringLiteral("centre %1").arg(id); }
    QStringList* calls;
};

// Builds a stored record from plain fields. The coordinates are the same for all objects, because
// the tests here tell them apart by id and name.
model::UserMapObject Object(int32_t id, int32_t type, int32_t category, const char* name) {
    MapObjectFields f;
    f.id = id;
    f.type = type;
    f.category = category;
    f.name = QString::fromUtf8(name);
    f.longitudes = QStringLiteral("113.9");
    f.latitudes = QStringLiteral("22.5");
    return WriteMapObject(f);
}

class MyMapPaneTest : public ::testing::Test {
protected:
    // The model is filled before the pane is made, because no test asks for a load afterwards: the
    // lists must have their rows once Init returns. The views also go in before Init. The ids
    // differ across points, area and line, so a logged id names one object.
    void SetUp() override {
        shelltest::PrepareEnvironment();
        g_VMgrMyMapInfomation.Clear();
        g_VMgrMyMapInfomation.PutTypeOneObject(Object(101, 1, 7, "Fire station"));
        g_VMgrMyMapInfomation.PutTypeOneObject(Object(102, 1, 11, "Park and ride"));
        g_VMgrMyMapInfomation.PutShapeObject(Object(201, 2, 2, "Yard"));
        MapLineFields line;
        line.header.id = 301;
        line.header.type = 4;
        line.header.name = QStringLiteral("Route 1");
        line.longitudes = QStringLiteral("1,2");
        line.latitudes = QStringLiteral("3,4");
        g_VMgrMyMapInfomation.PutLine(WriteMapLine(line));
        // Keeps the text of a tip and answers IDOK. The hook captures this fixture, so TearDown
        // has to take it out again.
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips << text;
            return IDOK;
        });
        m_pane = std::make_unique<CDlgPaneMyMapInfo>(nullptr);
        m_pane->SetViews(std::make_unique<RecordingViews>(&m_calls));
        m_pane->resize(240, 400);
        m_pane->show();
        m_pane->Init();
    }
    void TearDown() override {
        // The pane goes first: it owns the views that write to m_calls, and m_calls, declared
        // after m_pane, would otherwise be destroyed before it.
        m_pane.reset();
        controls::SetMsgTipHook({});
        g_VMgrMyMapInfomation.Clear();
        // The version is global, so one set by a test would carry over into the next.
        g_SvrVersion.Set(0);
    }
    // Follows the current tab: after a tab change the same call gives another list, with its own
    // rows and selection.
    CXListCtrl* List() const { return m_pane->List(m_pane->CurrentTab()); }
    void Select(int row) { List()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED); }
    // Fills a menu without showing it and returns its command ids in order; empty means there is
    // nothing to offer.
    std::vector<int> MenuEntries() {
        QMenu menu;
        m_pane->BuildContextMenu(&menu);
        return shelltest::MenuIds(&menu);
    }

    std::unique_ptr<CDlgPaneMyMapInfo> m_pane;
    QStringList m_calls;
    QStringList m_tips;
};

TEST_F(MyMapPaneTest, ListsComeFromTheModel) {
    ASSERT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(List()->GetItemText(1, 0), "Park and ride");
    EXPECT_EQ(List()->GetItemText(1, 1), English(69434));
    EXPECT_EQ(List()->GetItemId(1), 102);
    EXPECT_TRUE(List()->GetCheck(0));
    EXPECT_EQ(m_pane->ObjectType(), 1);
    // The type expected here is the pane's own number for the tab, not the one in the record: Yard
    // is stored with type 2 but its tab gives 3, and Route 1 is stored with 4 but its tab gives 9.
    const struct {
        int tab, count, type;
        const char* name;
    } tabs[] = {{CDlgPaneMyMapInfo::kTabAreas, 1, 3, "Yard"}, {CDlgPaneMyMapInfo::kTabLines, 1, 9, "Route 1"}};
    for (const auto& t : tabs) {
        QMetaObject::invokeMethod(m_pane->TabButton(t.tab), "click");
        EXPECT_EQ(m_pane->CurrentTab(), t.tab);
        EXPECT_EQ(m_pane->ObjectType(), t.type);
        EXPECT_TRUE(m_pane->List(t.tab)->isVisibleTo(m_pane.get()));
        EXPECT_FALSE(m_pane->List(CDlgPaneMyMapInfo::kTabPoints)->isVisibleTo(m_pane.get()));
        EXPECT_TRUE(m_pane->TabButton(t.tab)->m_bPressedLook);
        ASSERT_EQ(List()->GetItemCount(), t.count);
        EXPECT_EQ(List()->GetItemText(0, 0), t.name);
    }
    // The list takes what the tab row leaves of the 240 by 400 pane: it starts at y = 31, and 400
    // - 31 = 369.
    EXPECT_EQ(List()->geometry(), QRect(0, 31, 240, 369));
}

// The first column flips what the maps show (both maps), a checked row is then selected on the main map;
// other columns only select. Lines are centred instead.
TEST_F(MyMapPaneTest, ClicksShowHideAndSelect) {
    m_pane->OnRowClicked(0, 0, false);
    EXPECT_TRUE(m_calls.isEmpty());  // nothing selected: nothing happens
    Select(0);
    // The last argument says whether the click hit the check box itself. With false the pane flips
    // the check: row 0 starts checked, so it ends unchecked and the object is removed.
    m_pane->OnRowClicked(0, 0, false);
    EXPECT_EQ(m_calls, QStringList{"remove 101 0"});
    EXPECT_FALSE(List()->GetCheck(0));
    m_calls.clear();
    // The list flipped a hit check box itself: it is not flipped again.
    List()->SetCheck(0, TRUE);
    m_pane->OnRowClicked(0, 0, true);
    // "show 101 1 0" is a point with mainOnly off, so it is meant for both maps; the select
    // follows the show.
    EXPECT_EQ(m_calls, (QStringList{"show 101 1 0", "select 101 1"}));
    m_calls.clear();
    m_pane->OnRowClicked(0, 1, false);
    EXPECT_EQ(m_calls, QStringList{"select 101 1"});
    EXPECT_TRUE(List()->GetCheck(0));

    m_pane->PressTab(CDlgPaneMyMapInfo::kTabLines);
    Select(0);
    m_calls.clear();
    // Column 1 centres the line and leaves its check alone, so the next click in column 0 still
    // finds it checked and removes it. An unchecked line is not centred.
    m_pane->OnRowClicked(0, 1, false);
    m_pane->OnRowClicked(0, 0, false);
    EXPECT_EQ(m_calls, (QStringList{"centre 301", "remove 301 1"}));
}

TEST_F(MyMapPaneTest, ContextMenuOffersModifyOnlyWithServerVersionTwo) {
    EXPECT_TRUE(MenuEntries().empty());
    Select(0);
    g_SvrVersion.Set(1);
    EXPECT_EQ(MenuEntries(), std::vector<int>{CDlgPaneMyMapInfo::kCmdDelete});
    g_SvrVersion.Set(2);
    EXPECT_EQ(MenuEntries(), (std::vector<int>{CDlgPaneMyMapInfo::kCmdDelete, CDlgPaneMyMapInfo::kCmdModify}));
    // The area list is now the current one and has no selected row, so the menu is empty even with
    // version 2.
    m_pane->PressTab(CDlgPaneMyMapInfo::kTabAreas);
    EXPECT_TRUE(MenuEntries().empty());
}

// An object that left the model is not edited: the lists are loaded again.
TEST_F(MyMapPaneTest, ModifyingAGoneObjectReloadsTheLists) {
    int runs = 0;
    // The runner takes the place of showing the editor. The comma expression counts the run and
    // returns IDCANCEL.
    m_pane->SetEditorRunner([&runs](CDlgMarkerPoint&) { return ++runs, IDCANCEL; });
    Select(1);
    // Taken out behind the pane's back: row 1 is still listed and selected when the command
    // arrives.
    g_VMgrMyMapInfomation.RemoveTypeOneObject(102);
    m_pane->OnMenuCommand(CDlgPaneMyMapInfo::kCmdModify);
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(List()->GetItemCount(), 1);
    EXPECT_EQ(List()->GetItemId(0), 101);
    // A present one opens with its texts; while it is open the lists and tabs are blocked.
    Select(0);
    // Runs inside OnMenuCommand, so the blocked state can be checked while the editor counts as
    // open. Create comes first, as the editor's items are looked up right after it.
    m_pane->SetEditorRunner([this, &runs](CDlgMarkerPoint& editor) {
        editor.Create();
        EXPECT_EQ(qobject_cast<QLineEdit*>(platform::ui::GetDlgItem(&editor, 1002))->text(), "Fire station");
        EXPECT_FALSE(List()->isEnabled());
        EXPECT_FALSE(m_pane->TabButton(CDlgPaneMyMapInfo::kTabLines)->isEnabled());
        return ++runs, IDCANCEL;
    });
    m_pane->OnMenuCommand(CDlgPaneMyMapInfo::kCmdModify);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(List()->isEnabled());
    EXPECT_TRUE(m_calls.isEmpty());
}

class MyMapPaneSimTest : public MyMapPaneTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as it prepares the environment. If the session does not
        // start, the fatal assertion keeps the test body from running.
        MyMapPaneTest::SetUp();
        ASSERT_TRUE(m_session.Start());
        g_SvrVersion.Set(2);
    }
    SimSession m_session;
};

// Delete: platsim removes the object and answers; its row goes, both maps drop it, the model forgets it.
TEST_F(MyMapPaneSimTest, DeleteRemovesTheObjectEverywhere) {
    m_pane->PressTab(CDlgPaneMyMapInfo::kTabAreas);
    Select(0);
    // Returns before platsim has answered, so the blocked list and tabs can be seen here; the
    // results are checked only after the tip has come.
    m_pane->OnMenuCommand(CDlgPaneMyMapInfo::kCmdDelete);
    EXPECT_FALSE(List()->isEnabled());
    EXPECT_FALSE(m_pane->TabButton(CDlgPaneMyMapInfo::kTabPoints)->isEnabled());
    ASSERT_TRUE(SimSession::WaitFor([this] { return !m_tips.isEmpty(); }));
    EXPECT_EQ(m_tips, QStringList{English(10031)});
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(m_calls, QStringList{"remove 201 0"});
    model::UserMapObject gone{};
    EXPECT_FALSE(g_VMgrMyMapInfomation.FindShapeObject(201, gone));
    EXPECT_TRUE(List()->isEnabled());
    for (const auto& record : m_session.Sim().MapTables().Objects()) EXPECT_NE(ReadMapObject(record).id, 201);
}

TEST_F(MyMapPaneSimTest, RefusedDeleteChangesNothing) {
    // Queued before the command is sent, so that platsim answers it with result 5.
    m_session.Sim().Commands().Queue(6, 23, platsim::CCommandResponder::Answer::WithResult(5));
    Select(0);
    m_pane->OnMenuCommand(CDlgPaneMyMapInfo::kCmdDelete);
    ASSERT_TRUE(SimSession::WaitFor([this] { return !m_tips.isEmpty(); }));
    EXPECT_EQ(m_tips, QStringList{English(10525) + English(10531)});
    EXPECT_EQ(List()->GetItemCount(), 2);
    EXPECT_TRUE(m_calls.isEmpty());
    // A refusal must lift the block too, or the pane would stay unusable after it.
    EXPECT_TRUE(List()->isEnabled());
}

// Modify: the edited object goes to platsim; the row and the model take it, the main map draws it.
TEST_F(MyMapPaneSimTest, ModifiedObjectUpdatesRowModelAndMainMap) {
    Select(0);
    // Plays the user: changes the name, presses OK and waits for the editor to close. Its result
    // stays 0 until then, because the answer comes over the connection after the click has
    // returned.
    m_pane->SetEditorRunner([](CDlgMarkerPoint& editor) {
        editor.Create();
        qobject_cast<QLineEdit*>(platform::ui::GetDlgItem(&editor, 1002))->setText("Fire station East");
        QMetaObject::invokeMethod(platform::ui::GetDlgItem(&editor, IDOK), "click");
        SimSession::WaitFor([&editor] { return editor.result() != 0; });
        return editor.result();
    });
    m_pane->OnMenuCommand(CDlgPaneMyMapInfo::kCmdModify);
    EXPECT_EQ(List()->GetItemText(0, 0), "Fire station East");
    // The id is read back from the row rather than taken to be 101, and the model and the map call
    // are then checked against it.
    const int32_t id = List()->GetItemId(0);
    model::UserMapObject kept{};
    ASSERT_TRUE(g_VMgrMyMapInfomation.FindTypeOneObject(id, kept));
    EXPECT_EQ(ReadMapObject(kept).name, "Fire station East");
    // The last 1 is mainOnly: a modified object is drawn on the main map alone, unlike one shown
    // by its check box.
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("show %1 1 1").arg(id)});
}

}  // namespace
