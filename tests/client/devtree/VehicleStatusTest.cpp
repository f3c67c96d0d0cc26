#include "devtree/status/VehicleStatusUpdater.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DevTreeTestSupport.h"
#include "devtree/status/VehicleRunning.h"
#include "model/DevBase.h"
#include "model/DevMDVR.h"
#include "model/FleetReload.h"
#include "model/FleetStatusCounter.h"
#include "model/ModelEnv.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace devtreetest;

namespace {

struct RecordingSink : IVehicleStatusSink {
    void AddEventRecord(const model::VehiAlarmRecord& record) override {
        events.push_back(record);
        calls.push_back("event");
    }
    void RunOnlineLinkage(const CVehicleBase& v, bool online) override {
        linkage.emplace_back(v.GetId(), online);
        calls.push_back("linkage");
    }
    void UpdateMonitorVehicle(const CVehicleBase& v) override {
        monitorUpdates.push_back(v.GetId());
        calls.push_back("monitor row");
    }
    void RefreshVehicle(const CVehicleBase& v) override {
        refreshed.push_back(v.GetId());
        calls.push_back("trees");
    }
    void MonitorOnlineVehicle(const CVehicleBase& v) override {
        monitored.push_back(v.GetId());
        calls.push_back("checked and listed");
    }
    void StatesTaken() override {
        ++statesTaken;
        calls.push_back("states taken");
    }
    std::vector<std::string> calls;  // in order
    std::vector<model::VehiAlarmRecord> events;
    std::vector<std::pair<int, bool>> linkage;
    std::vector<int> monitorUpdates;
    std::vector<int> refreshed;
    std::vector<int> monitored;
    int statesTaken = 0;
};

// A status batch as the library hands it over: count 104-byte records, then count online bytes.
std::unique_ptr<StatusBatch> Batch(const std::vector<std::pair<std::string, int>>& entries, uint32_t time) {
    std::vector<uint8_t> records(entries.size() * model::kVehiStatusRecordSize);
    std::vector<unsigned char> online;
    for (size_t i = 0; i < entries.size(); ++i) {
        const model::VehiStatusRecord r = modeltest::MakeStatus(entries[i].first, time);
        std::memcpy(&records[i * model::kVehiStatusRecordSize], r.bytes.data(), model::kVehiStatusRecordSize);
        online.push_back(static_cast<unsigned char>(entries[i].second));
    }
    return CVehicleStatusUpdater::CopyBatch(records.data(), online.data(), static_cast<int>(entries.size()));
}

class VehicleStatusTest : public DevTreeTest {
protected:
    RecordingSink m_sink;
    CVehicleStatusUpdater m_updater{m_sink};
};

}  // namespace

