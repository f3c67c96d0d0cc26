// The main window's alarm dispatch over the fleet model: the type → slot table, the order of its rules, the
// linkage (preview channels, sound, monitoring, timed recordings with their limit) and what reaches the
// event pane's lists.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DispatchRecords.h"
#include "FleetTestSupport.h"
#include "ShellTestSupport.h"
#include "alarm/dispatch/AlarmDispatch.h"
#include "alarm/dispatch/AlarmSlots.h"
#include "common/ShellMessages.h"
#include "devtree/status/VehicleRunning.h"
#include "foundation/TimerManager.h"
#include "foundation/VersionsMgr.h"
#include "model/ArmAction.h"
#include "model/DevBase.h"
#include "model/MgrConfig.h"
#include "model/ModelRecords.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "services/LocalRecord.h"

namespace {

using dispatchtest::Alarm;
using dispatchtest::Copy;
using dispatchtest::kDevice;

// Plays both the host and its alarm list, and stores what it is asked in plain vectors, so a test
// can compare types, channels and their order with what it expects.
class RecordingHost : public IAlarmDispatchHost, public IAlarmListSink {
public:
    IAlarmListSink* AlarmList() override { return this; }
    void AddAlarmRow(model::VehiAlarmRecord record) override { listed.push_back(record.AlarmType()); }
    bool AddExtendedAlarmRow(model::VehiAlarmRecord record) override {
        extended.push_back(record.AlarmType());
        // True reports that a row was made, which the dispatch counts as listed. The last test
        // uses a real pane to cover the other answer.
        return true;
    }
    bool AddSpecialAlarmRow(model::VehiAlarmRecord record) override {
        special.push_back(record.AlarmType());
        return true;
    }
    void ApplyVehicleStatus(const CDevBase&, const model::VehiAlarmRecord& r) override { Note("status", r); }
    void RefreshRunningDevice(const CDevBase&, bool online) override { running.push_back(online); }
    void ShowTalkbackRequestTip(const CDevBase&, const model::VehiAlarmRecord& r) override { Note("talkback", r); }
    void DispatchToPreview(const CDevBase&, const model::VehiAlarmRecord& r) override { Note("preview", r); }
    void ShowVehicleText(const CDevBase&, const model::VehiAlarmRecord& r) override { Note("text", r); }
    void ShowJt808Page(const model::VehiAlarmRecord& r) override { Note("jt808", r); }
    void OnVehicleInfoRecord(std::span<const uint8_t> block) override { infoSizes.push_back(block.size()); }
    void OpenLinkedChannel(const CVehicleBase&, const CDevBase&, const model::VehiAlarmRecord&, int channel,
                           const LinkageItem&) override {
        opened.push_back(channel);
    }
    void PlaySound(const QString& path, int count) override { sounds.emplace_back(path, count); }
    void CloseSound() override { ++soundCloses; }
    void MonitorVehicle(const CVehicleBase& vehicle) override { monitored.push_back(vehicle.GetId()); }
    void UpdateMonitorVehicle(const CVehicleBase&) override { ++monitorUpdates; }
    void StartLinkageRecord(int vehicleId, int channel, int seconds) override {
        recordings.emplace_back(vehicleId, channel, seconds);
        // Also raises the shared count that the fixture's recorder service reports, so each
        // started recording brings the dispatch closer to its limit.
        ++shelltest::Log().nRecordings;
    }
    void StopLinkageRecord(int, int channel) override { stopped.push_back(channel); }
    void ShowAlarmPicture(const model::VehiAlarmRecord& r) override { Note("picture", r); }
    void ShowMsgTip(const QString& text) override { tips.push_back(text); }

    // Keeps the call's name with the alarm type in one common list, so the order across different
    // host calls can be checked as well.
    void Note(const std::string& what, const model::VehiAlarmRecord& r) { calls.emplace_back(what, r.AlarmType()); }

