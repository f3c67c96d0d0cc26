// The map pane's vehicles: placing from the model's status, live tracks, the menu click's round trip through
// the posted message, the vehicle menus' actions (the device entry per privilege subset), and the monitor list
// driving the map.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScopeGuard>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "MapCallsRecorder.h"
#include "ShellTestSupport.h"
#include "WaitUntil.h"
#include "alarm/MonitorList.h"
#include "foundation/VersionsMgr.h"
#include "map/DlgPaneMap.h"
#include "map/MapPaneHost.h"
#include "map/MapMonitorFollower.h"
#include "model/ModelRecords.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "services/MenuManager.h"

using namespace shelltest;

namespace {

enum : int32_t { kBus = 42, kParked = 43, kNoFix = 44 };
constexpr uint32_t kOilAndPower = 0x7F;

void SetPosition(int32_t vehicleId, int32_t longitude, int32_t latitude, uint32_t status1, uint32_t status2 = 0) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    ASSERT_TRUE(vehicle);
    static uint32_t time = 0x10000;
    model::GpsRecord gps;
    gps.time = ++time;
    gps.longitude = longitude;
    gps.latitude = latitude;
    gps.status1 = status1;
    gps.status2 = status2;
    gps.headingWord = 90;
    model::VehiStatusRecord record;
    record.SetDevIdno(vehicle->GetMainDevIdno());
    record.SetGps(gps);
    vehicle->UpdateStatus(record, false);
    if (const auto device = vehicle->GetMainDevice()) device->UpdateStatus(record, false);
}

// The vehicle menu's calls to other subsystems, recorded as "member(v1,v2,...)" while it lives.
class RecordedMapHost {
public:
    RecordedMapHost() : m_saved(GetMapPaneHost()) {
        MapPaneHost host = m_saved;
        host.startVoice = [this](int vehicleId, int kind, int channel) {
            Add("startVoice", {vehicleId, kind, channel});
        };
        host.sendVehicleControl = [this](int vehicleId, int code, int parameter) {
            Add("sendVehicleControl", {vehicleId, code, parameter});
        };
        host.showDeviceInfo = [this](int deviceId) { Add("showDeviceInfo", {deviceId}); };
        SetMapPaneHost(std::move(host));
    }
    ~RecordedMapHost() { SetMapPaneHost(m_saved); }

    std::vector<std::string> calls;

private:
    void Add(const std::string& member, std::initializer_list<int> values) {
        std::string call = member + '(';
        for (int value : values) call += std::to_string(value) + ',';
        call.back() = ')';
        calls.push_back(call);
    }
    MapPaneHost m_saved;
};

class MapVehiclesTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareEnvironment();
        VehicleMap vehicles;
        vehicles["BUS-42"] = MakeVehicle(
            kBus, "BUS-42", 2, {MakeDevice({.id = 420, .idno = "D420", .channels = "1,2", .features = kOilAndPower})},
            "Bus 42");
        vehicles["CAR-43"] =
            MakeVehicle(kParked, "CAR-43", 1, {MakeDevice({.id = 430, .idno = "D430", .channels = "1"})}, "Car 43");
        vehicles["CAR-44"] =
            MakeVehicle(kNoFix, "CAR-44", 1, {MakeDevice({.id = 440, .idno = "D440", .channels = "1"})}, "Car 44");
        g_VehicleBaseMgr.Clear();
        g_VehicleBaseMgr.Merge(vehicles, {});
        SetPosition(kBus, 114100000, 22500000, 1);
        SetPosition(kParked, 114200000, 22600000, 0, 1u << 18);  // no fix, flagged invalid: still placed
        m_pane = std::make_unique<CDlgPaneMap>(nullptr, CDlgPaneMap::kPaneMain);
        m_pane->InitMap();
        m_map.Take();
    }
    void TearDown() override {
        m_pane.reset();
        g_VehicleBaseMgr.Clear();
    }
    std::unique_ptr<MapVehicleEntry, void (*)(MapVehicleEntry*)> Entry(int32_t id) {
        MapVehicleEntry* entry = new MapVehicleEntry{static_cast<uint32_t>(id), nullptr, 1};
        return {entry, [](MapVehicleEntry* e) { delete e; }};
    }

    CMapCallsRecorder m_map;
    std::unique_ptr<CDlgPaneMap> m_pane;
};

TEST_F(MapVehiclesTest, LocateInsertsPlaceableVehiclesOnly) {
    auto bus = Entry(kBus);
    EXPECT_EQ(m_pane->LocateVehicle(bus.get()), 0);
    EXPECT_EQ(bus->mapKey, bus.get());
    const QStringList calls = m_map.Take();
    ASSERT_GE(calls.size(), 4);
    EXPECT_TRUE(calls[0].startsWith("insertVehicle"));
    EXPECT_EQ(m_map.Named("updateVehicle").size(), 0);  // taken above
    EXPECT_TRUE(calls.filter("updateVehicle").first().contains(" 114.100000 22.500000 2 "));
    EXPECT_TRUE(calls.last().startsWith("selectVehicle"));

    auto parked = Entry(kParked);
    m_pane->LocateVehicle(parked.get());
    EXPECT_EQ(m_map.Take().filter("insertVehicle").size(), 1);

    // Neither a valid nor a flagged position: not inserted, not selected.
    auto noFix = Entry(kNoFix);
    EXPECT_EQ(m_pane->LocateVehicle(noFix.get()), 0);
    EXPECT_EQ(noFix->mapKey, nullptr);
    EXPECT_TRUE(m_map.Take().isEmpty());
}

