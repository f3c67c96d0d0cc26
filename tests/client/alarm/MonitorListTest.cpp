// The real-time monitor list's data over a generated fleet: rows found by vehicle however they came and went,
// and the counters its observers are told.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <set>
#include <vector>

#include "FleetTestSupport.h"
#include "alarm/MonitorList.h"
#include "model/DevBase.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

class CountsHeard : public IMonitorListObserver {
public:
    void OnCountsChanged(const MonitorCounts& counts) override { heard.push_back(counts); }
    std::vector<MonitorCounts> heard;
};

class MonitorListTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(platsim::CFleet::Generated(12));
        VehicleMap vehicles;
        g_VehicleBaseMgr.GetVehicles(vehicles);
        for (const auto& [idno, vehicle] : vehicles) fleet.push_back(vehicle);
    }

    std::vector<std::shared_ptr<CVehicleBase>> fleet;
    CMonitorList list;
};

}  // namespace

TEST_F(MonitorListTest, EveryRowIsFoundAtItsLineAfterAdditionsAtEitherEndAndRemovalsAnywhere) {
    // Each step changes the list and a model of it; afterwards every listed vehicle is found at its line.
    std::deque<int> expected;
    const auto add = [&](size_t n, bool atTop) {
        list.AddMonitorVehicle(*fleet[n], atTop ? 1 : 0, 1, 1);
        atTop ? expected.push_front(fleet[n]->GetId()) : expected.push_back(fleet[n]->GetId());
    };
    const auto remove = [&](int line) {
        list.RemoveMonitorRow(line);
        expected.erase(expected.begin() + line);
    };
    const auto check = [&](const char* step) {
        ASSERT_EQ(list.GetRowCount(), static_cast<int>(expected.size())) << step;
        for (int line = 0; line < list.GetRowCount(); ++line) {
            EXPECT_EQ(list.Row(line).vehicleId, expected[static_cast<size_t>(line)]) << step;
            EXPECT_EQ(list.FindRow(expected[static_cast<size_t>(line)]), line) << step;
        }
    };
    for (size_t n = 0; n < 6; ++n) add(n, n % 2 == 0);
    check("added at the top and at the end");
    remove(0);
    check("the first removed");
    remove(list.GetRowCount() - 1);
    check("the last removed");
    remove(1);
    check("one from the middle removed");
    add(6, true);
    add(7, false);
    check("added after the removals");
    const int gone = expected.front();
    list.ClearMonitorList();
    expected.clear();
    check("cleared");
    EXPECT_EQ(list.FindRow(gone), -1);
    add(8, false);
    check("added to the emptied list");
}

TEST_F(MonitorListTest, TheCountersAreToldFromTheFirstRowOn) {
    // The device tree fills the list without a recount per row and recounts once at the end.
    CountsHeard observer;
    list.AddObserver(&observer);
    for (size_t n = 0; n < 5; ++n) list.AddMonitorVehicle(*fleet[n], 0, 0, 1);
    list.UpdateMonitorCounts();
    ASSERT_FALSE(observer.heard.empty());
    EXPECT_EQ(observer.heard.back().total, 5);
    EXPECT_EQ(observer.heard.back(), list.Counts());
    int perState = 0;
    for (int count : observer.heard.back().perState) perState += count;
    EXPECT_EQ(perState, 5);
    // Nothing changed: nothing more to tell.
    const size_t told = observer.heard.size();
    list.UpdateMonitorCounts();
    EXPECT_EQ(observer.heard.size(), told);
    list.RemoveObserver(&observer);
}

// Running-data refreshes over the subscription's devices: a clock that moves a quarter of a slice on at every
// look makes each slice take three devices and cost five looks.
class RunningRefreshTest : public MonitorListTest {
protected:
    void Subscribe(int vehicles) {
        fleettest::LoadFleet(platsim::CFleet::Generated(vehicles));
        VehicleMap all;
        g_VehicleBaseMgr.GetVehicles(all);
        for (const auto& [idno, vehicle] : all) {
            list.AddMonitorVehicle(*vehicle, 0, 1, 1);
            for (const DevicePtr& own : vehicle->CopyDevices()) subscribed.insert(own->GetId());
        }
        for (int32_t id : subscribed) devices.push_back(g_VMgrDevice.FindDeviceById(id));
        for (const auto& device : devices) Touch(*device);
        list.SetClock([this] { return now += std::chrono::milliseconds(CMonitorList::kRunningSliceMs / 4); });
    }
    static void Touch(CDevBase& device) { device.UpdateStatus(device.GetStatus(), false); }
    // Runs the slices of a refresh as the pane does; how many there were.
    int Refresh() {
        list.UpdateRunningVehicles(subscribed);
        int slices = 1;
        for (; list.IsRunningSliceDue() && slices < 1000; ++slices) list.ContinueRunningVehicles(subscribed);
        return slices;
    }
    size_t StillChanged(size_t from, size_t to) const {
        return static_cast<size_t>(std::count_if(devices.begin() + static_cast<std::ptrdiff_t>(from),
                                                 devices.begin() + static_cast<std::ptrdiff_t>(to),
                                                 [](const auto& device) { return device->IsStatusChanged(); }));
    }

    std::chrono::steady_clock::time_point now{};
    std::set<int32_t> subscribed;
    std::vector<std::shared_ptr<CDevBase>> devices;
};

TEST_F(RunningRefreshTest, ARefreshComesInSlicesToTheListsEndWithoutGoingRound) {
    Subscribe(24);
    ASSERT_EQ(devices.size(), 24u);
    list.UpdateRunningVehicles(subscribed);
    ASSERT_TRUE(list.IsRunningSliceDue());
    EXPECT_EQ(list.GetResumeIndex(), 3u);
    Touch(*devices[0]);  // changed again behind the refresh
    int slices = 1;
    for (; list.IsRunningSliceDue() && slices < 100; ++slices) list.ContinueRunningVehicles(subscribed);
    EXPECT_EQ(slices, 8);
    EXPECT_EQ(StillChanged(0, 1), 1u) << "a slice went round to the list's start";
    EXPECT_EQ(StillChanged(1, devices.size()), 0u);
    // No slice is due after the refresh; the next refresh starts at the beginning.
    list.ContinueRunningVehicles(subscribed);
    EXPECT_EQ(StillChanged(0, 1), 1u);
    Refresh();
    EXPECT_EQ(StillChanged(0, devices.size()), 0u);
}

TEST_F(RunningRefreshTest, ARefreshEndsWithItsBudgetAndTheNextGoesOnFromThereAndRound) {
    // Eight slices of 25 ms spend the refresh's 200 ms on 24 devices; the rest waits for the next refresh.
    Subscribe(80);
    ASSERT_EQ(devices.size(), 80u);
    EXPECT_EQ(Refresh(), 8);
    EXPECT_EQ(list.GetResumeIndex(), 24u);
    EXPECT_EQ(StillChanged(0, 24), 0u);
    EXPECT_EQ(StillChanged(24, 80), 56u);
    Touch(*devices[0]);
    EXPECT_EQ(Refresh(), 8);
    EXPECT_EQ(StillChanged(24, 48), 0u);
    EXPECT_EQ(StillChanged(48, 80), 32u);
    // The rest of the list, then round from the start: device 0 and what follows it, within the budget.
    Refresh();
    Refresh();
    EXPECT_EQ(StillChanged(0, devices.size()), 0u);
}
