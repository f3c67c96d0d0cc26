// Texts to devices end to end: the real platsim with its demo fleet and the real tarnvik logged in as demo.
// Truck 01's menu opens the speech window; "hello" reaches platsim for Truck 01's device; Bus 104, which
// refuses texts, gives its line in the record.

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

TEST(MessagingE2E, SpeechTextReachesTheDeviceAndARefusalIsRecorded) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(WaitForFleetOnMap(control));

    const QString menu = control.AskUntilMatch(QStringLiteral("treemenu -1 Truck 01"),
                                               [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); });
    ASSERT_TRUE(menu.split(u' ').contains(QStringLiteral("32898"))) << menu.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand 32898")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_CMD_SEND")));
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_CMD_SEND 1000 hello")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_CMD_SEND 1")), "ok");
    // The demo server takes UTF-8 texts; Truck 01's device is D30006.
    const QString expected = QStringLiteral("textEx,D30006,hello");
    const QString texts = AskPlatsim(platsim, QStringLiteral("texts"), expected);
    EXPECT_TRUE(texts.contains(expected)) << texts.toStdString();

    ASSERT_TRUE(control.Ask(QStringLiteral("treemenu -1 Bus 104")).startsWith(QStringLiteral("ok ")));
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand 32898")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_CMD_SEND 1000 hello again")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("widget IDD_DLG_CMD_SEND 1"), QStringLiteral("enabled=1")));
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_CMD_SEND 1")), "ok");
    EXPECT_TRUE(control.AskUntilContains(QStringLiteral("widget IDD_DLG_CMD_SEND 1001"),
                                         QStringLiteral("Bus 104:(hello again)")));
    const QString record = control.Ask(QStringLiteral("widget IDD_DLG_CMD_SEND 1001"));
    EXPECT_FALSE(record.contains(QStringLiteral("Truck 01:("))) << record.toStdString();
}
