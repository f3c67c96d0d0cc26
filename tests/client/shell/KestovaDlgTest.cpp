// The main window's start-up hand-over with the login dialog.

#include <gtest/gtest.h>

#include <vector>

#include "frame/KestovaDlg.h"
#include "frame/KestovaHost.h"

namespace {

class RecordingHost : public IKestovaHost {
public:
    void SetMainWndReady() override { calls.push_back("ready"); }
    void QuitLoginThread() override { calls.push_back("quit"); }
    // Answers at once instead of opening a window, so a test never waits for an operator.
    int ShowTip(int, int, int, const QString&, const QString&) override {
        calls.push_back("tip");
        return IDOK;
    }
    void TouchInputTime() override { calls.push_back("touch"); }
    std::vector<std::string> calls;
};

TEST(KestovaDlgStartUp, CancelBeforeThePanesEndsWithoutReady) {
    RecordingHost host;
    CKestovaDlg dlg(&host);
    // The answer 0 is already there when OnInitDialog runs, which makes it return false before the
    // host hears anything.
    dlg.SetLoginEvent(0);
    EXPECT_FALSE(dlg.OnInitDialog());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(dlg.isVisible());
}

TEST(KestovaDlgStartUp, FirstAnswerCounts) {
    RecordingHost host;
    CKestovaDlg dlg(&host);
    ASSERT_TRUE(dlg.OnInitDialog());
    dlg.SetLoginEvent(1);
    // A late 0 must not replace the 1 given before it.
    dlg.SetLoginEvent(0);
    EXPECT_EQ(dlg.OnLoginAnswered(), 1);
    EXPECT_TRUE(dlg.IsLoggedIn());
    // Compares the whole list, so a swapped order or an extra "tip" or "touch" fails too.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ready", "quit"}));
}

}  // namespace
