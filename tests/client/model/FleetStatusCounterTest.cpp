#include "model/FleetStatusCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "model/DevBase.h"
#include "model/FleetDownload.h"
#include "model/ModelEnv.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace model;
using namespace modeltest;

namespace {

// A status of the device at the time: a position and no disk items (no alarm text), or no position (an alarm
// text).
VehiStatusRecord Status(const std::string& idno, uint32_t time, bool withPosition = true) {
    VehiStatusRecord record = MakeStatus(idno, time);
    GpsRecord gps = record.Gps();
    gps.status1 = withPosition ? 1u | (1u << 31) : 1u << 31;
    record.SetGps(gps);
    return record;
}

// Vehicles V<id>, each with one type-1 device D<id> (the same id), online when the id is even; a status with a
// position at time for each device.
CFleetDownload Download(std::initializer_list<int> ids, uint32_t time) {
    CFleetDownload d;
    for (int id : ids) {
        const std::string n = std::to_string(id);
        d.AddVehicleRecord(MakeVehicle({.id = id, .idno = "V" + n}).Span());
        d.AddDeviceRecord(
            MakeDevice({.id = id, .vehicleIdno = "V" + n, .idno = "D" + n, .channels = "1", .online = id % 2 == 0})
                .Span());
    }
    for (const auto& [id, device] : d.Devices()) device->UpdateStatus(Status(device->GetIdno(), time), false);
    return d;
}

void Login(const CFleetDownload& fleet) {
    g_VMgrDevice.Merge(fleet.Devices());
    g_VehicleBaseMgr.Merge(fleet.Vehicles(), fleet.Groups());
}

// The device as the registry and its vehicle hold it (after a later merge, two objects), as the program
// changes both.
template <class F>
void Change(int id, F change) {
    const auto registered = g_VMgrDevice.FindDeviceById(id);
    change(*registered);
    const auto own = g_VehicleBaseMgr.FindVehicleByDevId(id)->FindDeviceById(id);
    if (own != registered) change(*own);
}

void SetOnline(int id, int online) {
    Change(id, [online](CDevBase& d) { d.SetOnline(online); });
}

void SetState(int id, int32_t code) {
    Change(id, [code](CDevBase& d) { d.SetStatePair(code, 0); });
}

void SetStatus(int id, uint32_t time, bool withPosition) {
    const VehiStatusRecord record = Status("D" + std::to_string(id), time, withPosition);
    g_VehicleBaseMgr.FindVehicleByDevId(id)->UpdateStatus(record, false);
    g_VMgrDevice.FindDeviceById(id)->UpdateStatus(record, false);
}

class FleetStatusCounterTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        g_FleetStatusCounter.Reset();
    }
    void TearDown() override {
        g_FleetStatusCounter.SetClock([] { return std::chrono::steady_clock::now(); });
        g_FleetStatusCounter.Reset();
        ModelTest::TearDown();
    }

    // The slowest machine: every reading of the clock finds a refresh's time to evaluate spent, so a refresh
    // evaluates no more than it must.
    static void SpendEveryRefreshAtOnce() {
        g_FleetStatusCounter.SetClock([now = std::chrono::steady_clock::time_point{}]() mutable {
            return now += std::chrono::milliseconds(CFleetStatusCounter::kEvaluateMs);
        });
    }

    // Refreshes as the strip does while the counter catches up, until it has; the counts it answers then.
    static FleetStatusCounts RefreshThrough() {
        FleetStatusCounts counts = g_FleetStatusCounter.Refresh(LostClock::Now());
        for (int n = 0; n < 1000000 && g_FleetStatusCounter.IsCatchingUp(); ++n)
            counts = g_FleetStatusCounter.Refresh(LostClock::Now());
        EXPECT_FALSE(g_FleetStatusCounter.IsCatchingUp());
        return counts;
    }

    // The kept counts against the walk over every vehicle and device; returns the kept ones.
    static FleetStatusCounts ExpectAsRecounted(const char* step) {
        const FleetStatusCounts kept = RefreshThrough();
        int total = 0, online = 0, lost = 0, alarm = 0;
        g_VehicleBaseMgr.CountStatus(total, online, lost, alarm);
        EXPECT_EQ(kept.nTotal, total) << step;
        EXPECT_EQ(kept.nOnline, online) << step;
        EXPECT_EQ(kept.nLost, lost) << step;
        EXPECT_EQ(kept.nAlarm, alarm) << step;
        EXPECT_EQ(kept.nDevices, static_cast<int>(g_VMgrDevice.CountDevices(0x11, 0x111, 0x100))) << step;
        return kept;
    }
};

}  // namespace

