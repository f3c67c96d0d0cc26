// The speech, dispatch, SMS and port-data windows through the real network library against platsim: what the
// platform receives for each device, and the results that come back (one device refuses texts with 2).

#include <QPlainTextEdit>
#include <QTableView>

#include "LinkaraSession.h"
#include "MessagingFixture.h"
#include "PlatSim.h"
#include "ShellTestSupport.h"
#include "ViewRows.h"
#include "command/messaging/DlgCmdSend.h"
#include "command/messaging/DlgSendCMD.h"
#include "command/messaging/DlgSendSMS.h"
#include "command/messaging/MessagingCalls.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "platform/CodePage.h"

namespace {

// Each test has its own simulated platform and session, so the received texts start out empty.
class MessagingNetTest : public fleettest::FleetTest {
protected:
    using Entry = platsim::CTextCommands::Entry;

    // The default call table is set first so that sends go to the real library. The platform must
    // run before the session can log in, and the fleet is loaded after the login. The tip hook
    // answers IDOK at once, as a tip box would otherwise hold up the test.
    void SetUp() override {
        FleetTest::SetUp();
        SetMessagingCalls(MessagingCalls{});
        sim = std::make_unique<platsim::CPlatSim>(MessagingTest::Fleet());
        ASSERT_TRUE(sim->Start({}));
        sim->TextCommands().SetResult("D2", 2);
        session = std::make_unique<CLinkaraSession>(*sim);
        ASSERT_TRUE(session->LoggedIn());
        fleettest::LoadFleet(MessagingTest::Fleet());
        MessagingTest::SetTextMode(0, 0);
        controls::SetMsgTipHook([](int, const QString&) { return IDOK; });
    }
    // The session ends while the platform it is connected to still runs; only then is the platform
    // stopped.
    void TearDown() override {
        controls::SetMsgTipHook(nullptr);
        session.reset();
        sim->Stop();
        FleetTest::TearDown();
    }
    // Returns whatever has arrived even when the wait runs out, so callers check the size before
    // they index.
    std::vector<Entry> WaitForTexts(size_t count) {
        fleettest::WaitFor([&] { return sim->TextCommands().Received().size() >= count; });
        return sim->TextCommands().Received();
    }

    // Declared before the session, which is built on it, so that it is also destroyed after it.
    std::unique_ptr<platsim::CPlatSim> sim;
    std::unique_ptr<CLinkaraSession> session;
};

TEST_F(MessagingNetTest, SpeechReachesEachDeviceAndTheRefusalComesBack) {
    struct Case {
        uint8_t textMode, longText;
        const char* form;
        QString text;
    };
    // The two mode values choose the library call: 0 and 0 the plain one, 1 and 0 the Ex one, 1
    // and 1 the one for long texts. The 600 characters exceed the ordinary limit of 255, so they
    // get through only in the long mode.
    const Case cases[] = {{0, 0, "text", QStringLiteral("请减速 hello")},
                          {1, 0, "textEx", QStringLiteral("请减速 hello")},
                          {1, 1, "textMoreEx", QString(600, QLatin1Char('L'))}};
    // The platform keeps the texts of all cases, so the count to wait for grows 2, 4, 6 and the
    // last two entries belong to the current case.
    size_t expected = 0;
    for (const Case& c : cases) {
        MessagingTest::SetTextMode(c.textMode, c.longText);
        // A new window for each case starts with an empty record, so a line found in it comes from
        // this case.
        CDlgCmdSend window;
        window.SetSendType(SEND_KIND_TTS);
        window.Create();
        window.AddTargets(3, MessagingTest::VehicleId("Truck 01"), 0);
        window.AddTargets(3, MessagingTest::VehicleId("Truck 02"), 0);
        window.Input()->setPlainText(c.text);
        window.OnSend();
        expected += 2;
        const auto texts = WaitForTexts(expected);
        ASSERT_EQ(texts.size(), expected);
        for (size_t i = expected - 2; i < expected; ++i) {
            EXPECT_EQ(texts[i].form, c.form);
            EXPECT_EQ(QString::fromStdString(texts[i].text), c.text);
        }
        EXPECT_EQ(texts[expected - 2].devIdno, "D1");
        EXPECT_EQ(texts[expected - 1].devIdno, "D2");
        // Only the refusing device gives a line.
        const QString refused = QStringLiteral("Truck 02:(%1)").arg(c.text) + shelltest::English(39717);
        // The refusal comes back over the network after OnSend has returned, so it has to be
        // waited for.
        EXPECT_TRUE(fleettest::WaitFor([&] { return window.Record()->toPlainText().endsWith(refused); }));
        EXPECT_FALSE(window.Record()->toPlainText().contains(QStringLiteral("Truck 01:(")));
    }
}

TEST_F(MessagingNetTest, DispatchSmsAndPortData) {
    CDlgSendCMD dispatch;
    dispatch.Create();
    const int32_t lon = 113930000, lat = 22540000;
    dispatch.SetPosition(&lon, &lat);
    dispatch.SetTargets({{MessagingTest::VehicleId("Truck 01"), "Truck 01"}});
    dispatch.Input()->setPlainText(QStringLiteral("Go to gate 3"));
    dispatch.OnSend();
    auto texts = WaitForTexts(1);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].form, "dispatch");
    EXPECT_EQ(texts[0].requestSize, 340u);
    // No id was given to the window, so the command carries a generated one of 32 characters.
    EXPECT_EQ(texts[0].commandId.size(), 32u);
    EXPECT_EQ(texts[0].longitude, lon);
    EXPECT_EQ(texts[0].text, "Go to gate 3");
    // Column 1 holds the status of the row; it changes only once the platform's answer is back.
    EXPECT_TRUE(
        fleettest::WaitFor([&] { return testsupport::Cell(dispatch.List(), 0, 1) == shelltest::English(69514); }));
    EXPECT_TRUE(dispatch.SendButton()->isEnabled());

    CDlgSendSMS sms;
    sms.Create();
    sms.AddTargets(3, MessagingTest::VehicleId("Bus 04"));
    sms.Input()->setPlainText(QStringLiteral("Return to base"));
    sms.OnSend();
    // The received list goes on growing: the dispatch stays at index 0, the SMS is at 1 and the
    // port data will be at 2.
    texts = WaitForTexts(2);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].form, "sms");
    EXPECT_EQ(texts[1].devIdno, "D4");
    // The phone number sent is the one the window's row holds for the vehicle.
    EXPECT_EQ(QString::fromStdString(texts[1].phone), sms.Run().Rows()[0].sim);
    EXPECT_EQ(texts[1].text, "Return to base");

    CDlgCmdSend port;
    port.SetSendType(SEND_KIND_TRANCEDATA);
    port.Create();
    port.AddTargets(3, MessagingTest::VehicleId("Truck 01"), 0);
    // The second vehicle is offered as well, yet only D1 receives the data.
    port.AddTargets(3, MessagingTest::VehicleId("Bus 04"), 0);
    port.Input()->setPlainText(QStringLiteral("AT+GPS?"));
    port.OnSend();
    texts = WaitForTexts(3);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].form, "port");
    EXPECT_EQ(texts[2].devIdno, "D1");
    EXPECT_EQ(texts[2].text, "AT+GPS?");
    EXPECT_TRUE(fleettest::WaitFor([&] { return port.SendButton()->isEnabled(); }));
    // Counted again once Send is enabled, when a request to D4 would have had time to show up.
    EXPECT_EQ(sim->TextCommands().Received().size(), 3u);
}

}  // namespace
