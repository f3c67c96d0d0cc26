// The map area manager: its map pane and the resource panel laid out by the main window's page, and the dispatch
// at an alarm marker over a fleet of GPS terminals.

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

#include "FleetTestSupport.h"
#include "MarkerMapStub.h"
#include "ShellTestSupport.h"
#include "alarm/marker/AlarmMarkerManager.h"
#include "foundation/LayoutMgr.h"
#include "map/DlgPaneMap.h"
#include "map/MapMessages.h"
#include "map/search/DlgResSearch.h"
#include "map/panes/DlgPaneMapManager.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"
#include "map/MapPaneHost.h"
#include "model/AlarmRecord.h"
#include "services/DispatchWindowHost.h"

namespace {

TEST(DlgPaneMapManagerTest, PanelAndMapFollowThePage) {
    shelltest::PrepareEnvironment();
    const int savedPage = g_LayoutMgr.GetPage();
    CDlgPaneMapManager manager(nullptr);
    manager.resize(1000, 600);
    manager.show();
    CDlgPaneMap* map = manager.GetPaneMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->PaneKind(), CDlgPaneMap::kPaneMain);
    EXPECT_EQ(map->geometry(), QRect(0, 0, 1000, 600));
    EXPECT_EQ(manager.GetResSearch(), nullptr);

    const struct {
        int page;
        QRect map;
        bool mapShown;
        QRect panel;
    } pages[] = {{1, {0, 0, 717, 600}, true, {716, 0, 284, 600}},
                 {3, {0, 0, 717, 600}, true, {716, 0, 284, 600}},
                 {2, {0, 0, 717, 600}, false, {0, 0, 1000, 600}}};
    for (const auto& p : pages) {
        g_LayoutMgr.SetPage(p.page, 0);
        manager.HidePanel();
        manager.TogglePanel();
        ASSERT_NE(manager.GetResSearch(), nullptr);
        EXPECT_TRUE(manager.IsPanelShown());
        EXPECT_EQ(map->isVisible(), p.mapShown) << p.page;
        if (p.mapShown) {
            EXPECT_EQ(map->geometry(), p.map) << p.page;
        }
        EXPECT_EQ(manager.GetResSearch()->geometry(), p.panel) << p.page;
        EXPECT_TRUE(manager.GetResSearch()->isVisible());
        // Without the map (and its toolbar) the panel offers its own way back.
        const QWidget* close = platform::ui::GetDlgItem(manager.GetResSearch(), CDlgResSearch::kIdClose);
        EXPECT_EQ(close != nullptr && close->isVisible(), !p.mapShown) << p.page;
        // Toggled off, the map fills the page again.
        manager.TogglePanel();
        EXPECT_TRUE(map->isVisible());
        EXPECT_EQ(map->geometry(), QRect(0, 0, 1000, 600));
        EXPECT_FALSE(manager.GetResSearch()->isVisible());
    }
    // A search request with a key that no alarm marker has shows the panel and searches nothing.
    g_LayoutMgr.SetPage(1, 0);
    manager.ShowPanelAt(7);
    EXPECT_TRUE(manager.IsPanelShown());
    EXPECT_EQ(manager.GetResSearch()->SearchCount(), 0);
    g_LayoutMgr.SetPage(savedPage, 0);
}

TEST(DlgPaneMapManagerTest, SmsTargetIsHandedToTheTextMessageWindow) {
    shelltest::PrepareEnvironment();
    const MapPaneHost wired = GetMapPaneHost();
    std::vector<int> handed;
    MapPaneHost recording = wired;
    recording.addSmsTarget = [&](int vehicleId) { handed.push_back(vehicleId); };
    SetMapPaneHost(recording);
    CDlgPaneMapManager manager(nullptr);
    SendMessage(platform::ui::HwndOf(&manager), mappane::WM_MAP_SMS_TARGET, 42, 0);
    SetMapPaneHost(wired);
    EXPECT_EQ(handed, std::vector<int>({42}));
}

// A fleet of GPS terminals (type 2, kind 2), every other one online, and an alarm marker on the map.
class DispatchAtAlarmTest : public fleettest::FleetTest {
protected:
    static constexpr int kVehicles = 1000;
    void SetUp() override {
        FleetTest::SetUp();
        platsim::CFleet fleet = platsim::CFleet::Generated(kVehicles, 1);
        for (size_t n = 0; n < fleet.vehicles.size(); ++n) {
            platsim::Device& device = fleet.vehicles[n].devices[0];
            device.type = 2;
            device.kind = 2;
            device.online = n % 2 == 0;
        }
        fleettest::LoadFleet(fleet, 2);
        g_AlarmMarkerManager.SetMap(&m_map);
        model::GpsRecord gps;
        gps.status1 = 1;
        gps.longitude = 114000000;
        gps.latitude = 22500000;
        m_alarm.SetGps(gps);
        g_AlarmMarkerManager.AddAlarm(kRow, m_alarm, QStringLiteral("-"));
        g_AlarmMarkerManager.GetMarker(kRow, &m_marker);
        m_wired = GetDispatchWindowHost();
        DispatchWindowHost recording;
        recording.isVisible = [this] { return m_shown > 0; };
        recording.setPosition = [this](int32_t longitude, int32_t latitude) { m_position = {longitude, latitude}; };
        recording.showWithTargets = [this](const std::vector<std::pair<int32_t, QString>>& targets) {
            ++m_shown;
            m_targets = targets;
        };
        SetDispatchWindowHost(recording);
    }
    void TearDown() override {
        SetDispatchWindowHost(m_wired);
        g_AlarmMarkerManager.RemoveVehicle(kRow);
        g_AlarmMarkerManager.SetMap(nullptr);
        FleetTest::TearDown();
    }
    static constexpr int32_t kRow = 1;
    CMarkerMapStub m_map;
    model::VehiAlarmRecord m_alarm = model::VehiAlarmRecord::Make(38);
    intptr_t m_marker = 0;
    DispatchWindowHost m_wired;
    int m_shown = 0;
    std::pair<int32_t, int32_t> m_position;
    std::vector<std::pair<int32_t, QString>> m_targets;
};

// The marker's dispatch, asked for twice before the fleet's terminals are gathered (many slices here): the window
// comes up once, at the alarm's position, with every online terminal in the order of their devices.
TEST_F(DispatchAtAlarmTest, TheWindowComesUpOnceWithEveryOnlineTerminal) {
    const fleettest::ShortSlices shortSlices;
    ASSERT_NE(m_marker, 0);
    CDlgPaneMapManager manager(nullptr);
    for (int request = 0; request < 2; ++request)
        SendMessage(platform::ui::HwndOf(&manager), mappane::WM_MAP_DISPATCH_AT_ALARM, static_cast<WPARAM>(m_marker),
                    0);
    ASSERT_TRUE(fleettest::WaitFor([this] { return m_shown > 0; }));
    EXPECT_EQ(m_shown, 1);
    EXPECT_EQ(m_position, std::make_pair(114000000, 22500000));
    ASSERT_EQ(m_targets.size(), static_cast<size_t>(kVehicles / 2));
    EXPECT_EQ(m_targets.front().second, "V100000");
    EXPECT_EQ(m_targets.back().second, "V100998");
    EXPECT_EQ(m_targets.back().first, fleettest::VehicleId("V100998"));
}

}  // namespace