    std::vector<int> listed, extended, special, opened, monitored, stopped;
    std::vector<bool> running;
    std::vector<size_t> infoSizes;
    std::vector<std::pair<std::string, int>> calls;
    std::vector<std::pair<QString, int>> sounds;
    std::vector<std::tuple<int, int, int>> recordings;
    std::vector<QString> tips;
    int soundCloses = 0;
    int monitorUpdates = 0;
};

// One linkage item switched on for everything, over the built-in default.
model::AlarmAction LinkageWith(int slot, int channelMask, int repeats, const char* sound = "alarm.wav") {
    model::AlarmAction record{};
    CArmAction::BuildBuiltInDefault(record);
    const size_t at = model::AlarmActionItemOffset(static_cast<size_t>(slot));
    // A view into the record, not a copy: what is written to item lands in the record that is
    // returned. LinkageWith(16, 1, 3) thus sets up item 16 with channel 0, three sound repeats and
    // recordings of 30 seconds.
    std::span<uint8_t> item(record.data() + at, model::kAlarmActionItemSize);
    model::WriteI32(item, model::arm::kOpenVideo, 1);
    model::WriteI32(item, model::arm::kChannelMask, channelMask);
    model::WriteI32(item, model::arm::kPlaySound, 1);
    model::WriteText(item, model::arm::kSoundFile, model::arm::kSoundFileSize, sound);
    model::WriteI32(item, model::arm::kSoundRepeats, repeats);
    model::WriteI32(item, model::arm::kShowOnMap, 1);
    model::WriteI32(item, model::arm::kRecord, 1);
    model::WriteI16(item, model::arm::kRecordSeconds, 30);
    return record;
}

// Each test starts logged in, with a small fleet, no linkage, no shield and the clock at noon. A
// test then sets the linkage for the one vehicle it uses and sends alarms to the dispatch.
class AlarmDispatchTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(fleettest::SmallFleet());
        m_dispatch.SetLoggedIn(true);
        // The dispatch asks for the time through this function, so tests of the time window do not
        // depend on the real clock and can move it by changing m_now.
        m_dispatch.SetTimeOfDaySource([this] { return m_now; });
        g_ArmAction.Reset();
        g_VMgrDeviceUserAlarmShield.Reset();
        // Reads the counter that RecordingHost raises, which closes the loop between started
        // recordings and the limit. It is set before Apply puts the service in place.
        m_recorder.Recorder().count = [] { return shelltest::Log().nRecordings; };
        m_recorder.Apply();
    }
    void TearDown() override {
        g_ArmAction.Reset();
        g_VMgrDeviceUserAlarmShield.Reset();
        FleetTest::TearDown();
    }
    int VehicleId() const { return g_VehicleBaseMgr.FindVehicleByDevIdno(kDevice)->GetId(); }
    // Stores the record for the test vehicle alone. The fleet must be loaded first, as the id
    // comes from a lookup by device.
    void SetLinkage(model::AlarmAction record) {
        const int32_t id = VehicleId();
        g_ArmAction.SetMany(&id, 1, record);
    }

    shelltest::ScopedServices m_recorder;
    RecordingHost m_host;
    // Declared after m_host, which it refers to, so it is built later and destroyed earlier.
    CAlarmDispatch m_dispatch{m_host};
    int m_now = 12 * 3600;
};

}  // namespace

// Each pair is an alarm type and its linkage item: {26, 7} means that type 26 uses item 7. The
// second list holds types that must have no item, among them neighbours of mapped ones, such as
// 152 between 151 and 153.
TEST(AlarmSlots, OneTableForEveryType) {
    const std::pair<int, int> cases[] = {{19, 0},  {26, 7},   {41, 8},   {44, 11},  {2, 16},   {4, 17},  {6, 18},
                                         {10, 19}, {11, 20},  {14, 21},  {15, 22},  {18, 23},  {9, 24},  {27, 25},
                                         {28, 26}, {29, 27},  {34, 32},  {46, 33},  {47, 34},  {3, 35},  {48, 36},
                                         {49, 37}, {151, 38}, {153, 39}, {155, 40}, {157, 41}, {159, 42}};
    for (const auto& [type, slot] : cases) EXPECT_EQ(LinkageItemSlot(type), slot) << "type " << type;
    for (int type : {0, 1, 5, 12, 17, 35, 45, 50, 67, 113, 152, 160}) {
        EXPECT_EQ(LinkageItemSlot(type), kNoLinkageSlot) << "type " << type;
    }
}

