// The voice panel widget over the recorder: the session's state messages reach the status line through the
// window, and running disables the kind radios and turns the button into stop.

#include <gtest/gtest.h>

#include <QRadioButton>

#include "VoiceTestSupport.h"
#include "controls/CxButton.h"
#include "foundation/Language.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "video/voice/DlgVoIP.h"
#include "video/voice/VoiceMessages.h"

namespace voicetest {
namespace {

class VoIPWindow : public VoiceTest {};

TEST_F(VoIPWindow, RunningShowsStopDisablesTheRadiosAndShowsPostedStates) {
    CDlgVoIP panel(nullptr);
    panel.resize(240, 200);
    EXPECT_EQ(panel.StartStopButton()->text(), CLanguage::Text(25030));
    panel.Start(11, CVoicePanelCore::kKindTalkback, 98);
    ASSERT_TRUE(panel.IsRunning());
    EXPECT_EQ(panel.StartStopButton()->text(), CLanguage::Text(25031));
    EXPECT_EQ(panel.TargetText(), "Vehicle1");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(panel.Radio(i)->isEnabled());
    EXPECT_TRUE(panel.Radio(CVoicePanelCore::kTalkback)->isChecked());
    // The talk-back's state callback posts to the panel's window.
    VoiceRec().msg(0, VoiceRec().msgUser);
    videotest::Pump();
    EXPECT_EQ(panel.StatusText(), CLanguage::Text(21008));
    panel.OnStartStop();
    EXPECT_FALSE(panel.IsRunning());
    EXPECT_TRUE(panel.StatusText().isEmpty());
    EXPECT_TRUE(panel.Radio(CVoicePanelCore::kMonitor)->isEnabled());
    // A broadcast state while none runs is ignored.
    ::PostMessage(platform::ui::HwndOf(&panel), WM_VOICE_BROADCAST_STATE, 0, 0);
    videotest::Pump();
    EXPECT_TRUE(panel.StatusText().isEmpty());
}

}  // namespace
}  // namespace voicetest