TEST_F(VehicleStatusTest, ABatchBringingAnOfflineVehicleOnlineRaisesOneRecordAndTheSameBatchNothing) {
    LoadFleet({{}, {{7, "V", "Van", 0, 1, 1, 0, {0}}, {8, "W", "Wagon", 0, 1, 1, 0, {0}}}});
    const uint32_t time = modeltest::Packed(2026, 3, 14, 9);
    auto batch = Batch({{"V-D0", 1}, {"W-D0", 0}}, time);
    EXPECT_EQ(m_updater.OnVehiStatus(*batch), 1);
    ASSERT_EQ(m_sink.events.size(), 1u);
    const model::VehiAlarmRecord& record = m_sink.events[0];
    EXPECT_EQ(record.Bytes().size(), model::kVehiAlarmRecordSize);
    EXPECT_EQ(record.DevIdno(), "V-D0");                       // @0
    EXPECT_EQ(record.Gps().time, time);                        // the GpsRecord @68
    EXPECT_NE(record.AlarmTime(), 0u);                         // the PackedTime @140
    EXPECT_EQ(record.AlarmType(), model::alarmtype::kOnline);  // type 17 @144
    EXPECT_EQ(m_sink.linkage, (std::vector<std::pair<int, bool>>{{7, true}}));
    EXPECT_EQ(m_sink.monitorUpdates, std::vector<int>{7});
    EXPECT_EQ(m_sink.refreshed, std::vector<int>{7});
    EXPECT_EQ(m_sink.monitored, std::vector<int>{7});
    EXPECT_TRUE(g_VehicleBaseMgr.FindVehicleById(7)->IsOnline());
    EXPECT_TRUE(g_VMgrDevice.FindDeviceByIdno("V-D0")->IsOnline());

    auto again = Batch({{"V-D0", 1}, {"W-D0", 0}}, time);
    EXPECT_EQ(m_updater.OnVehiStatus(*again), 0);
    EXPECT_EQ(m_sink.events.size(), 1u);

    // A batch without V's device: offline, and nothing checked off (that is the sink's to keep).
    auto without = Batch({{"W-D0", 0}}, time);
    EXPECT_EQ(m_updater.OnVehiStatus(*without), 1);
    ASSERT_EQ(m_sink.events.size(), 2u);
    EXPECT_EQ(m_sink.events[1].AlarmType(), model::alarmtype::kOffline);
    EXPECT_EQ(m_sink.monitored, std::vector<int>{7});
}

TEST_F(VehicleStatusTest, ATwoDeviceVehicleTakesItsStateFromAllItsDevicesAndGoesOfflineOnce) {
    LoadFleet({{}, {{4, "B", "Bus", 0, 1, 1, 0, {1, 1}}}});
    const uint32_t time = modeltest::Packed(2026, 3, 14, 9);
    // Only the second device reports online: the vehicle stays online, nothing is raised.
    auto second = Batch({{"B-D0", 0}, {"B-D1", 1}}, time);
    EXPECT_EQ(m_updater.OnVehiStatus(*second), 0);
    EXPECT_TRUE(m_sink.events.empty());
    // Both quiet: one offline record; every device takes its own value, so the next batch raises nothing.
    for (int i = 0; i < 3; ++i) {
        auto quiet = Batch({{"B-D0", 0}, {"B-D1", 0}}, time);
        m_updater.OnVehiStatus(*quiet);
    }
    ASSERT_EQ(m_sink.events.size(), 1u);
    EXPECT_EQ(m_sink.events[0].AlarmType(), model::alarmtype::kOffline);
    EXPECT_FALSE(g_VehicleBaseMgr.FindVehicleById(4)->IsOnline());
    EXPECT_FALSE(g_VMgrDevice.FindDeviceByIdno("B-D1")->IsOnline());
    EXPECT_EQ(CVehicleStatusUpdater::MatchVehicleStatus(*g_VehicleBaseMgr.FindVehicleById(4),
                                                        *Batch({{"B-D1", 1}, {"X", 1}}, time)),
              1);
}

TEST_F(VehicleStatusTest, AnAlarmRecordForAVehicleAlreadyInThatStateChangesOnlyTheDevice) {
    LoadFleet({{}, {{7, "V", "Van", 0, 1, 1, 0, {1}}}});
    model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(model::alarmtype::kOnline);
    record.SetDevIdno("V-D0");
    record.SetI32(148, 0x0100007F);  // 127.0.0.1 in network order
    record.SetI32(156, 6);           // kind byte
    m_updater.ApplyVehicleStatus(record);
    EXPECT_TRUE(m_sink.events.empty());
    const auto device = g_VMgrDevice.FindDeviceByIdno("V-D0");
    EXPECT_EQ(device->GetNetAddress(), "127.0.0.1");
    EXPECT_EQ(device->GetKind(), 6);

    model::VehiAlarmRecord offline = model::VehiAlarmRecord::Make(model::alarmtype::kOffline);
    offline.SetDevIdno("V-D0");
    m_updater.ApplyVehicleStatus(offline);
    EXPECT_EQ(m_sink.events.size(), 1u);
    EXPECT_TRUE(m_sink.monitored.empty());
    EXPECT_FALSE(g_VehicleBaseMgr.FindVehicleById(7)->IsOnline());
}

