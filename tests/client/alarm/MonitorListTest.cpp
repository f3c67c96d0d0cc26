// The real-time monitor list's data over a generated fleet: rows found by vehicle however they came and went,
// rows that come and go together told in one step, and the counters its observers are told.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <utility>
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

// What an observer is told of rows coming and going.
class RowsHeard : public CountsHeard {
public:
    void OnRowsAdded(int first, int count) override { added.emplace_back(first, count); }
    void OnRowsRemoved(const std::vector<RemovedMonitorRow>& rows) override {
        std::vector<std::pair<int, int>> told;
        for (const RemovedMonitorRow& row : rows) told.emplace_back(row.index, row.row->vehicleId);
        removed.push_back(told);
    }
    std::vector<std::pair<int, int>> added;                 // first, count
    std::vector<std::vector<std::pair<int, int>>> removed;  // per notification: index, vehicle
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

// Each selection of the tree's check boxes, of the online state and of the list's own clean-ups over a fleet of
// three vehicles a company: the rows afterwards, one notification of the rows that came or went (where they
// were), and the counts told once.
TEST_F(MonitorListTest, RowsOfASelectionComeAndGoInOneStepWithTheCountsToldOnce) {
    constexpr int kVehicles = 147;  // companies 1..49 hold three each, company 50 none
    const auto ids = [](int from, int to, int step = 1) {
        std::vector<int> v;
        for (int id = from; id <= to; id += step) v.push_back(id);
        return v;
    };
    // Vehicle ids follow the fleet's order; the vehicle of index v belongs to company 1 + v % 50.
    std::vector<int> ofCompany7;
    for (int v = 0; v < kVehicles; ++v)
        if (1 + v % 50 == 7) ofCompany7.push_back(v + 1);
    struct Case {
        const char* name;
        std::vector<int> before;  // listed before, in order
        std::function<void(CMonitorList&)> act;
        std::vector<int> after;
    };
    std::vector<int> allButCompany7 = ids(1, kVehicles);
    for (int id : ofCompany7) allButCompany7.erase(std::find(allButCompany7.begin(), allButCompany7.end(), id));
    const std::vector<int> online = ids(1, kVehicles, 2);  // every other vehicle
    std::vector<int> offline = ids(2, kVehicles, 2);
    const Case cases[] = {
        {"root checked",
         {5, 1},
         [](CMonitorList& l) { l.AddAllMonitorVehicles(); },
         [&] {
             std::vector<int> v{5, 1};
             for (int id = 2; id <= kVehicles; ++id)
                 if (id != 5) v.push_back(id);
             return v;
         }()},
        {"group checked",
         {1},
         [](CMonitorList& l) { l.AddMonitorGroup(7); },
         [&] {
             std::vector<int> v{1};
             v.insert(v.end(), ofCompany7.begin(), ofCompany7.end());
             return v;
         }()},
        {"online ones added", {}, [](CMonitorList& l) { l.AddMonitorByOnlineState(1); }, online},
        {"root unchecked", ids(1, kVehicles), [](CMonitorList& l) { l.RemoveAllMonitorVehicles(); }, {}},
        {"group unchecked", ids(1, kVehicles), [](CMonitorList& l) { l.RemoveMonitorGroup(7); }, allButCompany7},
        {"offline ones removed", ids(1, kVehicles), [](CMonitorList& l) { l.RemoveMonitorByOnlineState(0); }, online},
        {"cleared", ids(1, kVehicles), [](CMonitorList& l) { l.ClearMonitorList(); }, {}},
        {"vanished ones removed", ids(1, kVehicles),
         [](CMonitorList& l) {
             fleettest::LoadFleet(platsim::CFleet::Generated(100));
             l.RemoveVanishedVehicles();
         },
         ids(1, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles));
        for (int v = 0; v < kVehicles; ++v) {
            const auto vehicle = g_VehicleBaseMgr.FindVehicleById(v + 1);
            ASSERT_TRUE(vehicle);
            for (const DevicePtr& device : vehicle->CopyDevices()) device->SetOnline(v % 2 == 0 ? 1 : 0);
        }
        CMonitorList list;
        for (int id : c.before) list.AddMonitorVehicle(*g_VehicleBaseMgr.FindVehicleById(id), 0, 0, 1);
        list.UpdateMonitorCounts();
        RowsHeard heard;
        list.AddObserver(&heard);
        c.act(list);
        std::vector<int> rows;
        for (int i = 0; i < list.GetRowCount(); ++i) {
            rows.push_back(list.Row(i).vehicleId);
            EXPECT_EQ(list.FindRow(rows.back()), i);
        }
        EXPECT_EQ(rows, c.after);
        const bool adding = c.after.size() > c.before.size();
        if (adding) {
            ASSERT_EQ(heard.added.size(), 1u);
            EXPECT_EQ(heard.added[0], std::make_pair(static_cast<int>(c.before.size()),
                                                     static_cast<int>(c.after.size() - c.before.size())));
            EXPECT_TRUE(heard.removed.empty());
        } else {
            ASSERT_EQ(heard.removed.size(), 1u);
            EXPECT_EQ(heard.removed[0].size(), c.before.size() - c.after.size());
            for (const auto& [index, vehicleId] : heard.removed[0])
                EXPECT_EQ(c.before[static_cast<size_t>(index)], vehicleId);
            EXPECT_TRUE(heard.added.empty());
        }
        ASSERT_EQ(heard.heard.size(), 1u);
        EXPECT_EQ(heard.heard[0], list.Counts());
        EXPECT_EQ(list.Counts().total, static_cast<int>(c.after.size()));
        list.RemoveObserver(&heard);
    }
}

TEST_F(MonitorListTest, ASecondRowOfAVehicleTakesOverItsLookupsWhenTheFirstLeaves) {
    list.AddMonitorVehicle(*fleet[0], 0, 1, 1);
    list.AddMonitorVehicle(*fleet[1], 0, 1, 1);
    list.AddMonitorVehicle(*fleet[0], 0, 1, 0);  // a second row of the same vehicle, looked up from now on
    EXPECT_EQ(list.FindRow(fleet[0]->GetId()), 2);
    list.RemoveMonitorVehicle(*fleet[0]);
    ASSERT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(list.FindRow(fleet[0]->GetId()), 0);
    EXPECT_EQ(list.FindRow(fleet[1]->GetId()), 1);
    list.RemoveMonitorVehicle(*fleet[0]);
    EXPECT_EQ(list.FindRow(fleet[0]->GetId()), -1);
    EXPECT_EQ(list.FindRow(fleet[1]->GetId()), 0);
}

namespace {

// What an observer is told of the parts of a change: rows that came, at the list's end.
class PartsHeard : public RowsHeard {
public:
    explicit PartsHeard(const CMonitorList& list) : m_list(list) {}
    void OnRowsAdded(int first, int count) override {
        RowsHeard::OnRowsAdded(first, count);
        atEnd = atEnd && m_list.GetRowCount() == first + count;
    }
    bool atEnd = true;

private:
    const CMonitorList& m_list;
};

}  // namespace

// Changes of a fleet's rows asked one after another, each before the one before it is through, on a clock that moves
// 4 ms on at every look (a slice of 20 ms takes a few parts): each goes a part at a time with the slices run as the
// pane runs them, the first slice in the call, and the rows end as if each change had been made at once in its
// turn, also when the fleet is reloaded meanwhile. Rows come at the end, a part a notification; the counts are told
// once, at the end, when they changed.
TEST_F(MonitorListTest, ChangesOfManyRowsGoInSlicesAndEndAsIfEachWereMadeAtOnceInItsTurn) {
    constexpr int kVehicles = 1500;  // companies 1..50 hold 30 each
    const auto ids = [](const std::function<bool(int)>& keep) {
        std::vector<int> v;
        for (int id = 1; id <= kVehicles; ++id)
            if (keep(id)) v.push_back(id);
        return v;
    };
    const auto every = [](int) { return true; };
    const auto vehicle = [](int id) { return g_VehicleBaseMgr.FindVehicleById(id); };
    struct Case {
        const char* name;
        bool listedBefore;
        std::function<void(CMonitorList&)> ask;  // the changes, asked while the first one goes on
        std::vector<int> after;
    };
    const Case cases[] = {
        {"root ticked", false, [](CMonitorList& l) { l.AddAllMonitorVehicles(); }, ids(every)},
        {"root ticked, then unticked",
         false,
         [](CMonitorList& l) {
             l.AddAllMonitorVehicles();
             l.RemoveAllMonitorVehicles();
         },
         {}},
        {"root ticked, unticked and ticked again", false,
         [](CMonitorList& l) {
             l.AddAllMonitorVehicles();
             l.RemoveAllMonitorVehicles();
             l.AddAllMonitorVehicles();
         },
         ids(every)},
        {"root ticked and unticked to the end, which gives the list's memory back, then ticked again", false,
         [](CMonitorList& l) {
             l.AddAllMonitorVehicles();
             l.RemoveAllMonitorVehicles();
             while (l.IsChanging()) l.ContinueChanges();
             EXPECT_EQ(l.GetRowCount(), 0);
             l.AddAllMonitorVehicles();
         },
         ids(every)},
        {"root ticked, then a vehicle not listed yet unticked", false,
         [&](CMonitorList& l) {
             l.AddAllMonitorVehicles();
             l.RemoveMonitorVehicle(*vehicle(kVehicles));
         },
         ids([](int id) { return id != kVehicles; })},
        {"root unticked, then a vehicle ticked",
         true,
         [&](CMonitorList& l) {
             l.RemoveAllMonitorVehicles();
             l.AddMonitorVehicle(*vehicle(5), 0, 1, 1);
         },
         {5}},
        {"root ticked, then a company unticked", false,
         [](CMonitorList& l) {
             l.AddAllMonitorVehicles();
             l.RemoveMonitorGroup(7);
         },
         ids([](int id) { return 1 + (id - 1) % 50 != 7; })},
        {"root unticked, then the fleet reloaded without most of its vehicles",
         true,
         [](CMonitorList& l) {
             l.RemoveAllMonitorVehicles();
             fleettest::LoadFleet(platsim::CFleet::Generated(100));
         },
         {}},
        {"root ticked, then the list cleared",
         false,
         [](CMonitorList& l) {
             l.AddAllMonitorVehicles();
             l.ClearMonitorList();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles));
        CMonitorList list;
        auto now = std::chrono::steady_clock::time_point{};
        list.SetClock([&now] { return now += std::chrono::milliseconds(4); });
        if (c.listedBefore) {
            for (int id : ids(every)) list.AddMonitorVehicle(*vehicle(id), 0, 0, 1);
            list.UpdateMonitorCounts();
            while (list.IsRecountDue()) list.ContinueRecount();
        }
        const MonitorCounts before = list.Counts();
        PartsHeard heard(list);
        list.AddObserver(&heard);
        c.ask(list);
        EXPECT_TRUE(list.IsChanging()) << "a fleet's change was made in one go";
        int slices = 1;
        for (; (list.IsChanging() || list.IsRecountDue()) && slices < 10000; ++slices) {
            if (list.IsChanging()) {
                list.ContinueChanges();
            } else {
                list.ContinueRecount();
            }
        }
        EXPECT_GE(slices, 3);
        std::vector<int> rows;
        for (int i = 0; i < list.GetRowCount(); ++i) {
            rows.push_back(list.Row(i).vehicleId);
            EXPECT_EQ(list.FindRow(rows.back()), i);
            EXPECT_TRUE(list.Row(i).hasData);
        }
        EXPECT_EQ(rows, c.after);
        EXPECT_TRUE(heard.atEnd) << "rows came elsewhere than at the end";
        for (const auto& part : heard.added) EXPECT_LE(static_cast<size_t>(part.second), CMonitorList::kChangePartRows);
        for (const auto& part : heard.removed) EXPECT_LE(part.size(), CMonitorList::kChangePartRows);
        ASSERT_EQ(heard.heard.size(), list.Counts() == before ? 0u : 1u);
        if (!heard.heard.empty()) {
            EXPECT_EQ(heard.heard[0], list.Counts());
        }
        EXPECT_EQ(list.Counts().total, static_cast<int>(c.after.size()));
        list.RemoveObserver(&heard);
    }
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
