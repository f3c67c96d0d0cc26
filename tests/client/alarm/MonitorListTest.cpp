// The real-time monitor list's data over a generated fleet: rows found by vehicle however they came and went,
// and the counters its observers are told.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "FleetTestSupport.h"
#include "alarm/MonitorList.h"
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
