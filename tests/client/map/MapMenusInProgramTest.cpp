// The main map's menus in a logged-in main window, as the map library reports their clicks: an alarm marker's
// four entries (dispatch at the alarm, the resources around it, its pictures, picked vehicles dispatched with
// the alarm's id) and a GPS terminal's dispatch reach their windows; a click for a vehicle or marker that left
// the map meanwhile does nothing; the device tree's "track on the map" draws the clicked vehicle's live track.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "FleetTestSupport.h"
#include "MapCallsRecorder.h"
#include "ModelTestSupport.h"
#include "MainWindowTestSupport.h"
#include "ShellTestSupport.h"
#include "alarm/picture/DlgAlarmPic.h"
#include "command/messaging/DlgSendCMD.h"
#include "command/messaging/MessagingWindows.h"
#include "common/ShellMessages.h"
#include "controls/DGTreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "devtree/pickers/DlgDevList.h"
#include "foundation/LayoutMgr.h"
#include "frame/DlgMain.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "map/search/DlgResSearch.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "map/panes/DlgPaneMapManager.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"
#include "services/MenuManager.h"

using fleettest::FleetTest;
using fleettest::WaitFor;

namespace {

// Alarm marker menu entries.
enum { kDispatchHere, kResources, kPictures, kDispatchPicked };
// The state image of a ticked tree item.
constexpr UINT kTicked = 3 << 12;

class MapMenusTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        g_LayoutMgr.SetPage(1, 0);
        platsim::CFleet fleet = fleettest::SmallFleet();
        // GPS terminals (type 2, kind 2): two online (one near the alarm, one far away), one offline.
        fleet.vehicles.push_back({"GPS-1", "Patrol 1", 1, {{"G1", 2, {}, 2}}});
        fleet.vehicles.push_back({"GPS-2", "Patrol 2", 1, {{"G2", 2, {}, 2}}});
        // A JT/T 808 terminal (kind 6): on this version-2 server its device id is GPS-3's vehicle id.
        fleet.vehicles.push_back({"808-1", "Taxi 1", 1, {{"T1", 1, {"CH1", "CH2"}, 6}}});
        fleet.vehicles.push_back({"GPS-3", "Patrol 3", 1, {{"G3", 2, {}, 2}}});
        fleettest::LoadFleet(fleet, 2);
        Place("GPS-1", "G1", 113251000, 22540000, true);
        Place("GPS-2", "G2", 114500000, 22900000, true);
        Place("GPS-3", "G3", 113250000, 22540000, false);
        Place("808-1", "T1", 114100000, 22600000, true);
        m_main = std::make_unique<CKestovaDlg>(&m_host);
        ASSERT_TRUE(m_main->OnInitDialog());
        m_main->SetLoginEvent(1);
        ASSERT_EQ(m_main->OnLoginAnswered(), 1);
        // The tree's vehicles come in slices.
        ASSERT_TRUE(fleettest::WaitFor([this] { return !m_main->GetPaneDev()->IsTreeLoading(); }, 120000));
        ASSERT_TRUE(Map()->InitMap());
        // The track replay pane makes a map of its own later and registers its callbacks too.
        m_mainMenuCallback = m_map.clickMenu;
        m_mainMenuUser = m_map.clickMenuUser;
        SendMessage(platform::ui::HwndOf(m_main->GetPaneEvent()), WM_EVENTPANE_START, 0, 0);
        m_map.Take();
    }
    void TearDown() override {
        messaging::DestroyMessagingWindows();
        m_main.reset();
        FleetTest::TearDown();
    }
    static void Place(const char* vehicle, const char* device, int32_t lon, int32_t lat, bool online) {
        const auto status = modeltest::MakeStatus(device, modeltest::Packed(2026, 5, 4, 8), lon, lat);
        g_VMgrDevice.FindDeviceByIdno(device)->UpdateStatus(status, false);
        g_VehicleBaseMgr.FindVehicleByIdno(vehicle)->UpdateStatus(status, false);
        g_VehicleBaseMgr.FindVehicleByIdno(vehicle)->SetOnline(online ? 1 : 0);
    }
    static int VehicleId(const char* idno) { return g_VehicleBaseMgr.FindVehicleByIdno(idno)->GetId(); }
    CDlgPaneMap* Map() const { return m_main->GetPaneMap(); }
    // An alarm of the bus at 113.25, 22.54 into the event pane; the key of the marker it put on the map.
    void* AddAlarm(int16_t type, const char* key) {
        model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(type);
        record.SetDevIdno("D20001");
        record.SetText(model::alarm::kAlarmKey, model::alarm::kAlarmKeySize, key);
        model::GpsRecord gps;
        gps.status1 = 1;
        gps.longitude = 113250000;
        gps.latitude = 22540000;
        record.SetGps(gps);
        const std::vector<intptr_t> before = Map()->AlarmMarkers();
        m_main->GetPaneEvent()->AddEventRecord(record);
        // The markers are listed by address, not by age: the new one is the one not listed before.
        for (intptr_t marker : Map()->AlarmMarkers())
            if (std::find(before.begin(), before.end(), marker) == before.end()) return reinterpret_cast<void*>(marker);
        return nullptr;
    }
    void FireClickMenu(void* key, int menu) { m_mainMenuCallback(key, menu, 0, m_mainMenuUser); }
    // The map reports the click; the events run until the effect is there (or, without one, for a while).
    void Click(void* key, int menu, const std::function<bool()>& effect = {}) {
        FireClickMenu(key, menu);
        WaitFor(
            effect ? effect : [] { return false; }, effect ? 10000 : 300);
    }
    // The device tree's menu of the vehicle: the entry of the command, chosen as the operator chooses it; its
    // caption comes back (empty when the menu lacks it).
    QString ChooseTreeEntry(const char* idno, int command) {
        CDlgPaneDev* tree = m_main->GetPaneDev();
        const HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(tree->GetTree(), VehicleId(idno));
        if (item == nullptr) return {};
        tree->GetTree()->SelectItem(item);
        QMenu menu;
        tree->BuildContextMenu(&menu);
        for (QAction* action : menu.findChildren<QAction*>()) {
            if (CMenuManager::CommandOf(action) != command) continue;
            const QString caption = action->text();
            tree->OnMenuCommand(CMenuManager::CommandOf(action));
            return caption;
        }
        return {};
    }
    static CDlgSendCMD& Dispatch() { return messaging::DispatchWindow(); }
    static std::vector<int32_t> DispatchTargets() {
        std::vector<int32_t> ids;
        for (const CDispatchRun::Row& row : Dispatch().Run().Rows()) ids.push_back(row.vehicleId);
        return ids;
    }

    CMapCallsRecorder m_map;
    mappane::MapClickMenuCB m_mainMenuCallback = nullptr;
    void* m_mainMenuUser = nullptr;
    shelltest::ScopedServices m_services;
    shelltest::ScopedFolders m_folders;
    shelltest::RecordingHost m_host;
    std::unique_ptr<CKestovaDlg> m_main;
};

}  // namespace

