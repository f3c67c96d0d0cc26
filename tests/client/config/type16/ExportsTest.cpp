// The MDVR_ exports of the type-16 plug-in as the host calls them.

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include "config/Mdvr.h"
#include "config/PluginState.h"
#include "controls/CxTextButton.h"
#include "platform/ui/Window.h"

namespace {

// Calls the exported functions in process and checks both what they return and what they leave in
// config::State(). That state is shared by the whole process, so each test starts and ends with
// ResetState, and the expected defaults below rely on it. Tests that need a window use a plain
// QWidget as the host's frame, pass its HWND to the plug-in and then look for the plug-in's root
// windows among the frame's children.
class ExportsTest : public testing::Test {
protected:
    void SetUp() override { config::ResetState(); }
    void TearDown() override { config::ResetState(); }
};

TEST_F(ExportsTest, FixedAnswers) {
    EXPECT_EQ(MDVR_GetDisplayWidth(), 735);
    EXPECT_EQ(MDVR_GetDisplayHeight(), 500);
    EXPECT_EQ(MDVR_IsLoadConfigFile(), 0);
    EXPECT_EQ(MDVR_ActivePage(), 1);
    EXPECT_EQ(MDVR_SaveLocalCfgFile("/nonexistent/x.cfg", 0), 1);
    EXPECT_EQ(MDVR_SaveLocalCfgFile(nullptr, 1), 1);
}

TEST_F(ExportsTest, TextButtonCaptionsAreAlwaysCentredVertically) {
    CCxTextButton button;
    button.m_nTextY = 3;
    EXPECT_EQ(button.CaptionY(), -1);
    button.m_nTextX = 5;
    EXPECT_EQ(button.CaptionY(), -1);
}

TEST_F(ExportsTest, ChannelCountOnlyInRange) {
    struct Case {
        int count;
        int result;
        int after;
    };
    // A refused count leaves the 4 that ResetState sets, which is why 0, 16 and -1 all expect 4
    // afterwards; 1 and 15 are the outermost accepted counts.
    for (const Case& c : {Case{0, 0, 4}, Case{16, 0, 4}, Case{-1, 0, 4}, Case{15, 1, 15}, Case{1, 1, 1}}) {
        config::ResetState();
        EXPECT_EQ(MDVR_SetDevChannelNum(c.count), c.result) << c.count;
        EXPECT_EQ(config::State().channelCount, c.after) << c.count;
    }
}

TEST_F(ExportsTest, LanguagePathOfMissingFileStillNamesTheModule) {
    EXPECT_EQ(config::State().logModule, "unknow");
    EXPECT_EQ(MDVR_SetLangPath("/nonexistent/Setvane/16/english"), 1);
    EXPECT_EQ(config::State().logModule, "tunora_14");
    EXPECT_EQ(MDVR_SetLangPath(nullptr), 1);
}

TEST_F(ExportsTest, CallbacksReplaceEarlierOnes) {
    int marker = 0;
    const ParamCallback param = [](int, ParamBuf*, ParamBuf* reply, void*) {
        reply->nLength = 5000;  // a host that overstates the length
        return 1;
    };
    MDVR_SetConfigFunction(param, nullptr, &marker);
    ParamBuf request;
    ParamBuf reply;
    EXPECT_EQ(config::CallParam(0, &request, &reply), 1);
    // CallParam cuts the callback's 5000 to 1024, so later readers can go by nLength.
    EXPECT_EQ(reply.nLength, 1024);
    // A null callback replaces the earlier one too: the call then answers 0 and clears the length
    // left in the reply.
    MDVR_SetConfigFunction(nullptr, nullptr, nullptr);
    EXPECT_EQ(config::CallParam(0, &request, &reply), 0);
    EXPECT_EQ(reply.nLength, 0);
}

TEST_F(ExportsTest, DisplayConfigFillsTheHostFrameAndReturnsZero) {
    auto frame = std::make_unique<QWidget>();
    frame->resize(735, 500);
    const HWND parent = platform::ui::HwndOf(frame.get());
    EXPECT_EQ(MDVR_DisplayConfig(parent, nullptr), 0);
    EXPECT_EQ(MDVR_DisplayConfig(parent, ""), 0);
    const auto roots = frame->findChildren<QWidget*>(QStringLiteral("CDlgParam"), Qt::FindDirectChildrenOnly);
    // Each call with a valid parent adds a root of its own. The return value is 0 even with a null
    // parent, so only the children show that a window was made.
    ASSERT_EQ(roots.size(), 2);
    EXPECT_EQ(roots[0]->geometry(), frame->rect());
    EXPECT_EQ(config::RootOf(roots[0]), roots[0]);
    EXPECT_EQ(MDVR_DisplayConfig(nullptr, nullptr), 0);
    // The frame owns its plug-in windows.
    QPointer<QWidget> root = roots[0];
    // QPointer turns null when its widget is destroyed, which a raw pointer could not show.
    frame.reset();
    EXPECT_TRUE(root.isNull());
}

TEST_F(ExportsTest, OnlyTabIsTakenFromTheHostLoop) {
    QWidget frame;
    frame.resize(735, 500);
    ASSERT_EQ(MDVR_DisplayConfig(platform::ui::HwndOf(&frame), nullptr), 0);
    QWidget* root = frame.findChild<QWidget*>(QStringLiteral("CDlgParam"));
    ASSERT_NE(root, nullptr);
    auto* first = new QLineEdit(root);
    // Qt's tab order follows creation, so Tab goes from first to second.
    auto* second = new QLineEdit(root);
    // Declared after frame, so it is destroyed first and the frame never deletes a stack object.
    QLineEdit outside(&frame);
    frame.show();
    QApplication::setActiveWindow(&frame);
    first->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), first);

    MSG typing{nullptr, WM_CHAR, 'a', 0, 0, {}};
    EXPECT_EQ(MDVR_DllPreTranslateMessage(&typing), 0);
    EXPECT_EQ(QApplication::focusWidget(), first);

    MSG tab{nullptr, WM_KEYDOWN, 9, 0, 0, {}};
    EXPECT_NE(MDVR_DllPreTranslateMessage(&tab), 0);
    EXPECT_EQ(QApplication::focusWidget(), second);

    // Outside the plug-in's windows Tab is the host's.
    outside.setFocus();
    QApplication::processEvents();
    // The same message was taken a moment ago; only the focus has changed, so focus decides and
    // not the message's null window.
    EXPECT_EQ(MDVR_DllPreTranslateMessage(&tab), 0);
    EXPECT_EQ(MDVR_DllPreTranslateMessage(nullptr), 0);
}

}  // namespace