TEST_F(MapVehiclesTest, TwoLiveTracksOfOneVehicleBothGrowAndRemovalDropsTheFirst) {
    m_pane->AddLiveTrack(kBus, "114.1", "22.5");
    m_pane->AddLiveTrack(kBus, "114.1", "22.5");
    m_pane->AddLiveTrack(kParked, "114.2", "22.6");
    ASSERT_EQ(m_pane->LiveTracks().size(), 3u);
    void* first = m_pane->LiveTracks()[0].track;
    void* second = m_pane->LiveTracks()[1].track;
    EXPECT_EQ(m_map.Named("tkSetTrackColor").first().split(' ').last(), "FF0000");

    MapVehicleEntry* entry = nullptr;
    m_pane->AddVehicle(&entry, *g_VehicleBaseMgr.FindVehicleById(kBus), 1);
    m_pane->UpdateVehiclePosition(entry, "Bus 42", "114.3", "22.7", "10", "t", 180, "", 0);
    EXPECT_EQ(m_map.trackPoints[first], QStringList({"114.1,22.5", "114.3,22.7"}));
    EXPECT_EQ(m_map.trackPoints[second], QStringList({"114.1,22.5", "114.3,22.7"}));
    EXPECT_EQ(m_map.Named("updateVehicle").last().split(' ')[4], "4");  // 180 degrees: sector 4

    m_map.Take();
    m_pane->RemoveLiveTrack(kBus);
    EXPECT_EQ(m_map.Take(), QStringList({"tkDeleteTrack " + QString::number(reinterpret_cast<quintptr>(first), 16)}));
    EXPECT_TRUE(m_pane->IsVehicleTracked(kBus));
    m_pane->RemoveVehicle(entry);
}

TEST_F(MapVehiclesTest, MenuClickIsPostedAsSubAndMenuAndListensOnTheRightChannel) {
    RecordedMapHost host;
    MapVehicleEntry* entry = nullptr;
    m_pane->AddVehicle(&entry, *g_VehicleBaseMgr.FindVehicleById(kBus), 0);
    struct Case {
        int sub;
        std::string call;
    } cases[] = {{0, "startVoice(42,3,98)"}, {1, "startVoice(42,3,0)"}, {2, "startVoice(42,3,1)"}};
    for (const Case& c : cases) {
        host.calls.clear();
        m_map.FireClickMenu(entry->mapKey, CMenuManager::kMapMenuListen, c.sub);
        EXPECT_TRUE(host.calls.empty()) << "runs only once posted";
        QApplication::processEvents();
        EXPECT_EQ(host.calls, std::vector<std::string>({c.call})) << c.sub;
    }
    m_pane->RemoveVehicle(entry);
}

// The click is handled one turn of the event loop after the map reported it; meanwhile a reload may free the
// clicked entry and give its address to another vehicle's entry. The menu acts on the vehicle clicked.
TEST_F(MapVehiclesTest, AMenuClickActsOnTheVehicleClickedWhenItsKeyIsTakenBeforeHandling) {
    RecordedMapHost host;
    // The bus's entry lives where the test keeps it, so that another entry can take its address.
    MapVehicleEntry slot{kBus, nullptr, 0};
    ASSERT_EQ(m_pane->InsertVehicleEntry(&slot, *g_VehicleBaseMgr.FindVehicleById(kBus), 0), 1);
    m_map.FireClickMenu(slot.mapKey, CMenuManager::kMapMenuListen, 0);
    // The reload: the car's entry where the bus's was, the bus back on the map with an entry of its own.
    slot = {kParked, nullptr, 0};
    ASSERT_EQ(m_pane->InsertVehicleEntry(&slot, *g_VehicleBaseMgr.FindVehicleById(kParked), 0), 1);
    MapVehicleEntry* bus = nullptr;
    ASSERT_EQ(m_pane->AddVehicle(&bus, *g_VehicleBaseMgr.FindVehicleById(kBus), 0), 1);
    QApplication::processEvents();
    EXPECT_EQ(host.calls, std::vector<std::string>({"startVoice(42,3,98)"}));

    // The car's click; before it is handled the car leaves the map and the bus's entry takes the address: nothing
    // runs.
    host.calls.clear();
    m_map.FireClickMenu(slot.mapKey, CMenuManager::kMapMenuListen, 0);
    slot.vehicleId = kBus;
    QApplication::processEvents();
    EXPECT_TRUE(host.calls.empty());
    m_pane->RemoveVehicle(bus);
}