TEST_F(AlarmDispatchTest, TypesWithAWayOfTheirOwnNeverReachTheAlarmList) {
    struct Case {
        int16_t type;
        const char* call;  // what the host is asked, or nullptr
        int16_t subType = 0;
    };
    // Type 5 is the counter-example: no host call is expected for it, yet it is the one type here
    // that reaches the list. Type 109 has no call either and must leave no trace at all.
    const Case cases[] = {{17, "status"},   {67, "status"}, {127, "talkback"}, {129, "preview"},
                          {113, "text", 6}, {109, nullptr}, {5, nullptr}};
    for (const Case& c : cases) m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(c.type, c.subType)));
    EXPECT_EQ(m_host.listed, (std::vector<int>{5}));
    EXPECT_EQ(m_host.calls, (std::vector<std::pair<std::string, int>>{
                                {"status", 17}, {"status", 67}, {"talkback", 127}, {"preview", 129}, {"text", 113}}));
    // Type 17 reports the device as online and type 67 as offline, in the order they were sent.
    EXPECT_EQ(m_host.running, (std::vector<bool>{true, false}));
}

// Three alarms are refused a row: one before the login and two from a device the fleet does not
// know. The last has sub-type 21, which still reaches the JT/T 808 page, so that page does not
// depend on a known device.
TEST_F(AlarmDispatchTest, NothingBeforeTheLoginAndNothingOfUnknownDevices) {
    m_dispatch.SetLoggedIn(false);
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(5)));
    m_dispatch.SetLoggedIn(true);
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(5, 0, "NOSUCH")));
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(5, 21, "NOSUCH")));
    EXPECT_TRUE(m_host.listed.empty());
    EXPECT_EQ(m_host.calls, (std::vector<std::pair<std::string, int>>{{"jt808", 5}}));
}

TEST_F(AlarmDispatchTest, ShieldedTypesProduceNothing) {
    g_VMgrDeviceUserAlarmShield.SetOperatorShield({2});
    // Item 16 belongs to type 2 and would open channel 0 and play a sound. With it in place, the
    // empty results come from the shield and not from a missing linkage.
    SetLinkage(LinkageWith(16, 1, 3));
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(2)));
    EXPECT_TRUE(m_host.listed.empty());
    EXPECT_TRUE(m_host.opened.empty());
    EXPECT_TRUE(m_host.sounds.empty());
}

TEST_F(AlarmDispatchTest, TypeFourLinksTheChannelsOfItsSubTypeAndRunsEveryStep) {
    SetLinkage(LinkageWith(17, 0x0FFF, 3));
    // The sub-type is a bit mask of channels: 0x0005 has bits 0 and 2 set, so channels 0 and 2
    // open. The item's own mask of 0x0FFF would have opened channels 0 to 11, which shows that it
    // is not the source here.
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(4, 0x0005)));
    EXPECT_EQ(m_host.opened, (std::vector<int>{0, 2}));
    ASSERT_EQ(m_host.sounds.size(), 1u);
    EXPECT_EQ(m_host.sounds[0].first, g_MgrConfig.GetAlarmWavDir() + QStringLiteral("alarm.wav"));
    EXPECT_EQ(m_host.sounds[0].second, 3);
    EXPECT_EQ(m_host.monitored, (std::vector<int>{VehicleId()}));
    EXPECT_EQ(m_host.recordings, (std::vector<std::tuple<int, int, int>>{{VehicleId(), 0, 30}, {VehicleId(), 2, 30}}));
    // A recording gets its own timer, named after vehicle and channel.
    EXPECT_EQ(g_TimerManager.HasTimer(CAlarmDispatch::RecordTimerName(VehicleId(), 2)), 1);
    EXPECT_EQ(m_host.listed, (std::vector<int>{4}));
}

