// The shield dialog (254) and page (410) against platsim: what they send, what the client keeps on the
// server's answer, and an alarm of a type shielded in the dialog no longer reaching the alarm list.

#include <gtest/gtest.h>

#include <set>

#include <QDir>
#include <QFile>

#include "FleetTestSupport.h"
#include "LinkaraSession.h"
#include "ShellTestSupport.h"
#include "alarm/dispatch/AlarmDispatch.h"
#include "alarm/link/AlarmShieldTree.h"
#include "alarm/link/DlgAlarmShiledSet.h"
#include "alarm/link/DlgAlarmShiledSetnew.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/MutiTreeCtrl.h"
#include "foundation/ConfigLumivoINI.h"
#include "model/AlarmRecord.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"

namespace {

using alarmlink::CAlarmShieldTree;

// Only the alarm list matters here; everything else the dispatch may show is dropped.
class ListingHost : public IAlarmDispatchHost, public IAlarmListSink {
public:
    // One object is both host and sink, so a row ends up in listed whichever of the three Add
    // calls the dispatch picks.
    IAlarmListSink* AlarmList() override { return this; }
    void AddAlarmRow(model::VehiAlarmRecord record) override { listed.push_back(record.AlarmType()); }
    bool AddExtendedAlarmRow(model::VehiAlarmRecord record) override {
        listed.push_back(record.AlarmType());
        return true;
    }
    bool AddSpecialAlarmRow(model::VehiAlarmRecord record) override {
        listed.push_back(record.AlarmType());
        return true;
    }
    void ApplyVehicleStatus(const CDevBase&, const model::VehiAlarmRecord&) override {}
    void RefreshRunningDevice(const CDevBase&, bool) override {}
    void ShowTalkbackRequestTip(const CDevBase&, const model::VehiAlarmRecord&) override {}
    void DispatchToPreview(const CDevBase&, const model::VehiAlarmRecord&) override {}
    void ShowVehicleText(const CDevBase&, const model::VehiAlarmRecord&) override {}
    void ShowJt808Page(const model::VehiAlarmRecord&) override {}
    void OnVehicleInfoRecord(std::span<const uint8_t>) override {}
    void OpenLinkedChannel(const CVehicleBase&, const CDevBase&, const model::VehiAlarmRecord&, int,
                           const LinkageItem&) override {}
    void PlaySound(const QString&, int) override {}
    void CloseSound() override {}
    void MonitorVehicle(const CVehicleBase&) override {}
    void UpdateMonitorVehicle(const CVehicleBase&) override {}
    void StartLinkageRecord(int, int, int) override {}
    void StopLinkageRecord(int, int) override {}
    void ShowAlarmPicture(const model::VehiAlarmRecord&) override {}
    void ShowMsgTip(const QString&) override {}

    std::vector<int> listed;
};

model::VehiAlarmRecord AlarmOf(const char* devIdno, int16_t type) {
    model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(type);
    record.SetDevIdno(devIdno);
    return record;
}

// Fixture that answers each message tip with IDOK and keeps its text, so no test waits for a click
// and the tests can compare what the operator was told. The shield sets are global, so they are
// reset before and after each test.
class ShieldWindowsTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        controls::SetMsgTipHook([this](int, const QString& text) {
            tips << text;
            return IDOK;
        });
        g_VMgrDeviceUserAlarmShield.Reset();
    }
    void TearDown() override {
        // The hook holds this, so it must be gone before the fixture is; a later tip would write
        // into a destroyed object.
        controls::SetMsgTipHook({});
        g_VMgrDeviceUserAlarmShield.Reset();
        FleetTest::TearDown();
    }

    QStringList tips;
    shelltest::ScopedFolders folders;
    // Declared after folders, so it is built after them and destroyed before them.
    shelltest::ScopedConfig config;
};