TEST_F(MapVehiclesTest, DeviceEntryRunsTheActionOfItsSubEntryPerPrivilegeSubset) {
    const auto bus = g_VehicleBaseMgr.FindVehicleById(kBus);
    const std::vector<std::pair<int, std::string>> actions = {
        {652, "showDeviceInfo(420)"},
        {651, "parameters(420,0)"},
        {653, "firmware(3,42)"},  // kind 3 takes the vehicle id
        {656, "sendVehicleControl(42,1,0)"},
    };
    const int subs[] = {CMenuManager::kMapDeviceInfo, CMenuManager::kMapDeviceParams, CMenuManager::kMapDeviceUpgrade,
                        CMenuManager::kMapDeviceOilCut};
    for (int mask = 0; mask < 16; ++mask) {
        std::vector<int> held;
        for (int n = 0; n < 4; ++n) {
            if (mask & (1 << n)) held.push_back(actions[static_cast<size_t>(n)].first);
        }
        ScopedPrivileges privileges(held);
        for (int n = 0; n < 4; ++n) {
            RecordedMapHost recorded;
            std::vector<std::string> calls;
            ScopedHost<MapPaneHost, &GetMapPaneHost, &SetMapPaneHost> host([&](MapPaneHost& h) {
                h.openParamConfig = [&](int deviceId, int flag) {
                    calls.push_back("parameters(" + std::to_string(deviceId) + "," + std::to_string(flag) + ")");
                };
                h.showEquipmentPromote = [&] { calls.push_back("firmware"); };
                h.addEquipmentPromoteTargets = [&](int kind, int value) {
                    calls.push_back("firmware(" + std::to_string(kind) + "," + std::to_string(value) + ")");
                };
            });
            m_pane->OnVideoVehicleMenu(*bus, CMenuManager::kMapMenuDevice, subs[n]);
            calls.insert(calls.end(), recorded.calls.begin(), recorded.calls.end());
            const bool offered = (mask & (1 << n)) != 0;
            const bool ran =
                std::find(calls.begin(), calls.end(), actions[static_cast<size_t>(n)].second) != calls.end();
            EXPECT_EQ(ran, offered) << "mask " << mask << " sub " << subs[n];
            if (!offered) {
                EXPECT_TRUE(calls.empty()) << "mask " << mask << " sub " << subs[n];
            }
        }
    }
    // Oil restore, power off and on reach the clicked vehicle with their own control codes.
    RecordedMapHost host;
    for (int sub :
         {CMenuManager::kMapDeviceOilRestore, CMenuManager::kMapDevicePowerOff, CMenuManager::kMapDevicePowerOn}) {
        m_pane->OnVideoVehicleMenu(*bus, CMenuManager::kMapMenuDevice, sub);
    }
    EXPECT_EQ(host.calls, std::vector<std::string>({"sendVehicleControl(42,2,0)", "sendVehicleControl(42,3,0)",
                                                    "sendVehicleControl(42,4,0)"}));
}

TEST_F(MapVehiclesTest, MonitorListAddsMovesLocatesAndRemovesVehicles) {
    CMonitorList list;
    // The pane's follower observes the list: it goes first, also when an assertion ends the test early.
    const auto followerFirst = qScopeGuard([this] { m_pane.reset(); });
    m_pane->FollowMonitorList(list);
    QStringList calls;
    // The follower places a batch in slices of its time, the rest after the next turn of the event loop: the
    // map's calls until the rows listed are on it.
    const auto takeUntilInserted = [&](qsizetype inserted) {
        calls.clear();
        testsupport::WaitUntil([&] {
            QApplication::processEvents();
            calls += m_map.Take();
            return calls.filter("insertVehicle").size() >= inserted;
        });
    };
    list.AddMonitorVehicleById(kBus);
    list.AddMonitorVehicleById(kNoFix);
    takeUntilInserted(2);
    EXPECT_EQ(calls.filter("insertVehicle").size(), 2);
    // Each vehicle added is placed once; the vehicle without a position waits.
    ASSERT_EQ(calls.filter("updateVehicle").size(), 1) << calls.join("\n").toStdString();
    EXPECT_TRUE(calls.filter("updateVehicle").first().contains(" 114.100000 22.500000 "));
    // A map that follows the list later places the rows listed already, once each.
    m_pane->FollowMonitorList(list);
    takeUntilInserted(2);
    EXPECT_EQ(calls.filter("insertVehicle").size(), 2);
    EXPECT_EQ(calls.filter("updateVehicle").size(), 1) << calls.join("\n").toStdString();

    SetPosition(kBus, 114500000, 22800000, 1);
    list.UpdateMonitorVehicle(*g_VehicleBaseMgr.FindVehicleById(kBus));
    calls = m_map.Take();
    ASSERT_EQ(calls.filter("updateVehicle").size(), 1) << calls.join("\n").toStdString();
    EXPECT_TRUE(calls.filter("updateVehicle").first().contains(" 114.500000 22.800000 "));

    list.SelectMonitorVehicle(kBus);
    EXPECT_EQ(m_map.Take().filter("selectVehicle").size(), 1);

    list.RemoveMonitorVehicleById(kBus);
    EXPECT_EQ(m_map.Take().filter("deleteVehicle").size(), 1);
}

}  // namespace