TEST_F(AlarmDispatchTest, OtherTypesLinkTheChannelsOfTheItemsMask) {
    SetLinkage(LinkageWith(6, 0x0A, 0, ""));  // type 25: slot 6, channels 1 and 3, no sound file
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(25)));
    // 0x0A is binary 1010, so bits 1 and 3 give channels 1 and 3.
    EXPECT_EQ(m_host.opened, (std::vector<int>{1, 3}));
    // LinkageWith switches the sound on in every case, so silence here is due to the empty file
    // name.
    EXPECT_TRUE(m_host.sounds.empty());
    EXPECT_EQ(m_host.listed, (std::vector<int>{25}));
}

TEST_F(AlarmDispatchTest, ADisabledOrOutOfWindowLinkageStillListsTheAlarm) {
    model::AlarmAction disabled = LinkageWith(16, 1, 3);
    // Written at the start of the record and not inside an item, so it switches off the linkage as
    // a whole. The time window below is set in the same way.
    model::WriteI32(disabled, model::arm::kEnabled, 0);
    SetLinkage(disabled);
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(2)));

    model::AlarmAction morning = LinkageWith(16, 1, 3);
    // The window runs from second 21600 to 32400, while the fixture's noon is 43200, so the alarm
    // falls outside it.
    model::WriteI32(morning, model::arm::kStartSecond, 6 * 3600);
    model::WriteI32(morning, model::arm::kEndSecond, 9 * 3600);
    SetLinkage(morning);
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(2)));
    EXPECT_TRUE(m_host.opened.empty());
    // Both alarms so far were listed although neither opened a channel: listing does not depend on
    // the linkage.
    EXPECT_EQ(m_host.listed, (std::vector<int>{2, 2}));

    m_now = 9 * 3600;  // the window's end belongs to it
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(2)));
    // At exactly 32400 the linkage runs, and channel 0 from mask 1 is the first to open in this
    // test.
    EXPECT_EQ(m_host.opened, (std::vector<int>{0}));
}

TEST_F(AlarmDispatchTest, TheRecordingLimitHoldsOnBothPaths) {
    // One below the limit of 64. Sub-type 3 asks for channels 0 and 1: channel 0 brings the count
    // to 64, and channel 1 is refused with a tip that names the limit. The item's mask is 0, so
    // the channels can come from the sub-type alone.
    shelltest::Log().nRecordings = 63;
    SetLinkage(LinkageWith(17, 0, 0, ""));
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(4, 0x0003)));  // channel list
    EXPECT_EQ(m_host.recordings.size(), 1u);
    ASSERT_EQ(m_host.tips.size(), 1u);
    EXPECT_TRUE(m_host.tips[0].contains(QStringLiteral("64")));

    SetLinkage(LinkageWith(16, 0x3, 0, ""));
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(2)));  // the item's mask
    EXPECT_EQ(m_host.recordings.size(), 1u);
    // The count is still 64, so mask 0x3 starts nothing. Both channels are refused, but the alarm
    // adds one tip, not two.
    EXPECT_EQ(m_host.tips.size(), 2u);
}

TEST_F(AlarmDispatchTest, ListsOfVersionTwoAndTheVehicleBlock) {
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EXTENDED, Copy(Alarm(132), 1180));
    m_dispatch.OnVehicleAlarm(ALARM_KIND_SPECIAL, Copy(Alarm(116)));
    m_dispatch.OnVehicleAlarm(ALARM_KIND_VEHICLE_INFO, std::make_unique<AlarmCopy>(724));
    // From here the server counts as version 1, and the same two records must go nowhere. The
    // expectations below therefore find one entry in each list, from the first round.
    g_SvrVersion.Set(1);
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EXTENDED, Copy(Alarm(132), 1180));
    m_dispatch.OnVehicleAlarm(ALARM_KIND_SPECIAL, Copy(Alarm(116)));
    EXPECT_EQ(m_host.extended, (std::vector<int>{132}));
    EXPECT_EQ(m_host.special, (std::vector<int>{116}));
    EXPECT_EQ(m_host.infoSizes, (std::vector<size_t>{724}));
    // Extended and special records have lists of their own and must not appear in the ordinary one
    // as well.
    EXPECT_TRUE(m_host.listed.empty());
}

