// The voice panel's rules over a recording host and the recorder of the media library: one session of the
// selected kind at a time, the texts of the target and status lines, the answers to state messages, the
// automatic stop and the refusals that keep the panel idle.

#include <gtest/gtest.h>

#include "VoiceTestSupport.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "platform/ui/Window.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/voice/DlgVoIP.h"
#include "video/voice/VoiceBroadcast.h"
#include "video/voice/VoiceMonitor.h"
#include "video/voice/VoicePanelCore.h"
#include "video/voice/VoiceTalkback.h"

namespace voicetest {
namespace {

// Stands in for the panel's window. Calls with an effect are written to the log in the order they
// come, and questions are answered from the fields a test sets. NotifyWindow, IsPreviewSoundOn,
// Tick and Refresh leave no entry, so that tests can compare the whole log without counting mere
// queries.
struct RecordingHost : IVoicePanelHost {
    std::vector<std::string> log;
    // Left unset, Pick hands the core no choice at all.
    std::optional<VoicePick> pick;
    bool answer = true;
    bool previewSound = false;
    // Time moves only when a test changes this, which makes the automatic stop exact to one tick.
    DWORD tick = 1000;
    QWidget window;

    HWND NotifyWindow() override { return platform::ui::HwndOf(&window); }
    void ShowTip(UINT id) override { log.push_back("tip " + std::to_string(id)); }
    bool Ask(UINT id) override {
        log.push_back("ask " + std::to_string(id));
        return answer;
    }
    std::optional<VoicePick> Pick(bool multi, bool channels) override {
        log.push_back(std::string("pick ") + (multi ? "multi" : "single") + (channels ? " channels" : ""));
        return pick;
    }
    void ShowTalkbackSetup() override { log.push_back("push-to-talk window"); }
    bool IsPreviewSoundOn() override { return previewSound; }
    void SwitchOffPreviewSound() override { log.push_back("preview sound off"); }
    void StopAllPreviewSound() override { log.push_back("stop all preview sound"); }
    void ShowToast(const QString& body, const QString& title) override {
        log.push_back("toast " + body.toStdString() + " / " + title.toStdString());
    }
    void AddSystemEvent(int type, const QString& text, int highlight) override {
        log.push_back("event " + std::to_string(type) + " " + text.toStdString() + " " + std::to_string(highlight));
    }
    void CallService(const QString& device, const QString& phone) override {
        log.push_back("call " + device.toStdString() + " " + phone.toStdString());
    }
    void StartTimer() override { log.push_back("timer"); }
    void KillTimer() override { log.push_back("kill timer"); }
    DWORD Tick() override { return tick; }
    void Refresh() override {}
};

class VoicePanel : public VoiceTest {
protected:
    void SetUp() override { VoiceTest::SetUp(); }
    // The core ends its session while the recorder's functions are still installed; the base
    // tear-down then destroys the sessions and takes the functions away.
    void TearDown() override {
        m_core.Destroy();
        VoiceTest::TearDown();
    }
    std::string T(UINT id) { return CLanguage::Text(id).toStdString(); }