TEST_F(MapMenusTest, AlarmMarkersAreDrawnAsAlarmsAndOfferTheirMenu) {
    void* pictures = AddAlarm(38, "P38");
    ASSERT_NE(pictures, nullptr);
    void* area = AddAlarm(35, "A35");
    ASSERT_NE(area, nullptr);
    const QStringList menus = m_map.Named("setVehiMenu");
    const auto entries = [&menus](void* key) {
        QStringList numbers;
        for (const QString& call : menus)
            if (call.section(u' ', 1, 1) == QString::number(reinterpret_cast<quintptr>(key), 16))
                numbers << call.section(u' ', 2, 2);
        return numbers;
    };
    EXPECT_EQ(entries(pictures), QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(entries(area), QStringList({"0", "1", "3"}));
    // The map draws state icon 8 as an alarm.
    const QStringList updates = m_map.Named("updateVehicle");
    ASSERT_EQ(updates.size(), 2);
    for (const QString& update : updates) EXPECT_EQ(update.section(u' ', 5, 5), "8") << update.toStdString();
}

TEST_F(MapMenusTest, AlarmMarkerMenuOpensItsWindows) {
    void* marker = AddAlarm(38, "P38");
    ASSERT_NE(marker, nullptr);
    CDlgPaneMapManager* manager = m_main->GetDlgMain()->GetMapManager();

    // The resources around the alarm: the panel comes up centred on it and lists the near militia.
    Click(marker, kResources, [manager] { return manager->IsPanelShown(); });
    ASSERT_NE(manager->GetResSearch(), nullptr);
    EXPECT_TRUE(manager->IsPanelShown());
    EXPECT_EQ(manager->GetResSearch()->Longitude(), "113.250000");
    EXPECT_EQ(manager->GetResSearch()->Edit(CDlgResSearch::kIdMilitiaCount)->text(), "1");

    // Its pictures.
    EXPECT_FALSE(m_main->GetAlarmPicDlg()->isVisible());
    Click(marker, kPictures, [this] { return m_main->GetAlarmPicDlg()->isVisible(); });
    EXPECT_TRUE(m_main->GetAlarmPicDlg()->isVisible());

    // Dispatch at the alarm: every online GPS terminal, the alarm's position as it stands.
    Click(marker, kDispatchHere, [] { return Dispatch().isVisible(); });
    EXPECT_TRUE(Dispatch().isVisible());
    EXPECT_EQ(DispatchTargets(), (std::vector<int32_t>{VehicleId("GPS-1"), VehicleId("GPS-2")}));
    EXPECT_EQ(Dispatch().Run().Longitude(), 113250000);
    EXPECT_EQ(Dispatch().Run().Latitude(), 22540000);
    // While the window is open a second request changes nothing.
    Dispatch().Run().SetTargets({});
    Click(marker, kDispatchHere);
    EXPECT_TRUE(DispatchTargets().empty());
    static_cast<QDialog&>(Dispatch()).reject();

    // Picked vehicles: the whole fleet ticked, only the online GPS terminals are sent the alarm's id.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        auto* picker = qobject_cast<CDlgDevList*>(QApplication::activeModalWidget());
        if (picker == nullptr) return;
        answer.stop();
        CDGTreeCtrl* tree = picker->Tree();
        tree->SetCheckState(tree->GetRootItem(), kTicked, TVIS_STATEIMAGEMASK, TRUE);
        static_cast<QDialog*>(picker)->accept();
    });
    answer.start(10);
    Click(marker, kDispatchPicked, [] { return Dispatch().isVisible(); });
    EXPECT_TRUE(Dispatch().isVisible());
    EXPECT_EQ(DispatchTargets(), (std::vector<int32_t>{VehicleId("GPS-1"), VehicleId("GPS-2")}));
    EXPECT_TRUE(Dispatch().Run().UsesGivenId());
    EXPECT_EQ(Dispatch().Run().GivenId(), "P38");
}