// One alarm before the login, seven types, two from an unknown device, a short one, a vehicle
// block and an extended record make 13 received. They must split without overlap or remainder: 3
// listed, 1 shielded, 5 handled and 4 dropped.
TEST_F(AlarmDispatchTest, EveryRecordIsCountedOnceByWhatBecameOfIt) {
    g_VMgrDeviceUserAlarmShield.SetOperatorShield({2});
    m_dispatch.SetLoggedIn(false);
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(5)));  // dropped: before the login
    m_dispatch.SetLoggedIn(true);
    struct Case {
        int kind;
        std::unique_ptr<AlarmCopy> copy;
    };
    std::vector<Case> cases;
    for (int16_t type : {5, 25, 2, 17, 127, 129, 109}) cases.push_back({ALARM_KIND_EVENT, Copy(Alarm(type))});
    cases.push_back({ALARM_KIND_EVENT, Copy(Alarm(5, 0, "NOSUCH"))});   // dropped: unknown device
    cases.push_back({ALARM_KIND_EVENT, Copy(Alarm(5, 21, "NOSUCH"))});  // handled: the JT/T 808 page
    cases.push_back({ALARM_KIND_EVENT, Copy(Alarm(5), 100)});           // dropped: short
    cases.push_back({ALARM_KIND_VEHICLE_INFO, std::make_unique<AlarmCopy>(724)});
    cases.push_back({ALARM_KIND_EXTENDED, Copy(Alarm(132), 1180)});
    // The copies are owned by unique_ptr and given away here, so the cases cannot be used a second
    // time.
    for (Case& c : cases) m_dispatch.OnVehicleAlarm(c.kind, std::move(c.copy));
    m_dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, nullptr);  // nothing arrived: nothing counted

    const AlarmCounts& counts = m_dispatch.Counts();
    EXPECT_EQ(counts.received, 13u);
    EXPECT_EQ(counts.listed, 3u);    // 5, 25, the extended row
    EXPECT_EQ(counts.shielded, 1u);  // 2
    EXPECT_EQ(counts.handled, 5u);   // 17, 127, 129, the 808 page, the vehicle block
    EXPECT_EQ(counts.dropped, 4u);   // before the login, 109, the unknown device, the short record
    // Guards the rule behind the counters: a path through the dispatch that forgets to count, or
    // counts twice, breaks this sum.
    EXPECT_EQ(counts.Accounted(), counts.received);
}

TEST_F(AlarmDispatchTest, VersionTwoRecordsOfUnknownDevicesAreCountedDroppedNotListed) {
    // The event pane's own special list decides whether a record made a row.
    struct PaneHost : RecordingHost {
        // Replaces the recording sink, which accepts every row, with a real event pane that can
        // refuse one.
        IAlarmListSink* AlarmList() override { return pane.get(); }
        std::unique_ptr<CDlgPaneEvent> pane = std::make_unique<CDlgPaneEvent>(nullptr);
    } host;
    // The pane has to be started before it gets records. HwndOf creates its message target if
    // needed, and on this thread the message is handled before SendMessage returns.
    SendMessage(platform::ui::HwndOf(host.pane.get()), WM_EVENTPANE_START, 0, 0);
    // A dispatch of its own, because the fixture's is bound to the recording host.
    CAlarmDispatch dispatch(host);
    dispatch.SetLoggedIn(true);
    dispatch.OnVehicleAlarm(ALARM_KIND_EXTENDED, Copy(Alarm(132, 0, "NOSUCH"), 1180));
    dispatch.OnVehicleAlarm(ALARM_KIND_SPECIAL, Copy(Alarm(116, 0, "NOSUCH")));
    dispatch.OnVehicleAlarm(ALARM_KIND_SPECIAL, Copy(Alarm(116)));
    EXPECT_EQ(host.pane->SpecialAlarms().Rows().Count(), 1);
    // Two of the three records name an unknown device and make no row, so they count as dropped.
    // The third is from the known device and gives the single row and the single listed count.
    EXPECT_EQ(dispatch.Counts().listed, 1u);
    EXPECT_EQ(dispatch.Counts().dropped, 2u);
}