// Counted once, then kept from the changes: each step's counts are those a walk over the whole fleet gives.
TEST_F(FleetStatusCounterTest, TheKeptCountsEqualAFullRecountAfterEveryChange) {
    const uint32_t recent = Packed(2026, 3, 14, 8, 0, 0);
    Login(Download({1, 2, 3, 4, 5, 6}, recent));
    FleetStatusCounts counts = ExpectAsRecounted("login");
    EXPECT_EQ(counts.nTotal, 6);
    EXPECT_EQ(counts.nOnline, 3);
    EXPECT_EQ(counts.nAlarm, 3);  // a vehicle's own status starts without a position

    // Status: an alarm text comes and goes, the state bit the device count asks for.
    SetStatus(2, recent, false);
    SetStatus(4, recent, false);
    SetState(3, 0x100);
    SetState(4, 0x100);
    counts = ExpectAsRecounted("status");
    EXPECT_EQ(counts.nAlarm, 3);
    EXPECT_EQ(counts.nDevices, 2);
    SetStatus(4, recent + 1, true);
    SetState(3, 0);
    counts = ExpectAsRecounted("status again");
    EXPECT_EQ(counts.nAlarm, 2);
    EXPECT_EQ(counts.nDevices, 1);

    // Online and offline.
    SetOnline(2, 0);
    SetOnline(5, 1);
    counts = ExpectAsRecounted("online and offline");
    EXPECT_EQ(counts.nOnline, 3);
    EXPECT_EQ(counts.nAlarm, 2);  // 2's alarm went with it, 5's came

    // An offline vehicle whose last position grows older than the lost time is lost from then on, with no change.
    SetStatus(1, Packed(2026, 3, 11, 9, 0, 0), true);
    counts = ExpectAsRecounted("not lost yet");
    EXPECT_EQ(counts.nLost, 0);
    SetNow(LocalTimeToSeconds(PackedTime::Decode(Packed(2026, 3, 14, 9, 0, 0))));
    counts = ExpectAsRecounted("just not lost");
    EXPECT_EQ(counts.nLost, 0);
    SetNow(LocalTimeToSeconds(PackedTime::Decode(Packed(2026, 3, 14, 9, 0, 1))));
    counts = ExpectAsRecounted("lost");
    EXPECT_EQ(counts.nLost, 1);
    // A renewed status of an offline device: one that ends a lost state counts at once; one that puts off a lost
    // time counts when that time comes.
    SetStatus(1, Packed(2026, 3, 11, 9, 0, 0), true);
    EXPECT_EQ(ExpectAsRecounted("renewed, still lost").nLost, 1);
    SetStatus(1, recent, true);
    EXPECT_EQ(ExpectAsRecounted("renewed within the lost time").nLost, 0);
    SetStatus(1, Packed(2026, 3, 11, 9, 0, 0), true);
    SetStatus(3, Packed(2026, 3, 11, 9, 0, 30), true);
    EXPECT_EQ(ExpectAsRecounted("lost in 30 s").nLost, 1);
    SetStatus(3, Packed(2026, 3, 11, 9, 0, 40), true);
    SetNow(LocalTimeToSeconds(PackedTime::Decode(Packed(2026, 3, 14, 9, 0, 35))));
    EXPECT_EQ(ExpectAsRecounted("lost time put off").nLost, 1);
    SetNow(LocalTimeToSeconds(PackedTime::Decode(Packed(2026, 3, 14, 9, 0, 41))));
    EXPECT_EQ(ExpectAsRecounted("lost at the later time").nLost, 2);
    SetStatus(3, recent, true);
    SetOnline(1, 1);
    counts = ExpectAsRecounted("back online");
    EXPECT_EQ(counts.nLost, 0);
    // The lost-time setting and a clock that goes back count afresh.
    SetOnline(1, 0);
    SetLostHours(100);
    EXPECT_EQ(ExpectAsRecounted("longer lost time").nLost, 0);
    SetLostHours(72);
    EXPECT_EQ(ExpectAsRecounted("lost time again").nLost, 1);
    SetNow(LocalTimeToSeconds(PackedTime::Decode(Packed(2026, 3, 14, 8, 30, 5))));
    EXPECT_EQ(ExpectAsRecounted("clock back").nLost, 0);

    // A rebuild that adds vehicles.
    Login(Download({1, 2, 3, 4, 5, 6, 7, 8}, recent));
    counts = ExpectAsRecounted("rebuild");
    EXPECT_EQ(counts.nTotal, 8);
    SetState(8, 0x100);
    SetStatus(8, recent + 2, false);
    ExpectAsRecounted("after the rebuild");

    // Logging out clears; another fleet is counted afresh.
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
    counts = ExpectAsRecounted("logout");
    EXPECT_EQ(counts.nTotal, 0);
    EXPECT_EQ(counts.nOnline, 0);
    EXPECT_EQ(counts.nDevices, 0);
    Login(Download({20, 21}, recent));
    counts = ExpectAsRecounted("another fleet");
    EXPECT_EQ(counts.nTotal, 2);
    EXPECT_EQ(counts.nOnline, 1);
}