TEST_F(VehicleStatusTest, ABatchWithAShortOrEmptyDeliveryIsNotCopied) {
    EXPECT_EQ(CVehicleStatusUpdater::CopyBatch(nullptr, nullptr, 3), nullptr);
    const unsigned char online[1] = {0xFF};
    uint8_t record[model::kVehiStatusRecordSize] = {'D'};
    EXPECT_EQ(CVehicleStatusUpdater::CopyBatch(record, online, 0), nullptr);
    const auto batch = CVehicleStatusUpdater::CopyBatch(record, online, 1);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->online[0], -1);  // the library's byte is signed
}

// The copy is indexed where the library hands it over: each IDNO's records in batch order and the OR of their
// online values, the same index a batch made without it takes on its first step; both apply alike.
TEST_F(VehicleStatusTest, ACopiedBatchComesIndexedAndAppliesAsAnUnindexedOne) {
    LoadFleet({{}, {{4, "B", "Bus", 0, 1, 1, 0, {1, 1}}, {7, "V", "Van", 0, 1, 1, 0, {1}}}});
    const uint32_t time = modeltest::Packed(2026, 3, 14, 9);
    const auto copied = Batch({{"B-D0", 0}, {"V-D0", 0}, {"B-D1", 1}, {"B-D0", 1}, {"X", 0}}, time);
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->IsIndexed());
    const auto found = [](const StatusBatch& batch, std::string_view idno) {
        std::vector<size_t> records;
        const int online = batch.Find(idno, &records);
        return std::make_pair(records, online);
    };
    using Found = std::pair<std::vector<size_t>, int>;
    EXPECT_EQ(found(*copied, "B-D0"), (Found{{0, 3}, 1}));
    EXPECT_EQ(found(*copied, "V-D0"), (Found{{1}, 0}));
    EXPECT_EQ(found(*copied, "B-D1"), (Found{{2}, 1}));
    EXPECT_EQ(found(*copied, "X"), (Found{{4}, 0}));
    EXPECT_EQ(found(*copied, "B-D"), (Found{{}, 0}));

    StatusBatch unindexed;
    unindexed.records = copied->records;
    unindexed.online = copied->online;
    EXPECT_FALSE(unindexed.IsIndexed());
    EXPECT_EQ(m_updater.OnVehiStatus(unindexed), 1);  // V goes offline; B stays online
    EXPECT_EQ(unindexed.order, copied->order);
    g_VehicleBaseMgr.FindVehicleById(7)->SetOnline(1);
    EXPECT_EQ(m_updater.OnVehiStatus(*copied), 1);
    EXPECT_FALSE(g_VehicleBaseMgr.FindVehicleById(7)->IsOnline());
    EXPECT_TRUE(g_VMgrDevice.FindDeviceByIdno("B-D0")->IsOnline());
    EXPECT_TRUE(g_VMgrDevice.FindDeviceByIdno("B-D1")->IsOnline());
}