// On the video page the map is a side pane the resource panel fills: the panel's own close button brings the map
// back (the map's toolbar button went with the map). On the map page the toolbar's button does it.
TEST_F(MapMenusTest, OnTheVideoPageTheResourcePanelClosesBackToTheMap) {
    void* marker = AddAlarm(38, "P38");
    ASSERT_NE(marker, nullptr);
    CDlgPaneMapManager* manager = m_main->GetDlgMain()->GetMapManager();
    g_LayoutMgr.SetPage(2, 0);
    Click(marker, kResources, [manager] { return manager->IsPanelShown(); });
    ASSERT_NE(manager->GetResSearch(), nullptr);
    EXPECT_TRUE(Map()->isHidden());
    auto* close =
        qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(manager->GetResSearch(), CDlgResSearch::kIdClose));
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->isHidden());
    EXPECT_EQ(close->text(), shelltest::English(39713));
    close->click();
    EXPECT_FALSE(manager->IsPanelShown());
    EXPECT_FALSE(Map()->isHidden());
    EXPECT_TRUE(manager->GetResSearch()->isHidden());

    g_LayoutMgr.SetPage(1, 0);
    Click(marker, kResources, [manager] { return manager->IsPanelShown(); });
    EXPECT_FALSE(Map()->isHidden());
    EXPECT_TRUE(close->isHidden());
}