    RecordingHost m_host;
    // The core keeps a pointer to the host, so m_host must stay declared above it: it is then
    // built first and destroyed last.
    CVoicePanelCore m_core{&m_host};
};

// The radios appear only when at least two kinds are allowed. Talk-back is preselected when
// allowed, otherwise broadcast, otherwise monitoring. The rows share one core and depend on their
// order: the last row expects mode 1 because the row before it left that mode behind.
TEST_F(VoicePanel, AllowedKindsChooseTheRadiosAndTheDefaultMode) {
    struct Case {
        bool talk, monitor, broadcast;
        int mode;
        bool shown[3];
    } cases[] = {
        {true, true, true, 0, {true, true, true}},
        {false, true, true, 2, {false, true, true}},  // talk-back barred: broadcast preselected
        {true, false, true, 0, {true, false, true}},
        {false, true, false, 1, {false, false, false}},   // one kind: nothing to choose
        {false, false, false, 1, {false, false, false}},  // none: the mode stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.talk << c.monitor << c.broadcast);
        const auto radios = m_core.ApplyKindAvailability(c.talk, c.monitor, c.broadcast);
        EXPECT_EQ(m_core.GetMode(), c.mode);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(radios.show[i], c.shown[i]) << i;
    }
}

// The pick has channel -1, yet the panel reports 98, and the library is opened with channel 0. The
// log is compared after the stop, so it also shows that stopping by the button does not end the
// timer. The handle is 1 because the recorder counts from 1 in each test.
TEST_F(VoicePanel, TalkbackFromTheButtonRunsUntilTheButtonStopsIt) {
    m_host.pick = VoicePick{12, -1, {}};
    // Only with the preview sound on does the log get its "preview sound off" entry.
    m_host.previewSound = true;
    m_core.OnStartStop();
    EXPECT_TRUE(m_core.IsRunning());
    EXPECT_EQ(m_core.GetChannel(), 98);
    EXPECT_EQ(m_core.GetTargetText(), "Vehicle2");
    EXPECT_TRUE(CVoiceTalkback::GetInstance()->IsDevice("D12"));
    m_core.OnTalkbackMessage(0);
    EXPECT_EQ(m_core.GetStatusText().toStdString(), T(21008));
    m_core.OnStartStop();
    EXPECT_FALSE(m_core.IsRunning());
    EXPECT_TRUE(m_core.GetStatusText().isEmpty());
    EXPECT_EQ(m_host.log, (std::vector<std::string>{"pick single", "preview sound off", "timer"}));
    EXPECT_EQ(VoiceRec().calls, (std::vector<std::string>{"TBOpen D12 0 -> 1", "TBStart 1", "TBPlaySound 1 1",
                                                          "TBSetVolume 1 100", "TBStop 1", "TBClose 1"}));
    // A late state message of the stopped talk-back changes nothing.
    m_core.OnTalkbackMessage(0);
    EXPECT_TRUE(m_core.GetStatusText().isEmpty());
}

// Each row makes one press of the button fail at a different point: at the lookup of the vehicle,
// at the kind of its device, at the missing channel or at the start in the library. Vehicle 14 is
// the one whose feature word AddFleet sets. All rows run on one core, so a session left over from
// one row would turn the next press into a stop.
TEST_F(VoicePanel, RefusedTargetsLeaveThePanelIdleWithTheirTexts) {
    // The broadcast picks vehicles 11 and 12, the others a vehicle and a channel. No vector in the table: GCC 12 at
    // -O3 warns of an unset one on its unwinding path.
    struct Case {
        const char* what;
        int mode;
        int vehicleId;
        int channel;
        int startResult;
        const char* last;
    } cases[] = {
        {"unknown vehicle", 0, 99, -1, 0, "tip 25034"}, {"push-to-talk device", 0, 14, -1, 0, "push-to-talk window"},
        {"talk-back fails", 0, 11, -1, 1, "tip 21002"}, {"monitoring without a channel", 1, 11, -1, 0, "tip 25033"},
        {"monitoring fails", 1, 11, 2, 5, "tip 25049"}, {"broadcast fails", 2, -1, -1, 3, "tip 26002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_host.log.clear();
        m_core.SetMode(c.mode);
        // Only the broadcast reads the list of vehicles, so the other modes get an empty one and
        // must find their target in the first two values.
        m_host.pick = {c.vehicleId, c.channel, c.mode == 2 ? std::vector<int>{11, 12} : std::vector<int>{}};
        VoiceRec().nextStartResult = c.startResult;
        m_core.OnStartStop();
        EXPECT_FALSE(m_core.IsRunning());
        ASSERT_FALSE(m_host.log.empty());
        // Some refusals come after the timer was started or are followed by it. When "timer" is
        // the last entry, the text expected is the entry before it.
        EXPECT_EQ(m_host.log.back() == "timer" ? m_host.log[m_host.log.size() - 2] : m_host.log.back(), c.last);
        // A row refused before the library's start does not use up the planned result, so it is
        // cleared here and cannot fail a later row.
        VoiceRec().nextStartResult = 0;
    }
    // The panel's own flag is not enough: the sessions are checked too, since a channel left open
    // would make the next start of that kind return 1.
    EXPECT_FALSE(CVoiceTalkback::GetInstance()->IsRunning());
    EXPECT_FALSE(CVoiceMonitor::GetInstance()->IsRunning());
    EXPECT_FALSE(g_VoiceBroadcast.IsRunning());
}

// Vehicle1 has 8 characters, so another name is added; Vehicle1,Vehicle2 has 17, which ends the
// list with the dots. Vehicle 13 is therefore missing from the line.
TEST_F(VoicePanel, TargetLinesOfTheThreeKinds) {
    m_core.SetMode(CVoicePanelCore::kBroadcast);
    m_host.pick = VoicePick{-1, -1, {11, 99, 12, 13}};
    m_core.OnStartStop();
    // The second name takes the text past 15 characters; the third is not added; 99 is skipped.
    EXPECT_EQ(m_core.GetTargetText(), "Vehicle1,Vehicle2 ...");
    EXPECT_TRUE(g_VoiceBroadcast.IsRunning());
    m_core.OnBroadcastMessage(0);
    EXPECT_EQ(m_core.GetStatusText().toStdString(), T(26005));
    m_core.OnStartStop();

    m_core.SetMode(CVoicePanelCore::kMonitor);
    m_host.pick = VoicePick{13, -1, {}};
    m_host.log.clear();
    // Start gets its target from the caller, so the log holds no pick entry even though the host
    // has a pick ready.
    m_core.Start(13, CVoicePanelCore::kKindMonitor, 98);
    EXPECT_EQ(m_core.GetTargetText().toStdString(), "Vehicle3(" + T(25051) + ")");
    EXPECT_TRUE(CVoiceMonitor::GetInstance()->IsMonitoring(13, 98));
    // Monitoring stops all preview sound even though the host reports the preview sound as off,
    // whereas talk-back uses the other call.
    EXPECT_EQ(m_host.log, (std::vector<std::string>{"stop all preview sound", "timer"}));
    m_core.OnMonitorMessage(-15);
    EXPECT_EQ(m_core.GetStatusText().toStdString(), T(10544));
    // A start while monitoring runs replaces the session. Channel 98 is shown as a fixed text,
    // while an ordinary channel such as 1 is shown by the name the vehicle gives it.
    m_core.Start(13, CVoicePanelCore::kKindMonitor, 1);
    EXPECT_EQ(m_core.GetTargetText(), "Vehicle3(" + g_VehicleBaseMgr.FindVehicleById(13)->GetChannelName(1) + ")");
}

// The queries must agree with the session that really runs. Talk-back is matched by the device's
// IDNO, such as D12, and monitoring by the pair of vehicle id and channel.
TEST_F(VoicePanel, TheMenusAreToldWhatRuns) {
    const auto talking = [](const char* idno) { return CDlgVoIP::IsTalkingWith(QString::fromLatin1(idno)); };
    const auto listening = &CDlgVoIP::IsListeningTo;
    EXPECT_FALSE(talking(""));  // idle, although the idle object holds an empty IDNO
    // The idle monitor object stores just this pair, so the query has to look at the running state
    // as well.
    EXPECT_FALSE(listening(0, -1));
    m_core.Start(12, CVoicePanelCore::kKindTalkback, 98);
    ASSERT_TRUE(m_core.IsRunning());
    EXPECT_TRUE(talking("D12"));
    EXPECT_FALSE(talking("D11"));
    // Vehicle and channel are those of the running session, but it is a talk-back and not a
    // monitoring.
    EXPECT_FALSE(listening(12, 98));
    // Starting the monitoring ends the talk-back, so the first answer changes to false without an
    // explicit stop.
    m_core.Start(13, CVoicePanelCore::kKindMonitor, 1);
    EXPECT_FALSE(talking("D12"));
    EXPECT_TRUE(listening(13, 1));
    EXPECT_FALSE(listening(13, 2));
    m_core.StopAndReset();
    EXPECT_FALSE(listening(13, 1));
}

// Start must end the broadcast before it opens the talk-back. The calls are cleared first, so
// entry 0 is the broadcast's stop, and the open follows at entry 2. The new handle is 2, because
// the broadcast had taken 1.
TEST_F(VoicePanel, ACameraPaneStartStopsTheRunningBroadcastFirst) {
    m_core.SetMode(CVoicePanelCore::kBroadcast);
    m_host.pick = VoicePick{-1, -1, {11, 12}};
    m_core.OnStartStop();
    ASSERT_TRUE(g_VoiceBroadcast.IsRunning());
    VoiceRec().calls.clear();
    m_core.Start(13, CVoicePanelCore::kKindTalkback, 98);
    EXPECT_FALSE(g_VoiceBroadcast.IsRunning());
    EXPECT_TRUE(m_core.IsRunning());
    EXPECT_EQ(m_core.GetMode(), CVoicePanelCore::kTalkback);
    EXPECT_EQ(VoiceRec().calls.at(0), "BCStop 1");
    EXPECT_EQ(VoiceRec().calls.at(2), "TBOpen D13 0 -> 2");
}

TEST_F(VoicePanel, ABroadcastStartedWithoutThePickerStopsTheRunningSessionFirst) {
    m_core.Start(13, CVoicePanelCore::kKindMonitor, 1);
    ASSERT_TRUE(CVoiceMonitor::GetInstance()->IsRunning());
    VoiceRec().calls.clear();
    m_core.StartBroadcast({11, 99, 12});  // 99: no such vehicle, skipped
    EXPECT_FALSE(CVoiceMonitor::GetInstance()->IsRunning());
    EXPECT_TRUE(g_VoiceBroadcast.IsRunning());
    EXPECT_TRUE(m_core.IsRunning());
    EXPECT_EQ(m_core.GetMode(), CVoicePanelCore::kBroadcast);
    EXPECT_EQ(m_core.GetTargetText(), "Vehicle1,Vehicle2 ...");
    std::vector<std::string> added;
    // The handle is cut out of each line, so the check does not depend on its number. "BCAddDevice
    // " is 12 characters long; the search from there finds the blank after the handle, and
    // "BCAddDevice 2 D11 0" becomes "D11 0".
    for (const std::string& call : VoiceRec().calls)
        if (call.rfind("BCAddDevice", 0) == 0) added.push_back(call.substr(call.find(' ', 12) + 1));
    EXPECT_EQ(added, (std::vector<std::string>{"D11 0", "D12 0"}));
}

// Code -13 ends the session from the device's side. The text is built from the vehicle's name
// before the stop clears the panel, and it goes out twice: as a toast and as a highlighted system
// event. The status line must end up empty and not keep the text of the code.
TEST_F(VoicePanel, TheDeviceEndingTalkbackIsToastedRecordedAndStopsIt) {
    m_core.Start(11, CVoicePanelCore::kKindTalkback, 98);
    ASSERT_TRUE(m_core.IsRunning());
    m_host.log.clear();
    m_core.OnTalkbackMessage(-13);
    const std::string text = "Vehicle1:" + T(25029);
    EXPECT_EQ(m_host.log, (std::vector<std::string>{"toast " + text + " / " + T(25023), "event 104 " + text + " 1"}));
    EXPECT_FALSE(m_core.IsRunning());
    EXPECT_FALSE(CVoiceTalkback::GetInstance()->IsRunning());
    EXPECT_TRUE(m_core.GetStatusText().isEmpty());
}

TEST_F(VoicePanel, VoiceCloseStopsAtTheFirstTickAfterTheLimit) {
    WriteConfig("CONFIG", "VOCIE_CLOSE", "30");
    // The start lies 4096 ticks before the wrap, so 29999 ticks later the counter reads 25903.
    // Only an unsigned subtraction still gives 29999 there; comparing the two ticks directly would
    // fail.
    m_host.tick = 0xFFFFF000u;  // across the wrap of the tick count
    m_core.Start(11, CVoicePanelCore::kKindTalkback, 98);
    m_host.tick += 29999;
    m_core.OnTimer();
    EXPECT_TRUE(m_core.IsRunning());
    // The setting 30 means 30000 ticks, and reaching the limit exactly is enough to stop.
    m_host.tick += 1;
    m_core.OnTimer();
    EXPECT_FALSE(m_core.IsRunning());
    EXPECT_EQ(m_host.log.back(), "kill timer");
    // A restart gets a new start tick.
    m_core.Start(11, CVoicePanelCore::kKindTalkback, 98);
    m_host.tick += 29000;
    m_core.OnTimer();
    EXPECT_TRUE(m_core.IsRunning());
}

// While idle the answer is true without a question, so a caller can go on. While a session runs, a
// no leaves it untouched and returns false, and a yes stops it before true is returned.
TEST_F(VoicePanel, ConfirmStopAsksOnlyWhileASessionRuns) {
    EXPECT_TRUE(m_core.ConfirmStop());
    EXPECT_TRUE(m_host.log.empty());
    m_core.Start(11, CVoicePanelCore::kKindTalkback, 98);
    m_host.answer = false;
    EXPECT_FALSE(m_core.ConfirmStop());
    EXPECT_TRUE(m_core.IsRunning());
    m_host.answer = true;
    EXPECT_TRUE(m_core.ConfirmStop());
    EXPECT_FALSE(m_core.IsRunning());
    EXPECT_EQ(m_host.log.back(), "ask 25027");
}

// With bit 5 of nMain set, the button still asks for a vehicle but hands its device to the call
// service. No session, timer or library call follows. The phone text is empty, which is why the
// expected entry ends in a blank.
TEST_F(VoicePanel, CallServiceBuildConnectsTheVehiclesDeviceWithoutASession) {
    ClientVersionBits bits = g_VersionsMgr.GetBits();
    bits.nMain |= 1u << 5;
    ScopedClientBits scoped(bits);
    m_host.pick = VoicePick{12, -1, {}};
    m_core.OnStartStop();
    EXPECT_FALSE(m_core.IsRunning());
    EXPECT_EQ(m_host.log, (std::vector<std::string>{"pick single", "call D12 "}));
    EXPECT_TRUE(VoiceRec().calls.empty());
}

}  // namespace
}  // namespace voicetest