// Keeps the commas of a list inside parentheses; a bare braced set would be split into several
// arguments by the EXPECT_EQ macro.
std::set<int> Set(std::initializer_list<int> types) {
    return std::set<int>(types);
}

}  // namespace

TEST_F(ShieldWindowsTest, DialogSendsTheTickedTypesKeepsThemOnSuccessAndTheTypeStopsListing) {
    fleettest::LoadFleet(fleettest::SmallFleet());
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    CLinkaraSession session(sim);
    ASSERT_TRUE(session.LoggedIn());

    ListingHost host;
    CAlarmDispatch dispatch(host);
    dispatch.SetLoggedIn(true);
    // The same alarm is sent before anything is shielded, to show that it does reach the list;
    // without this the missing row further down would prove nothing.
    dispatch.OnAlarmRecord(AlarmOf("D20001", 10));
    ASSERT_EQ(host.listed, std::vector<int>{10});

    CDlgAlarmShiledSet dialog(nullptr);
    dialog.Create();
    CAlarmShieldTree& tree = dialog.ShieldTree();
    tree.SetTicked(tree.GroupOfText(30036), true);
    for (int text : {30042, 30041, 31012}) EXPECT_TRUE(tree.Tree()->IsItemChecked(tree.ItemOfText(text)));
    dialog.OkButton()->click();
    // The click only sends the set. The answer arrives later through the event loop, and until
    // then the disabled button keeps the operator from sending again.
    EXPECT_TRUE(dialog.IsPending());
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    ASSERT_TRUE(fleettest::WaitFor([&] { return !dialog.IsPending(); }));
    EXPECT_EQ(sim.Commands().Count(6, 1), 1);
    // The store compares as a set, without order, while the settings text below keeps the order in
    // which the tree gave the types.
    EXPECT_EQ(g_VMgrDeviceUserAlarmShield.OperatorShield(), Set({39, 40, 10, 60}));
    EXPECT_EQ(g_ConfigLumivoINI.GetAlarmShield(), QStringLiteral("39,40,10,60"));
    EXPECT_EQ(tips, QStringList{shelltest::English(69001)});
    EXPECT_EQ(dialog.result(), IDOK);

    dispatch.OnAlarmRecord(AlarmOf("D20001", 10));
    EXPECT_EQ(host.listed, std::vector<int>{10});  // the second one is not listed

    // A refusal keeps the set and the dialog open.
    tips.clear();
    // Has to be queued before the click, so that the next 6/1 command is answered with result 1
    // instead of success.
    sim.Commands().Queue(6, 1, platsim::CCommandResponder::Answer::WithResult(1));
    CDlgAlarmShiledSet second(nullptr);
    second.Create();
    // A new dialog takes its ticks from the stored set, so the first dialog's choice shows here.
    EXPECT_TRUE(second.ShieldTree().Tree()->IsItemChecked(second.ShieldTree().ItemOfText(31012)));
    second.ShieldTree().SetTicked(second.ShieldTree().GroupOfText(30036), false);
    second.OkButton()->click();
    ASSERT_TRUE(fleettest::WaitFor([&] { return !second.IsPending(); }));
    EXPECT_EQ(tips, QStringList{shelltest::English(69002)});
    // The emptied group was sent but refused, so the four types from the first dialog are still in
    // force.
    EXPECT_EQ(g_VMgrDeviceUserAlarmShield.OperatorShield(), Set({39, 40, 10, 60}));
    EXPECT_TRUE(second.OkButton()->isEnabled());
    EXPECT_NE(second.result(), IDOK);
}

