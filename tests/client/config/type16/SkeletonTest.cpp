// The type-16 window skeleton against a fake host: the start-up request, page loading on first show and on
// Get, and the navigation column reaching the page host.

#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

#include "config/DlgCtrlSetup.h"
#include "config/DlgMainSetup.h"
#include "config/DlgParam.h"
#include "config/DlgCfgBase.h"
#include "config/ParamText.h"
#include "config/PluginState.h"
#include "controls/CxTextButton.h"

namespace {

// Shared by the host function and the fake pages through g_log, so one list shows the order of
// requests and page calls across both.
struct Log {
    std::vector<std::string> events;
    QByteArray initReply = "<P ChannelCount=\"9\" Standard=\"1\" >";
    int initResult = 1;
};
Log* g_log = nullptr;

// Only the start-up request gets a reply. Any other text is logged as it came and returns 0 with
// the reply untouched.
int Host(int, ParamBuf* request, ParamBuf* reply, void*) {
    const QByteArray text(request->szParam, request->nLength);
    g_log->events.push_back(text == config::kInitParamGet ? "init" : text.toStdString());
    if (text != config::kInitParamGet) return 0;
    std::memcpy(reply->szParam, g_log->initReply.constData(), static_cast<size_t>(g_log->initReply.size()));
    reply->nLength = static_cast<int>(g_log->initReply.size());
    // With initResult 0 the reply is still filled in, so a case can check that the result alone
    // makes a well-formed reply count for nothing.
    return g_log->initResult;
}

// A page that logs its loads and succeeds as told.
class FakePage : public CDlgCfgBase {
public:
    FakePage(QWidget* parent, int key) : CDlgCfgBase(parent), m_key(key) {}
    bool GetParam() override {
        g_log->events.push_back("get " + std::to_string(m_key));
        return m_succeed;
    }
    bool SetParam() override {
        g_log->events.push_back("set " + std::to_string(m_key));
        return true;
    }
    bool m_succeed = true;

private:
    int m_key;
};

// Keys 0 to 2 go with the numbers 2001 to 2003. Each factory captures key by value, because it
// runs after the loop variable is gone.
std::vector<CDlgMainSetup::PageEntry> FakePages() {
    std::vector<CDlgMainSetup::PageEntry> pages;
    for (int key = 0; key < 3; ++key)
        pages.push_back({key, 2001 + key, [key](QWidget* parent) { return new FakePage(parent, key); }});
    return pages;
}

class SkeletonTest : public testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the host function is set, so that the state starts clean with
        // only that function installed.
        config::ResetState();
        g_log = &m_log;
        config::State().param = &Host;
    }
    void TearDown() override {
        config::ResetState();
        // The log is a member of the fixture and dies with it, so the global pointer must not
        // outlive the test.
        g_log = nullptr;
    }
    Log m_log;
};

TEST_F(SkeletonTest, StartUpAsksBeforeAnyPageAndKeepsOnlyValidCounts) {
    struct Case {
        const char* reply;
        int result;
        int count;
        int standard;
    };
    // A count of 99 or 0 falls back to 4 while Standard is still taken. Without Standard, or with
    // result 0, even a count of 8 is dropped and the pair stays 4 and 0.
    for (const Case& c :
         {Case{"<P ChannelCount=\"9\" Standard=\"1\" >", 1, 9, 1},
          Case{"<P ChannelCount=\"99\" Standard=\"1\" >", 1, 4, 1},
          Case{"<P ChannelCount=\"0\" Standard=\"1\" >", 1, 4, 1}, Case{"<P ChannelCount=\"8\" >", 1, 4, 0},
          Case{"<P ChannelCount=\"8\" Standard=\"1\" >", 0, 4, 0}}) {
        // Without this reset the 9 kept by the first case could hide a missing fallback to 4 in
        // the next.
        config::ResetState();
        config::State().param = &Host;
        m_log.events.clear();
        m_log.initReply = c.reply;
        m_log.initResult = c.result;
        QWidget frame;
        // Declared after its parent, so it is destroyed first and the frame does not delete a
        // stack object.
        CDlgMainSetup host(&frame, FakePages());
        host.ShowPage(0);
        EXPECT_EQ(m_log.events, (std::vector<std::string>{"init", "get 0"})) << c.reply;
        EXPECT_EQ(config::State().channelCount, c.count) << c.reply;
        EXPECT_EQ(config::State().standard, c.standard) << c.reply;
    }
}

TEST_F(SkeletonTest, PagesLoadOnFirstShowAgainAfterFailureAndOnGet) {
    QWidget frame;
    CDlgMainSetup host(&frame, FakePages());
    auto* failing = static_cast<FakePage*>(host.Page(1));
    failing->m_succeed = false;
    // Drops the start-up request logged during construction.
    m_log.events.clear();

    host.ShowPage(0);
    host.ShowPage(0);  // shown and loaded: no reload
    host.ShowPage(1);  // fails
    host.ShowPage(0);
    failing->m_succeed = true;
    host.ShowPage(1);  // loads again
    host.ShowPage(1);
    host.OnGet();  // Get always loads
    host.OnSet();
    // Page 0 loads once. Page 1 loads three times: the failed show, the show after it and OnGet.
    EXPECT_EQ(m_log.events, (std::vector<std::string>{"get 0", "get 1", "get 1", "get 1", "set 1"}));
    // The frame is never shown, so isVisible would be false for both pages.
    EXPECT_TRUE(host.Page(1)->isVisibleTo(&host));
    EXPECT_FALSE(host.Page(0)->isVisibleTo(&host));
    EXPECT_EQ(host.CurrentKey(), 1);
}

TEST_F(SkeletonTest, RootWindowShowsTheFirstPageAndNavigationReachesTheHost) {
    QWidget frame;
    frame.resize(735, 500);
    auto* root = new CDlgParam(&frame);
    root->resize(frame.size());
    frame.show();
    // Only the first event is checked, since the real pages may send requests of their own
    // afterwards.
    EXPECT_EQ(m_log.events.front(), "init");
    EXPECT_EQ(root->Navigation()->geometry(), QRect(0, 0, 125, 500));
    // The column's 125 and the host's 610 make up the frame's 735.
    EXPECT_EQ(root->PageHost()->geometry(), QRect(125, 0, 610, 500));
    EXPECT_EQ(config::State().pageHost, root->PageHost());
    EXPECT_TRUE(root->Navigation()->Button(0)->m_bPressedLook);

    // The host gone, navigation no longer reaches it.
    delete root->PageHost();
    EXPECT_TRUE(config::State().pageHost.isNull());
    root->Navigation()->SelectPage(3);
    EXPECT_TRUE(root->Navigation()->Button(3)->m_bPressedLook);
    EXPECT_FALSE(root->Navigation()->Button(0)->m_bPressedLook);
}

}  // namespace