// A record queued behind a batch in slices waits for it: the batch's vehicles are not hurried through, and the
// record, applied last, has the last word.
TEST_F(VehicleStatusTest, ARecordQueuedBehindABatchIsAppliedAfterItInTheSlices) {
    LoadFleet({{}, {{4, "B", "Bus", 0, 1, 1, 0, {0}}, {7, "V", "Van", 0, 1, 1, 0, {0}}}});
    const uint32_t time = modeltest::Packed(2026, 3, 14, 9);
    m_updater.Queue(Batch({{"B-D0", 1}, {"V-D0", 1}}, time));
    EXPECT_FALSE(m_updater.Continue([] { return true; }));  // one step: the first record
    model::VehiAlarmRecord offline = model::VehiAlarmRecord::Make(model::alarmtype::kOffline);
    offline.SetDevIdno("V-D0");
    m_updater.QueueRecord(offline);
    EXPECT_TRUE(m_sink.events.empty());
    int steps = 0;
    while (!m_updater.Continue([&steps] { return ++steps > 0; })) {
    }
    EXPECT_FALSE(m_updater.HasQueued());
    ASSERT_EQ(m_sink.events.size(), 3u);
    EXPECT_EQ(m_sink.events[0].AlarmType(), model::alarmtype::kOnline);
    EXPECT_EQ(m_sink.events[1].AlarmType(), model::alarmtype::kOnline);
    EXPECT_EQ(m_sink.events[2].AlarmType(), model::alarmtype::kOffline);
    EXPECT_EQ(m_sink.events[2].DevIdno(), "V-D0");
    EXPECT_TRUE(g_VehicleBaseMgr.FindVehicleById(4)->IsOnline());
    EXPECT_FALSE(g_VehicleBaseMgr.FindVehicleById(7)->IsOnline());
}

// A batch that changes several vehicles lets the sink follow every change's state (the monitor list's row, the trees,
// an online vehicle's check and row) before the first change's event: what the operator sees of the states goes
// ahead of the events and positions. A record on its own reaches the sink in the order of a change.
TEST_F(VehicleStatusTest, ABatchsStatesReachTheSinkBeforeItsEvents) {
    LoadFleet(
        {{}, {{4, "B", "Bus", 0, 1, 1, 0, {0}}, {7, "V", "Van", 0, 1, 1, 0, {1}}, {9, "W", "Wagon", 0, 1, 1, 0, {0}}}});
    const uint32_t time = modeltest::Packed(2026, 3, 14, 9);
    m_updater.Queue(Batch({{"B-D0", 1}, {"V-D0", 0}, {"W-D0", 1}}, time));
    while (!m_updater.Continue([] { return true; })) {
    }
    const std::vector<std::string> states = {"monitor row", "trees", "checked and listed",  // B online
                                             "monitor row", "trees",                        // V offline
                                             "monitor row", "trees", "checked and listed",  // W online
                                             "states taken"};
    ASSERT_GE(m_sink.calls.size(), states.size());
    EXPECT_EQ(std::vector<std::string>(m_sink.calls.begin(), m_sink.calls.begin() + states.size()), states);
    EXPECT_EQ(std::vector<std::string>(m_sink.calls.begin() + states.size(), m_sink.calls.end()),
              (std::vector<std::string>{"event", "linkage", "event", "linkage", "event", "linkage"}));
    EXPECT_EQ(m_sink.linkage, (std::vector<std::pair<int, bool>>{{4, true}, {7, false}, {9, true}}));

    m_sink.calls.clear();
    model::VehiAlarmRecord offline = model::VehiAlarmRecord::Make(model::alarmtype::kOffline);
    offline.SetDevIdno("B-D0");
    m_updater.ApplyVehicleStatus(offline);
    EXPECT_EQ(m_sink.calls, (std::vector<std::string>{"event", "linkage", "monitor row", "trees"}));
}

