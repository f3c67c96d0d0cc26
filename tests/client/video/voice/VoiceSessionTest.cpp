// The three voice sessions over a recorder of the media library: one channel each, started once, stopped
// once, state messages posted unchanged to the notify window, and targets the library cannot be given
// refused before anything opens.

#include <gtest/gtest.h>

#include <QWidget>

#include "VoiceTestSupport.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "video/voice/VoiceBroadcast.h"
#include "video/voice/VoiceMessages.h"
#include "video/voice/VoiceMonitor.h"
#include "video/voice/VoiceTalkback.h"

namespace voicetest {
namespace {

using Calls = std::vector<std::string>;

// The sessions are process-wide objects. The base fixture ends them after each test and restarts
// the recorder, so each test begins idle and its first handle is 1.
class VoiceSession : public VoiceTest {};

// A return of 1 means that the call did not fit the state: stopping or playing while idle, or
// starting while running. Such calls never reach the library, which the recorded list proves, as
// it holds a single open for D1 and none for D2.
TEST_F(VoiceSession, TalkbackStartTwiceKeepsTheFirstAndStopIdleDoesNothing) {
    CVoiceTalkback* tb = CVoiceTalkback::GetInstance();
    EXPECT_EQ(tb->Stop(), 1);
    EXPECT_EQ(tb->PlaySound(), 1);
    EXPECT_TRUE(tb->IsDevice(""));  // idle: the stored id is empty
    EXPECT_EQ(tb->Start("D1", 0), 0);
    EXPECT_EQ(tb->Start("D2", 0), 1);
    EXPECT_TRUE(tb->IsDevice("D1"));
    EXPECT_FALSE(tb->IsDevice("d1"));  // exact comparison
    EXPECT_EQ(tb->PlaySound(), 0);
    tb->SetVolume(100);
    EXPECT_EQ(tb->Stop(), 0);
    EXPECT_FALSE(tb->IsRunning());
    EXPECT_EQ(VoiceRec().calls, (Calls{"TBOpen D1 0 -> 1", "TBStart 1", "TBPlaySound 1 1", "TBSetVolume 1 100",
                                       "TBStop 1", "TBClose 1"}));
}

// The library's result is returned as it is, here 1, 7 and 3. The way back differs by kind:
// monitoring stops and then closes its channel, the other two only close it. The handles run from
// 1 to 3 because all kinds draw from one counter.
TEST_F(VoiceSession, FailedStartsCloseTheChannelAndLeaveTheSessionIdle) {
    VoiceRec().nextStartResult = 1;  // e.g. no microphone
    CVoiceTalkback* tb = CVoiceTalkback::GetInstance();
    EXPECT_EQ(tb->Start("D1", 0), 1);
    EXPECT_FALSE(tb->IsRunning());
    EXPECT_FALSE(tb->IsDevice("D1"));
    VoiceRec().nextStartResult = 7;
    CVoiceMonitor* mon = CVoiceMonitor::GetInstance();
    EXPECT_EQ(mon->Start(2, 1), 7);
    // The pair 0 and -1 is the idle value, so the failed start has not left vehicle 2 behind as
    // the target.
    EXPECT_TRUE(mon->IsMonitoring(0, -1));
    VoiceRec().nextStartResult = 3;
    EXPECT_EQ(g_VoiceBroadcast.Start({1}), 3);
    EXPECT_FALSE(g_VoiceBroadcast.IsRunning());
    EXPECT_EQ(VoiceRec().calls,
              (Calls{"TBOpen D1 0 -> 1", "TBStart 1", "TBClose 1", "RAOpen D2 1 -> 2", "RAStart 2", "RAStop 2",
                     "RAClose 2", "BCOpen -> 3", "BCAddDevice 3 D1 0", "BCStart 3", "BCClose 3"}));
}

TEST_F(VoiceSession, TargetsTheLibraryCannotBeGivenAreRefusedBeforeAnythingOpens) {
    struct Case {
        const char* what;
        // A function is stored and not a result, so that each start runs inside the loop, under
        // its own trace text.
        std::function<int()> start;
    } cases[] = {
        {"IDNO of 32 characters", [] { return CVoiceTalkback::GetInstance()->Start(QString(32, 'A'), 0); }},
        {"unknown vehicle", [] { return CVoiceMonitor::GetInstance()->Start(99, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.start(), kVoiceStartRefused);
    }
    // The refusal comes before the open, so there is no channel that would have to be closed
    // again.
    EXPECT_TRUE(VoiceRec().calls.empty());
    // 31 characters still fit the field.
    EXPECT_EQ(CVoiceTalkback::GetInstance()->Start(QString(31, 'A'), 0), 0);
    EXPECT_TRUE(CVoiceTalkback::GetInstance()->IsDevice(QString(31, 'A')));
}

// The monitor takes a vehicle id and opens the device belonging to it: vehicle 3 becomes D3.
// Channel 98 goes to the library unchanged. The second start returns 1 and must not overwrite the
// stored pair, or the running channel would be reported under the wrong vehicle.
TEST_F(VoiceSession, MonitoringListensToTheVehiclesMainDeviceAndKeepsThePairWhileRunning) {
    CVoiceMonitor* mon = CVoiceMonitor::GetInstance();
    EXPECT_TRUE(mon->IsMonitoring(0, -1));
    EXPECT_EQ(mon->Start(3, 98), 0);
    EXPECT_EQ(mon->Start(1, 0), 1);
    EXPECT_TRUE(mon->IsMonitoring(3, 98));
    EXPECT_EQ(mon->Stop(), 0);
    EXPECT_TRUE(mon->IsMonitoring(0, -1));
    EXPECT_EQ(VoiceRec().calls, (Calls{"RAOpen D3 98 -> 1", "RAStart 1", "RAStop 1", "RAClose 1"}));
}

// Devices are added in the order of the list, D2 before D1, between the open and the start. The
// unknown 42 is passed over without failing the broadcast. The last channel is still running when
// the calls are compared, so no stop for handle 2 is expected; the tear-down ends it.
TEST_F(VoiceSession, BroadcastAddsTheListedVehiclesDevicesSkippingUnknownOnes) {
    EXPECT_EQ(g_VoiceBroadcast.Start({2, 42, 1}), 0);
    EXPECT_EQ(g_VoiceBroadcast.Start({3}), 1);
    EXPECT_EQ(g_VoiceBroadcast.Stop(), 0);
    EXPECT_EQ(g_VoiceBroadcast.Stop(), 1);
    // An empty list still runs the channel.
    EXPECT_EQ(g_VoiceBroadcast.Start({}), 0);
    EXPECT_EQ(VoiceRec().calls, (Calls{"BCOpen -> 1", "BCAddDevice 1 D2 0", "BCAddDevice 1 D1 0", "BCStart 1",
                                       "BCStop 1", "BCClose 1", "BCOpen -> 2", "BCStart 2"}));
}

TEST_F(VoiceSession, StateCodesArePostedUnchangedToTheNotifyWindowOnlyOnceOneIsSet) {
    CVoiceTalkback* tb = CVoiceTalkback::GetInstance();
    ASSERT_EQ(tb->Start("D1", 0), 0);
    VoiceRec().msg(-13, VoiceRec().msgUser);  // no window yet: nothing to post to
    QWidget window;
    std::vector<int> codes;
    platform::ui::MessageTargetOf(&window)->SetHandler(WM_VOICE_TALKBACK_STATE, [&](WPARAM w, LPARAM) {
        // The code travels in the unsigned WPARAM. Going through intptr_t brings back the sign, so
        // -14 arrives as -14 and not as a huge number.
        codes.push_back(static_cast<int>(static_cast<intptr_t>(w)));
        return LRESULT{0};
    });
    tb->SetNotify(platform::ui::HwndOf(&window), WM_VOICE_TALKBACK_STATE);
    VoiceRec().msg(0, VoiceRec().msgUser);
    VoiceRec().msg(-14, VoiceRec().msgUser);
    // The codes are posted, not sent, so the handler runs only when the queue is worked off here.
    // The -13 from before SetNotify must not turn up late.
    videotest::Pump();
    EXPECT_EQ(codes, (std::vector<int>{0, -14}));
}

// Destroying a running session has to close its channel, or the library would keep calling an
// object that is gone. The next GetInstance makes a new object that must not inherit the old one's
// window or its running state.
TEST_F(VoiceSession, DestroyingTheSingletonStopsItAndTheNextIsFresh) {
    QWidget window;
    CVoiceTalkback::GetInstance()->SetNotify(platform::ui::HwndOf(&window), WM_VOICE_TALKBACK_STATE);
    ASSERT_EQ(CVoiceTalkback::GetInstance()->Start("D1", 0), 0);
    CVoiceTalkback::DestroyInstance();
    EXPECT_EQ(VoiceRec().calls.back(), "TBClose 1");
    CVoiceTalkback* fresh = CVoiceTalkback::GetInstance();
    EXPECT_FALSE(fresh->IsRunning());
    ASSERT_EQ(fresh->Start("D2", 0), 0);
    QWidget other;
    bool posted = false;
    // The fallback takes whatever message arrives, so the check does not depend on the message
    // number.
    platform::ui::MessageTargetOf(&other)->SetFallback([&](UINT, WPARAM, LPARAM, bool*) {
        posted = true;
        return LRESULT{0};
    });
    VoiceRec().msg(0, VoiceRec().msgUser);  // the fresh object has no window: nothing reaches anyone
    videotest::Pump();
    EXPECT_FALSE(posted);
}

}  // namespace
}  // namespace voicetest