TEST_F(ShieldWindowsTest, DialogReportsAnUnwritableSettingsFileButKeepsTheServersSet) {
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    CLinkaraSession session(sim);
    ASSERT_TRUE(session.LoggedIn());
    CDlgAlarmShiledSet dialog(nullptr);
    dialog.Create();
    dialog.ShieldTree().SetTicked(dialog.ShieldTree().GroupOfText(62005), true);
    // A folder stands where the settings file belongs: the list cannot be stored.
    QFile::remove(g_ConfigLumivoINI.GetAppPath());
    // The file had to be removed first, since mkpath cannot make a folder where a file of that
    // name stands.
    ASSERT_TRUE(QDir().mkpath(g_ConfigLumivoINI.GetAppPath()));
    dialog.OkButton()->click();
    ASSERT_TRUE(fleettest::WaitFor([&] { return !dialog.IsPending(); }));
    // Group 62005 stands for types 17 and 67. The server accepted them, so they hold in memory
    // although the write failed; only the tip differs, and the dialog still ends with IDOK.
    EXPECT_EQ(g_VMgrDeviceUserAlarmShield.OperatorShield(), Set({17, 67}));
    EXPECT_EQ(tips, QStringList{shelltest::English(69010)});
    EXPECT_EQ(dialog.result(), IDOK);
}

TEST_F(ShieldWindowsTest, PageTicksAgainOnRefreshAndReplacesThePerUserSetOnSuccess) {
    g_VMgrDeviceUserAlarmShield.SetOperatorShield({15});
    g_VMgrDeviceUserAlarmShield.LoadClientShieldText(QStringLiteral("40"));  // the client-wide set alone
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    CLinkaraSession session(sim);
    ASSERT_TRUE(session.LoggedIn());
    QWidget parent;
    CDlgAlarmShiledSetnew page;
    page.Create(&parent);
    CAlarmShieldTree& tree = page.ShieldTree();
    // The page ticks what either set shields: item 31024 is type 15 from the operator's set, 30041
    // is type 40 from the client-wide one. Item 62003 is type 17, which is in neither yet.
    EXPECT_TRUE(tree.Tree()->IsItemChecked(tree.ItemOfText(31024)));
    EXPECT_TRUE(tree.Tree()->IsItemChecked(tree.ItemOfText(30041)));
    EXPECT_FALSE(tree.Tree()->IsItemChecked(tree.ItemOfText(62003)));

    // Newly shielded items get their tick; a tick the set no longer backs stays.
    tree.SetTicked(tree.ItemOfText(62004), true);
    // Replaces {15} as a whole: type 17 is new, and type 15 is no longer backed by the set.
    g_VMgrDeviceUserAlarmShield.SetOperatorShield({17});
    PostMessage(platform::ui::HwndOf(&page), WM_SHIELD_REFRESH, 0, 0);
    // The message was posted, not sent, so it needs the event loop to run. The condition is never
    // true, which makes this a plain wait of 50 ms whose result says nothing.
    fleettest::WaitFor([] { return false; }, 50);
    EXPECT_TRUE(tree.Tree()->IsItemChecked(tree.ItemOfText(62003)));
    EXPECT_TRUE(tree.Tree()->IsItemChecked(tree.ItemOfText(62004)));
    EXPECT_TRUE(tree.Tree()->IsItemChecked(tree.ItemOfText(31024)));

    // Sending without the client-wide type takes it out of the per-user set only.
    tree.SetTicked(tree.ItemOfText(30041), false);
    page.OnOK();
    ASSERT_TRUE(page.IsPending());
    ASSERT_TRUE(fleettest::WaitFor([&] { return !page.IsPending(); }));
    EXPECT_EQ(tips, QStringList{shelltest::English(69001)});
    // The set follows the ticks and not the store's earlier {17}: 31024 gives 15, 62003 gives 17
    // and 62004 gives 67. Type 15 is back because the refresh left its tick alone.
    EXPECT_EQ(g_VMgrDeviceUserAlarmShield.OperatorShield(), Set({15, 17, 67}));
    // Type 40 is gone from the operator's set but still shielded, because the client-wide set is
    // asked too.
    EXPECT_TRUE(g_VMgrDeviceUserAlarmShield.IsShielded(40));
    // The page stays in use after a success, so its button has to be ready for the next send.
    EXPECT_TRUE(page.OkButton()->isEnabled());
}