// Batches that come faster than they are applied never pile up: a batch queued and not begun yet goes when a newer one
// comes (it gives every device's record and online value again, and the newer one takes over its changes of state),
// while the one under way and the records between them are applied in order.
TEST_F(VehicleStatusTest, ANewerBatchSupersedesOneNotBegunYet) {
    LoadFleet({{}, {{4, "B", "Bus", 0, 1, 1, 0, {0}}, {7, "V", "Van", 0, 1, 1, 0, {0}}}});
    const uint32_t time = modeltest::Packed(2026, 3, 14, 9);
    m_updater.Queue(Batch({{"B-D0", 1}, {"V-D0", 0}}, time));
    EXPECT_FALSE(m_updater.Continue([] { return true; }));  // under way
    m_updater.Queue(Batch({{"B-D0", 1}, {"V-D0", 1}}, time + 1));
    model::VehiAlarmRecord offline = model::VehiAlarmRecord::Make(model::alarmtype::kOffline);
    offline.SetDevIdno("B-D0");
    m_updater.QueueRecord(offline);
    m_updater.Queue(Batch({{"B-D0", 1}, {"V-D0", 0}}, time + 2));
    EXPECT_EQ(m_updater.SupersededCount(), 1u);
    while (!m_updater.Continue([] { return false; })) {
    }
    // B online (the first batch), B offline (the record), B online again (the last batch, from the one dropped for
    // it); V online only in the dropped batch: online and offline again.
    ASSERT_EQ(m_sink.events.size(), 5u);
    EXPECT_EQ(m_sink.linkage,
              (std::vector<std::pair<int, bool>>{{4, true}, {4, false}, {4, true}, {7, true}, {7, false}}));
    EXPECT_FALSE(g_VehicleBaseMgr.FindVehicleById(7)->IsOnline());
    EXPECT_TRUE(g_VehicleBaseMgr.FindVehicleById(4)->IsOnline());
}

// A reload holds the batches while it builds the next fleet: the batch begun before it ends on the fleet it began on,
// one that comes meanwhile waits, and once the next fleet is in it goes onto that one, vehicles new to it included.
TEST_F(VehicleStatusTest, ABatchDuringAReloadWaitsForTheNextFleet) {
    const Fleet before{{}, {{4, "B", "Bus", 0, 1, 1, 0, {0}}, {7, "V", "Van", 0, 1, 1, 0, {0}}}};
    LoadFleet(before);
    const uint32_t time = modeltest::Packed(2026, 3, 14, 9);
    m_updater.Queue(Batch({{"B-D0", 1}, {"V-D0", 0}}, time));
    EXPECT_FALSE(m_updater.Continue([] { return true; }));  // under way
    m_updater.Hold();
    EXPECT_TRUE(m_updater.IsMidBatch());
    m_updater.Queue(Batch({{"B-D0", 1}, {"V-D0", 1}, {"X-D0", 1}}, time + 1));
    EXPECT_TRUE(m_updater.Continue([] { return false; }));
    EXPECT_TRUE(g_VehicleBaseMgr.FindVehicleById(4)->IsOnline());
    EXPECT_FALSE(g_VehicleBaseMgr.FindVehicleById(7)->IsOnline());
    EXPECT_TRUE(m_updater.HasQueued());
    EXPECT_FALSE(m_updater.CanContinue());
    EXPECT_TRUE(m_updater.Continue([] { return false; }));  // still waiting
    EXPECT_FALSE(g_VehicleBaseMgr.FindVehicleById(7)->IsOnline());

    // The server's list says what it knows: B online.
    Fleet next = before;
    next.vehicles[0].online = {1};
    next.vehicles.push_back({9, "X", "Xpress", 0, 1, 1, 0, {0}});
    CFleetReload reload(DownloadOf(next));
    ASSERT_TRUE(reload.Build(g_VehicleBaseMgr, g_VMgrDevice, [] { return false; }));
    ASSERT_TRUE(reload.SwapInto(g_VehicleBaseMgr, g_VMgrDevice));
    m_updater.Release();
    while (!m_updater.Continue([] { return false; })) {
    }
    EXPECT_FALSE(m_updater.HasQueued());
    EXPECT_TRUE(g_VehicleBaseMgr.FindVehicleById(7)->IsOnline());
    EXPECT_TRUE(g_VehicleBaseMgr.FindVehicleById(9)->IsOnline());
    EXPECT_TRUE(g_VMgrDevice.FindDeviceByIdno("X-D0")->IsOnline());
    EXPECT_EQ(m_sink.linkage, (std::vector<std::pair<int, bool>>{{4, true}, {7, true}, {9, true}}));
}