// A device noted many times is one entry of the journal; a reset counts afresh.
TEST_F(FleetStatusCounterTest, ManyChangesOfOneDeviceCountOnceAndAResetCountsAfresh) {
    Login(Download({1, 2}, Packed(2026, 3, 14, 8, 0, 0)));
    const FleetStatusCounts first = ExpectAsRecounted("first");
    for (int i = 0; i < 1000; ++i) SetOnline(2, (i + 1) % 2);
    const FleetStatusCounts again = ExpectAsRecounted("many changes");
    EXPECT_EQ(again.nOnline, first.nOnline - 1);
    EXPECT_EQ(ExpectAsRecounted("no change").nOnline, again.nOnline);
    g_FleetStatusCounter.Reset();
    EXPECT_EQ(ExpectAsRecounted("reset").nOnline, again.nOnline);
}

// A refresh works for its time and no longer, however much is pending: on the slowest machine (every reading of the
// clock finds the refresh's time spent) a change of the whole fleet takes a refresh for each device and vehicle it
// changed, and a first count of the fleet one for each device and vehicle. Until the counter is through it answers
// the counts it had, so the strip shows the change in one step. Here every vehicle comes online for the first time
// (its alarm text made then).
TEST_F(FleetStatusCounterTest, EachRefreshWorksForItsTimeAndTheCountsChangeInOneStep) {
    SpendEveryRefreshAtOnce();
    constexpr int kVehicles = 4000;
    CFleetDownload fleet;
    for (int id = 1; id <= kVehicles; ++id) {
        const std::string n = std::to_string(id);
        fleet.AddVehicleRecord(MakeVehicle({.id = id, .idno = "V" + n}).Span());
        fleet.AddDeviceRecord(MakeDevice({.id = id, .vehicleIdno = "V" + n, .idno = "D" + n, .channels = "1"}).Span());
    }
    Login(fleet);
    // Answered while catching up, in order.
    const auto refreshesThrough = [](std::vector<FleetStatusCounts>& answered) {
        int refreshes = 0;
        do {
            answered.push_back(g_FleetStatusCounter.Refresh(LostClock::Now()));
            ++refreshes;
        } while (g_FleetStatusCounter.IsCatchingUp() && refreshes < 100000);
        return refreshes;
    };
    std::vector<FleetStatusCounts> answered;
    EXPECT_GE(refreshesThrough(answered), kVehicles);
    for (size_t i = 0; i + 1 < answered.size(); ++i) ASSERT_EQ(answered[i].nTotal, 0) << "refresh " << i;
    EXPECT_EQ(answered.back().nTotal, kVehicles);
    EXPECT_EQ(ExpectAsRecounted("login").nOnline, 0);

    for (int id = 1; id <= kVehicles; ++id) SetOnline(id, 1);
    answered.clear();
    EXPECT_GE(refreshesThrough(answered), 2 * kVehicles);  // each device's entry, then its vehicle's
    for (size_t i = 0; i + 1 < answered.size(); ++i) ASSERT_EQ(answered[i].nOnline, 0) << "refresh " << i;
    EXPECT_EQ(answered.back().nOnline, kVehicles);
    ExpectAsRecounted("through");

    // A count afresh (the alarm shield changed) frees what it replaces over its refreshes too, and answers the counts
    // it had until it is through.
    g_FleetStatusCounter.CountAfresh();
    answered.clear();
    EXPECT_GE(refreshesThrough(answered), kVehicles);
    for (size_t i = 0; i < answered.size(); ++i) ASSERT_EQ(answered[i].nOnline, kVehicles) << "refresh " << i;
    ExpectAsRecounted("afresh");
}

