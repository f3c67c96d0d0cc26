// The call-service talk-back against platsim's "/devicecall.aspx": the request as sent (values encoded), the
// ErrorCode read from braced bodies only, the texts of the outcomes, and the exchange off the UI thread.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include "PlatSim.h"
#include "VoiceTestSupport.h"
#include "WebClientPages.h"
#include "controls/ControlsEnv.h"
#include "foundation/Language.h"
#include "model/LoginSvrInfo.h"
#include "video/panes/DlgPaneCallStatus.h"
#include "video/voice/CallServiceTalkback.h"

namespace voicetest {
namespace {

// Codes 0, 3 and 6 give text 10600 plus the code, the other codes listed give 10534, and a body
// without a readable code gives 10574. "1x" reads as 1 x 10 + 0 = 10, and twenty nines stop at
// 1000000 instead of overflowing. The last character must be the closing brace, so even a trailing
// space rejects the body.
TEST(CallServiceReply, ResultCodeIsReadFromBracedBodiesOnly) {
    struct Case {
        const char* body;
        std::optional<int> code;
        UINT text;
    } cases[] = {
        {R"({"ErrorCode":"0"})", 0, 10600},
        {R"({"Result":1,"ErrorCode":"3"})", 3, 10603},
        {R"({"ErrorCode":"6"})", 6, 10606},
        {R"({"ErrorCode":"17"})", 17, 10534},
        {R"({"ErrorCode":"1x"})", 10, 10534},  // a non-digit is a 0 at its place
        {R"({"ErrorCode":"99999999999999999999"})", 1000000, 10534},
        {R"("ErrorCode":"3")", std::nullopt, 10574},  // not braced
        {R"({"ErrorCode":"3"} )", std::nullopt, 10574},
        {R"({"Code":"3"})", std::nullopt, 10574},
        {R"({"ErrorCode":"3})", std::nullopt, 10574},  // no closing quote
        {R"({"ErrorCode":})", std::nullopt, 10574},
        {"", std::nullopt, 10574},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(CCallServiceTalkback::ReadResultCode(c.body), c.code);
        // Takes the expected code, not the one just read, so a parsing failure does not also show
        // up as a wrong text.
        EXPECT_EQ(CCallServiceTalkback::ResultTextId(c.code), c.text);
    }
}

TEST(CallServiceRequest, ValuesAreEncodedAndAnOverlongUrlIsRefused) {
    CCallServiceTalkback::Target target{"10.0.0.5", 8000, "demo", "D 1", "138&phone=0 #"};
    // Left as they are, the "&" in the phone value would begin a second phone parameter and the
    // "#" would cut the rest off as a fragment.
    EXPECT_EQ(CCallServiceTalkback::BuildUrl(target),
              "http://10.0.0.5:8000/devicecall.aspx?account=demo&devId=D%201&phone=138%26phone%3D0%20%23");
    const std::string head = "http://10.0.0.5:8000/devicecall.aspx?account=demo&devId=D&phone=";
    target.deviceIdno = "D";
    // Fills the URL to exactly kMaxUrlBytes. Digits need no encoding and take one byte each, so
    // the sum is exact as long as head matches the target's other values. The limit itself is
    // accepted; one more digit is refused.
    target.telephone = QString(static_cast<int>(CCallServiceTalkback::kMaxUrlBytes - head.size()), '1');
    EXPECT_TRUE(CCallServiceTalkback::BuildUrl(target));
    target.telephone += "1";
    EXPECT_FALSE(CCallServiceTalkback::BuildUrl(target));
}

// Runs the talk-back against a simulator on this machine: the configuration gives it the address,
// g_LoginSvrInfo the account, and message tips are collected in m_tips.
class CallService : public VoiceTest {
protected:
    void SetUp() override {
        VoiceTest::SetUp();
        ASSERT_TRUE(m_sim.Start({}));
        WriteConfig("PALU", "IP", "127.0.0.1");
        // The port is asked of the running simulator, so this has to follow Start.
        WriteConfig("PALU", "PORT", std::to_string(m_sim.Http().Port()));
        g_LoginSvrInfo.Set("127.0.0.1", 6605, "demo", "demo", "");
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips.push_back(text);
            return 1;
        });
    }
    void TearDown() override {
        // The hook captures this, so it is removed before the fixture is destroyed.
        controls::SetMsgTipHook({});
        m_sim.Stop();
        VoiceTest::TearDown();
    }
    // The starting values, -1 and 0, match no expected outcome, so a callback that never came is
    // not mistaken for a reply.
    struct Outcome {
        int result = -1;
        UINT text = 0;
    };
    // Calls and runs the event loop until the outcome arrives.
    Outcome CallAndWait(const QString& device, const QString& phone, int* started = nullptr) {
        Outcome outcome;
        bool done = false;
        const int n = m_service.Call(device, phone, true, [&](int result, UINT text) {
            outcome = {result, text};
            done = true;
        });
        // Call returns 1 when an exchange was started and 0 when not. A missing address or an
        // overlong URL gives 0, yet the outcome still comes through the callback.
        if (started) *started = n;
        QElapsedTimer clock;
        // The wait ends after 20 seconds, so a lost callback fails the checks instead of hanging
        // the run.
        clock.start();
        while (!done && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return outcome;
    }

    platsim::CPlatSim m_sim;
    CCallServiceTalkback m_service;
    std::vector<QString> m_tips;
};