// The status strip's counter refreshed between every step of a batch in slices (as its driver runs between the
// pane's slices) answers the fleet before the batch or after it, never a count mixing both; after the last step it
// answers the fleet after it.
TEST_F(VehicleStatusTest, CountsAnsweredBetweenABatchsStepsAreTheFleetBeforeOrAfterIt) {
    LoadFleet({{},
               {{4, "B", "Bus", 0, 1, 1, 0, {1, 1}},
                {5, "C", "Car", 0, 1, 1, 0, {1}},
                {7, "V", "Van", 0, 1, 1, 0, {1}},
                {9, "W", "Wagon", 0, 1, 1, 0, {0}}}});
    g_FleetStatusCounter.Reset();
    const auto refreshThrough = [] {
        FleetStatusCounts counts = g_FleetStatusCounter.Refresh(model::LostClock::Now());
        while (g_FleetStatusCounter.IsCatchingUp()) counts = g_FleetStatusCounter.Refresh(model::LostClock::Now());
        return counts.nOnline;
    };
    ASSERT_EQ(refreshThrough(), 3);
    const uint32_t time = modeltest::Packed(2026, 3, 14, 9);
    m_updater.Queue(Batch({{"B-D0", 0}, {"B-D1", 0}, {"C-D0", 0}, {"V-D0", 0}, {"W-D0", 1}}, time));
    std::vector<int> answered;
    for (bool through = false; !through;) {
        through = m_updater.Continue([] { return true; });
        answered.push_back(refreshThrough());
    }
    for (size_t i = 0; i < answered.size(); ++i)
        EXPECT_TRUE(answered[i] == 3 || answered[i] == 1) << "step " << i << " answered " << answered[i] << " online";
    EXPECT_EQ(answered.back(), 1);
    g_FleetStatusCounter.Reset();
}

// A batch dropped for a newer one before it began keeps its changes of state: each vehicle still goes to the state it
// had in it and on (its event and linkage each time), in the order the batches came, against its state then; a vehicle
// whose devices share its state in a batch (one offline, one online) keeps it, and a device missing from a batch is
// offline in it.
TEST_F(VehicleStatusTest, ABatchDroppedForANewerOneKeepsItsChangesOfState) {
    LoadFleet(
        {{},
         {{4, "B", "Bus", 0, 1, 1, 0, {1, 1}}, {7, "V", "Van", 0, 1, 1, 0, {1}}, {9, "W", "Wagon", 0, 1, 1, 0, {0}}}});
    const uint32_t time = modeltest::Packed(2026, 3, 14, 9);
    m_updater.Queue(Batch({{"B-D0", 1}, {"B-D1", 1}, {"V-D0", 1}, {"W-D0", 0}}, time));
    EXPECT_FALSE(m_updater.Continue([] { return true; }));  // under way
    m_updater.Queue(Batch({{"B-D0", 0}, {"B-D1", 1}, {"V-D0", 0}, {"W-D0", 1}}, time + 1));
    m_updater.Queue(Batch({{"B-D0", 1}, {"B-D1", 0}, {"V-D0", 1}}, time + 2));
    m_updater.Queue(Batch({{"B-D0", 1}, {"B-D1", 1}, {"V-D0", 0}}, time + 3));
    EXPECT_EQ(m_updater.SupersededCount(), 2u);
    while (!m_updater.Continue([] { return false; })) {
    }
    // In IDNO order: V offline, online, offline; W online, offline (missing from the later two); B never changes.
    EXPECT_EQ(m_sink.linkage,
              (std::vector<std::pair<int, bool>>{{7, false}, {7, true}, {7, false}, {9, true}, {9, false}}));
    ASSERT_EQ(m_sink.events.size(), 5u);
    EXPECT_EQ(m_sink.events[0].AlarmType(), model::alarmtype::kOffline);
    EXPECT_EQ(m_sink.events[1].AlarmType(), model::alarmtype::kOnline);
    EXPECT_EQ(m_sink.events[3].DevIdno(), "W-D0");
    EXPECT_EQ(m_sink.monitored, (std::vector<int>{7, 9}));
    EXPECT_TRUE(g_VehicleBaseMgr.FindVehicleById(4)->IsOnline());
    EXPECT_FALSE(g_VehicleBaseMgr.FindVehicleById(7)->IsOnline());
    EXPECT_FALSE(g_VehicleBaseMgr.FindVehicleById(9)->IsOnline());
    EXPECT_FALSE(g_VMgrDevice.FindDeviceByIdno("W-D0")->IsOnline());
}