// At the fleet bound a status poll renews every device and vehicle (a later time, another place) and changes a
// few of them; the strip refreshes the counter a slice at a time while it catches up. What the poll changed, and a
// vehicle that goes offline after it, are counted in the slices of half the strip's count interval of 15 s (the
// other half left to the rest of the program): with one device a vehicle, and with two that report on their own (the
// first a second behind the second, which has an input on and no disk, bits that no count reads), so that each poll
// gives the vehicle the first one's status, then the second one's. On the slowest machine a slice evaluates one
// entry, so this holds only when the poll leaves no more than what it changed in the journal, whatever the fleet.
TEST_F(FleetStatusCounterTest, AChangeAfterAPollOfTheWholeFleetIsCountedWithinTheStripsCountInterval) {
    constexpr int kSlicesIn15s = 15000 / 2 / CFleetStatusCounter::kEvaluateMs;
    struct Case {
        const char* name;
        int vehicles;
        int devicesPerVehicle;
    };
    for (const Case& c : {Case{"one device", 4000, 1}, Case{"two devices of their own", 6000, 2}}) {
        SCOPED_TRACE(c.name);
        g_FleetStatusCounter.SetClock([] { return std::chrono::steady_clock::now(); });
        g_FleetStatusCounter.Reset();
        // Seconds of the day: the status before the poll, and the poll's.
        const int before = 7 * 3600 + 55 * 60;
        const int polled = 8 * 3600;
        // Device d (0-based) of vehicle V<id> is D<id> or D<id>-<d>; its status at the second of the day, a second
        // behind when it is the first of two.
        const auto idno = [](int id, int d) {
            return "D" + std::to_string(id) + (d > 0 ? "-" + std::to_string(d) : "");
        };
        const auto status = [&c, &idno](int id, int d, int second, int32_t longitude, bool withPosition) {
            const bool lagging = c.devicesPerVehicle > 1 && d == 0;
            if (lagging) --second;
            VehiStatusRecord record =
                MakeStatus(idno(id, d),
                           Packed(2026, 3, 14, static_cast<uint32_t>(second / 3600),
                                  static_cast<uint32_t>(second / 60 % 60), static_cast<uint32_t>(second % 60)),
                           longitude);
            GpsRecord gps = record.Gps();
            gps.status1 = (withPosition ? 1u : 0u) | (1u << 31);
            if (d > 0) gps.status1 |= 1u << 20;
            if (d == 0 && c.devicesPerVehicle > 1) gps.status1 = (gps.status1 & ~(1u << 31)) | (1u << 1) | (1u << 8);
            record.SetGps(gps);
            return record;
        };
        {
            // Vehicles V<id>, online when the id is even, with a position.
            CFleetDownload fleet;
            for (int id = 1; id <= c.vehicles; ++id) {
                const std::string n = std::to_string(id);
                fleet.AddVehicleRecord(MakeVehicle({.id = id, .idno = "V" + n}).Span());
                for (int d = 0; d < c.devicesPerVehicle; ++d)
                    fleet.AddDeviceRecord(MakeDevice({.id = id * c.devicesPerVehicle - d,
                                                      .vehicleIdno = "V" + n,
                                                      .idno = idno(id, d),
                                                      .channels = "1",
                                                      .main = d == 0,
                                                      .online = id % 2 == 0})
                                              .Span());
            }
            // The vehicle's devices are the download's: one update gives both their status.
            for (const auto& [vehicleIdno, vehicle] : fleet.Vehicles()) {
                const int id = std::stoi(vehicleIdno.substr(1));
                for (int d = 0; d < c.devicesPerVehicle; ++d)
                    vehicle->UpdateStatus(status(id, d, before, 113000000, true), false);
            }
            Login(fleet);
        }
        const FleetStatusCounts login = RefreshThrough();
        ASSERT_EQ(login.nTotal, c.vehicles);
        ASSERT_EQ(login.nOnline, c.vehicles / 2);
        ASSERT_EQ(login.nLost, 0);
        ASSERT_EQ(login.nAlarm, 0);
        SpendEveryRefreshAtOnce();

        // The poll, as the status channel's batch is applied: each device's record, then each vehicle's. An online
        // device's record is a later one, a little further on; every thousandth vehicle has lost its position (an
        // alarm text). An offline device's is the one it last sent.
        const auto record = [&](int id, int d) {
            return id % 2 == 0 ? status(id, d, polled, 113000000 + id % 997, id % 1000 != 0)
                               : status(id, d, before, 113000000, true);
        };
        for (int id = 1; id <= c.vehicles; ++id) {
            for (int d = 0; d < c.devicesPerVehicle; ++d)
                g_VMgrDevice.FindDeviceById(id * c.devicesPerVehicle - d)->UpdateStatus(record(id, d), true);
        }
        for (int id = 1; id <= c.vehicles; ++id) {
            const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno("V" + std::to_string(id));
            for (int d = 0; d < c.devicesPerVehicle; ++d) vehicle->UpdateStatus(record(id, d), true);
        }
        // A vehicle late in the poll goes offline.
        for (int d = 0; d < c.devicesPerVehicle; ++d) SetOnline((c.vehicles - 2) * c.devicesPerVehicle - d, 0);

        FleetStatusCounts counts;
        int slices = 0;
        do {
            counts = g_FleetStatusCounter.Refresh(LostClock::Now());
            ++slices;
        } while (g_FleetStatusCounter.IsCatchingUp() && slices < kSlicesIn15s);
        EXPECT_FALSE(g_FleetStatusCounter.IsCatchingUp()) << "after " << slices << " slices";
        EXPECT_EQ(counts.nOnline, login.nOnline - 1);
        EXPECT_EQ(counts.nAlarm, c.vehicles / 1000);  // every thousandth id is even: online
        ExpectAsRecounted("after the poll");
        g_VehicleBaseMgr.Clear();
        g_VMgrDevice.Clear();
    }
}

// The loader's download notes nothing while no registry holds it; the fleet it hands over is counted, and its
// objects, which the registries took themselves, note their changes from then on.
TEST_F(FleetStatusCounterTest, AHandedOverFleetIsCountedAndFollowed) {
    SpendEveryRefreshAtOnce();
    RefreshThrough();
    const uint32_t nine = Packed(2026, 3, 14, 9);
    CFleetDownload download = Download({1, 2, 3, 4}, nine);
    download.Devices().at(1)->SetOnline(1);
    download.HandOverTo(g_VehicleBaseMgr, g_VMgrDevice);
    EXPECT_EQ(ExpectAsRecounted("handed over").nOnline, 3);
    SetOnline(2, 0);
    SetOnline(3, 1);
    SetStatus(4, nine + 1, false);
    EXPECT_EQ(ExpectAsRecounted("changed").nOnline, 3);
    // A status that only the vehicle's own holder takes (none of its devices has that IDNO) ends its alarm text.
    g_VehicleBaseMgr.FindVehicleByIdno("V4")->UpdateStatus(Status("D9", nine + 2), false);
    EXPECT_EQ(ExpectAsRecounted("the vehicle's own status").nAlarm, 2);
}