TEST_F(MapMenusTest, AGpsTerminalOffersOnlyTheDispatchAtItself) {
    MapVehicleEntry* gps = nullptr;
    ASSERT_EQ(Map()->AddVehicle(&gps, *g_VehicleBaseMgr.FindVehicleByIdno("GPS-1"), 0), 1);
    const QStringList menus = m_map.Named("setVehiMenu");
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0].section(u' ', 2), "0 " + shelltest::English(69507) + " 0");
    EXPECT_TRUE(m_map.Named("setVehiPopMenuName").isEmpty());

    Click(gps, CMenuManager::kMapMenuDispatch, [] { return Dispatch().isVisible(); });
    EXPECT_TRUE(Dispatch().isVisible());
    EXPECT_EQ(DispatchTargets(), (std::vector<int32_t>{VehicleId("GPS-1")}));
    EXPECT_EQ(Dispatch().Run().Longitude(), 113251000);
    EXPECT_FALSE(Dispatch().Run().UsesGivenId());
    Map()->RemoveVehicle(gps);
}

// The map may report a click after the vehicle or marker left it (a device-list reload, an alarm row deleted):
// nothing runs, nothing reads the freed key.
TEST_F(MapMenusTest, AClickForAKeyThatLeftTheMapDoesNothing) {
    MapVehicleEntry* gps = nullptr;
    ASSERT_EQ(Map()->AddVehicle(&gps, *g_VehicleBaseMgr.FindVehicleByIdno("GPS-1"), 0), 1);
    void* key = gps->mapKey;
    FireClickMenu(key, CMenuManager::kMapMenuDispatch);
    Map()->RemoveVehicle(gps);
    WaitFor([] { return false; }, 300);

    void* marker = AddAlarm(38, "P38");
    ASSERT_NE(marker, nullptr);
    FireClickMenu(marker, kDispatchHere);
    m_main->GetPaneEvent()->ClearAlarmRows();
    WaitFor([] { return false; }, 300);
    EXPECT_FALSE(Dispatch().isVisible());
}

// "Track on the map" in the device tree's menu of a JT/T 808 terminal follows the clicked vehicle: the track
// starts at its own position and grows as it moves, the caption turns to "stop", and stopping removes it. The
// version-2 server numbers devices apart from vehicles (the terminal's device id is another vehicle's id).
TEST_F(MapMenusTest, TrackingFromTheTreeFollowsTheClickedVehicle) {
    const int taxi = VehicleId("808-1");
    ASSERT_EQ(g_VehicleBaseMgr.FindVehicleById(taxi)->GetMainDevId(), VehicleId("GPS-3"));
    EXPECT_EQ(ChooseTreeEntry("808-1", 33113), shelltest::English(83038));
    ASSERT_EQ(Map()->LiveTracks().size(), 1u);
    EXPECT_EQ(Map()->LiveTracks()[0].vehicleId, taxi);
    void* track = Map()->LiveTracks()[0].track;
    EXPECT_EQ(m_map.trackPoints[track], QStringList({"114.100000,22.600000"}));

    // The taxi moves on the map: its track grows.
    MapVehicleEntry* entry = nullptr;
    ASSERT_EQ(Map()->AddVehicle(&entry, *g_VehicleBaseMgr.FindVehicleById(taxi), 0), 1);
    Place("808-1", "T1", 114200000, 22700000, true);
    Map()->UpdateVehicleFromModel(entry);
    EXPECT_EQ(m_map.trackPoints[track], QStringList({"114.100000,22.600000", "114.200000,22.700000"}));

    // The menu offers to stop, and stopping removes the track from the map.
    m_map.Take();
    EXPECT_EQ(ChooseTreeEntry("808-1", 33113), shelltest::English(83039));
    EXPECT_TRUE(Map()->LiveTracks().empty());
    EXPECT_EQ(m_map.Named("tkDeleteTrack").size(), 1);
    EXPECT_EQ(ChooseTreeEntry("808-1", 33113), shelltest::English(83038));
    Map()->RemoveVehicle(entry);
}