// ---------------------------------------------------------------------------------------------------------------
// Running-data subscription

namespace {
struct RunningLog {
    int opens = 0;
    int closes = 0;
    std::vector<int> adds;
    std::vector<int> dels;
    int startResult = 0;
};
RunningLog g_run;
int g_runHandle = 0;

DevTreeServices RecordingRunning() {
    DevTreeServices s;
    s.vrOpenVehiRun = [](void** h) {
        ++g_run.opens;
        *h = &g_runHandle;
        return 0;
    };
    s.vrSetRunningCB = [](void*, void*, VehiRunCallback) { return 0; };
    s.vrAddDevice = [](void*, int key, const char*) {
        g_run.adds.push_back(key);
        return 0;
    };
    s.vrDelDevice = [](void*, int key) {
        g_run.dels.push_back(key);
        return 0;
    };
    s.vrStartVRChan = [](void*) { return g_run.startResult; };
    s.vrStopVRChan = [](void*) { return 0; };
    s.vrCloseVehiRun = [](void*) {
        ++g_run.closes;
        return 0;
    };
    return s;
}

class VehicleRunningTest : public DevTreeTest {
protected:
    void SetUp() override {
        DevTreeTest::SetUp();
        g_run = {};
        SetDevTreeServices(RecordingRunning());
    }
    void TearDown() override {
        m_running.SetNotify(nullptr, 0);
        m_running.DelAllDevices();
        m_running.Close();
        DevTreeTest::TearDown();
    }
    CVehicleRunning m_running;
};
}  // namespace

// A closed subscription holds no device: the adds after it reopen it and send each device again.
TEST_F(VehicleRunningTest, ADeviceAddedTwiceIsSentOnceAndAddingAfterClosingReopensAndSendsItAgain) {
    EXPECT_EQ(m_running.AddDevice(5, "D5"), 0);
    EXPECT_EQ(m_running.AddDevice(5, "D5"), 1);
    EXPECT_EQ(g_run.adds, std::vector<int>{5});
    EXPECT_EQ(g_run.opens, 1);
    EXPECT_TRUE(m_running.HasDevice(5));
    EXPECT_EQ(m_running.Close(), 0);
    EXPECT_EQ(m_running.Close(), 1);
    EXPECT_TRUE(m_running.IsEmpty());
    EXPECT_EQ(m_running.AddDevice(5, "D5"), 0);
    EXPECT_EQ(m_running.AddDevice(6, "D6"), 0);
    EXPECT_EQ(g_run.opens, 2);
    EXPECT_EQ(g_run.adds, (std::vector<int>{5, 5, 6}));
    EXPECT_EQ(m_running.DelDevice(9), 1);
    EXPECT_EQ(m_running.DelDevice(6), 0);
    m_running.DelAllDevices();
    EXPECT_EQ(g_run.dels, (std::vector<int>{6, 5}));
    EXPECT_TRUE(m_running.IsEmpty());
}

TEST_F(VehicleRunningTest, AFailedStartLeavesItClosedAndReturnsTheStartResult) {
    g_run.startResult = 7;
    EXPECT_EQ(m_running.AddDevice(5, "D5"), 7);
    EXPECT_FALSE(m_running.IsOpen());
    EXPECT_TRUE(m_running.IsEmpty());
    EXPECT_EQ(g_run.closes, 1);
}