TEST_F(CallService, TheRequestGoesOutAsTheServiceExpectsWithEveryValueEncoded) {
    CallAndWait("D1", "138 0&x");
    const std::vector<std::string> requests = m_sim.Http().Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string port = std::to_string(m_sim.Http().Port());
    // The whole request is compared byte for byte, so a change in header order, spacing or the
    // Host value, which carries no port, fails here.
    EXPECT_EQ(requests[0], "GET http://127.0.0.1:" + port +
                               "/devicecall.aspx?account=demo&devId=D1&phone=138%200%26x HTTP/1.1\r\n"
                               "Host: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n");
    // Decoding what the simulator received gives back the number as it was passed in.
    EXPECT_EQ(platsim::CDeviceCallService::Decode(platsim::QueryValue(m_sim.DeviceCalls().Queries().at(0), "phone")),
              "138 0&x");
}

TEST_F(CallService, TheServicesAnswersBecomeTheirTexts) {
    // The phone number selects the answer. With true as the third argument the second is the body
    // itself; otherwise it is the code. "0" has no entry and gets the simulator's default.
    m_sim.DeviceCalls().SetAnswer("3", "3");
    m_sim.DeviceCalls().SetAnswer("17", "17");
    m_sim.DeviceCalls().SetAnswer("plain", "ErrorCode 3", true);
    m_sim.DeviceCalls().SetAnswer("nokey", "{\"Code\":\"3\"}", true);
    m_sim.DeviceCalls().SetAnswer("empty", "", true);
    // Braced and holding a valid key, so only its length of 2017 bytes sets it apart from a reply
    // that would be read as code 1.
    m_sim.DeviceCalls().SetAnswer("long", "{\"ErrorCode\":\"1\"" + std::string(2000, ' ') + "}", true);
    struct Case {
        const char* phone;
        int result;
        UINT text;
    } cases[] = {{"0", 1, 10600},     {"3", 1, 10603},     {"17", 1, 10534},  {"plain", 0, 10574},
                 {"nokey", 0, 10574}, {"empty", 0, 10574}, {"long", 0, 10574}};
    // The result says whether a code was read, not whether the call succeeded: code 3 is an error
    // and still gives 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone);
        m_tips.clear();
        const Outcome outcome = CallAndWait("D1", c.phone);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.text, c.text);
        // Comparing the whole vector also proves that each call shows exactly one tip.
        EXPECT_EQ(m_tips, std::vector<QString>{CLanguage::Text(c.text)});
        // Two empty strings would pass the comparison above, so a text missing from the language
        // file is caught here.
        EXPECT_FALSE(m_tips.front().isEmpty());
    }
}

TEST_F(CallService, NoServiceNoAddressAndAnOverlongUrlEndWithoutARequest) {
    int started = -1;
    WriteConfig("PALU", "IP", "");
    EXPECT_EQ(CallAndWait("D1", "1", &started).text, 10619u);
    EXPECT_EQ(started, 0);
    WriteConfig("PALU", "IP", "127.0.0.1");
    EXPECT_EQ(CallAndWait("D1", QString(1100, '1'), &started).text, 10574u);
    EXPECT_EQ(started, 0);
    // Checked before the simulator stops, and covers both refused calls.
    EXPECT_TRUE(m_sim.Http().Requests().empty());
    // Nobody listening: no code.
    m_sim.Stop();
    const Outcome outcome = CallAndWait("D1", "1", &started);
    // An unreachable service is found out only during the exchange, so the call counts as started
    // and the failure comes as its outcome.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.text, 10574u);
}

TEST_F(CallService, TheCallStatusPaneShowsTheServicesState) {
    CDlgPaneCallStatus pane(nullptr);
    pane.SetCallService(&m_service);
    EXPECT_EQ(pane.State()->text(), CLanguage::Text(10620));  // set up, idle
    m_sim.DeviceCalls().SetAnswer("3", "3");
    m_sim.DeviceCalls().SetDelayMs(300);
    ASSERT_EQ(m_service.Call("D7", "3", false), 1);
    // No events run between Call and this check, so the pane has to show the busy state by the
    // time Call returns. The device number fills the text's placeholder.
    EXPECT_EQ(pane.State()->text(), CLanguage::Text(10621).arg(QStringLiteral("D7")));
    QElapsedTimer clock;
    clock.start();
    while (m_service.IsBusy() && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The result stays on display after the call, with the device number in front.
    EXPECT_EQ(pane.State()->text(), QStringLiteral("D7: ") + CLanguage::Text(10603));

    // Before any call, without an address: the feature is off.
    CCallServiceTalkback fresh;
    WriteConfig("PALU", "IP", "");
    // The pane takes its state from the new service, so the D7 result of the previous one
    // disappears.
    pane.SetCallService(&fresh);
    EXPECT_EQ(pane.State()->text(), CLanguage::Text(10619));
    EXPECT_NE(pane.Text()->text(), pane.State()->text());
}

TEST_F(CallService, ASlowAnswerLeavesTheUiThreadRunning) {
    m_sim.DeviceCalls().SetDelayMs(1500);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // At 50 ms a 1500 ms answer leaves room for about 30 ticks; asking for more than 5 allows for
    // a busy machine. A Call that blocked until the answer came would leave almost none.
    timer.start(50);
    int started = -1;
    const Outcome outcome = CallAndWait("D1", "1", &started);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(outcome.text, 10600u);
    EXPECT_GT(ticks, 5);  // the UI thread handled its timer all the while
    // A second call while one runs is refused.
    m_sim.DeviceCalls().SetDelayMs(300);
    EXPECT_EQ(m_service.Call("D1", "1", false), 1);
    // Nothing runs the event loop between the two calls, so the first is still open. The test does
    // not wait for it, and the simulator may stop during that exchange.
    EXPECT_EQ(m_service.Call("D1", "1", false), 0);
}

}  // namespace
}  // namespace voicetest