TEST_F(VehicleRunningTest, RecordsReachTheModelOnlyWithANotifyWindowAndOnlyWhenNewer) {
    LoadFleet({{}, {{7, "V", "Van", 0, 1, 1, 0, {1}}}});
    const uint32_t older = modeltest::Packed(2026, 3, 14, 8);
    const uint32_t newer = modeltest::Packed(2026, 3, 14, 9);
    GiveStatus("V-D0", older);
    const model::VehiStatusRecord record = modeltest::MakeStatus("V-D0", newer, 114000000, 23000000);
    CVehicleRunning::RunningCallback(record.bytes.data(), &m_running);
    EXPECT_EQ(g_VMgrDevice.FindDeviceByIdno("V-D0")->GetStatus().Time(), older);

    int window = 0;
    m_running.SetNotify(reinterpret_cast<HWND>(&window), 0x3401);
    CVehicleRunning::RunningCallback(record.bytes.data(), &m_running);
    EXPECT_EQ(g_VMgrDevice.FindDeviceByIdno("V-D0")->GetStatus().Time(), newer);
    EXPECT_EQ(g_VehicleBaseMgr.FindVehicleById(7)->GetStatus().Time(), newer);
    const model::VehiStatusRecord old = modeltest::MakeStatus("V-D0", older);
    CVehicleRunning::RunningCallback(old.bytes.data(), &m_running);
    EXPECT_EQ(g_VehicleBaseMgr.FindVehicleById(7)->GetStatus().Time(), newer);
}

// The set is brought to a fleet's wanted devices in steps, and only what differs reaches the library: an id the
// list no longer holds goes as the walk passes it; a change made between two steps stands behind the walk and is
// judged again ahead of it; an empty list empties the set.
TEST_F(VehicleRunningTest, TheSetIsBroughtToTheWantedDevicesInStepsSendingOnlyWhatDiffers) {
    for (const int id : {1, 3, 5, 9}) m_running.AddDevice(id, "D" + std::to_string(id));
    g_run.adds.clear();
    std::vector<std::shared_ptr<CDevBase>> list;
    for (const int id : {2, 3, 5, 7, 8}) {
        list.push_back(std::make_shared<CDevMDVR>());
        list.back()->SetDevInfo(modeltest::MakeDevice({.id = id, .idno = "D" + std::to_string(id)}));
    }
    const auto wanted = [](const CDevBase& device) { return device.GetId() != 3; };
    size_t next = m_running.SyncDevices(list, 0, 2, wanted);
    EXPECT_EQ(next, 2U);
    EXPECT_EQ(g_run.adds, std::vector<int>{2});
    EXPECT_EQ(g_run.dels, (std::vector<int>{1, 3}));

    m_running.DelDevice(2);        // behind the walk: stays gone
    m_running.AddDevice(6, "D6");  // ahead, not in the list: goes
    m_running.AddDevice(8, "D8");  // ahead, wanted: stays, sent once
    while (next < list.size()) next = m_running.SyncDevices(list, next, 2, wanted);
    EXPECT_EQ(g_run.adds, (std::vector<int>{2, 6, 8, 7}));
    EXPECT_EQ(g_run.dels, (std::vector<int>{1, 3, 2, 6, 9}));
    std::set<int32_t> subscribed;
    m_running.VisitDevices([&subscribed](const std::set<int32_t>& devices) { subscribed = devices; });
    EXPECT_EQ(subscribed, (std::set<int32_t>{5, 7, 8}));

    EXPECT_EQ(m_running.SyncDevices({}, 0, 2, wanted), 0U);
    EXPECT_TRUE(m_running.IsEmpty());
    EXPECT_EQ(g_run.dels, (std::vector<int>{1, 3, 2, 6, 9, 5, 7, 8}));
}
