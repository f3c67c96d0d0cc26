// The picture window end to end: the real platsim with its demo fleet and the real tarnvik logged in as demo.
// The device tree's send-file command lists two vehicles, a picture is chosen and started: platsim takes
// one upload and hands its copy to both vehicles' main devices as file kind 1.

#include <QImage>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

TEST(SendFileE2E, APictureToTwoVehiclesIsUploadedOnceAndDeliveredTwice) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    for (const char* vehicle : {"Bus 101", "Bus 104"}) {
        ASSERT_TRUE(control
                        .AskUntilMatch(QStringLiteral("treemenu -1 ") + vehicle,
                                       [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); })
                        .split(u' ')
                        .contains(QStringLiteral("33013")));
        ASSERT_EQ(control.Ask(QStringLiteral("treecommand 33013")), "ok");
    }
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_SEND_FILE_TO_DEV")));
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("sendfile state"), QStringLiteral("|Bus 104:")));

    const QString picture = place.root + QStringLiteral("/logo.png");
    QImage image(352, 288, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture));
    ASSERT_EQ(control.Ask(QStringLiteral("sendfile file ") + picture), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_SEND_FILE_TO_DEV 1")), "ok");
    const QString state = control.AskUntilMatch(QStringLiteral("sendfile state"), [](const QString& a) {
        return a.startsWith(QStringLiteral("ok running=0 ")) && a.count(QStringLiteral(":SUCCESS")) == 2;
    });
    EXPECT_EQ(state.count(QStringLiteral(":SUCCESS")), 2) << state.toStdString();
    EXPECT_TRUE(control.AskUntilContains(QStringLiteral("tips"), QStringLiteral("Done")));

    QString transfers;
    PollUntil(10000, [&] {
        platsim.process.write("transfers\n");
        platsim.process.waitForBytesWritten(5000);
        platsim.process.waitForReadyRead(200);
        transfers += QString::fromUtf8(platsim.process.readAll());
        return transfers.contains(QStringLiteral("deliveries="));
    });
    EXPECT_TRUE(transfers.contains(QStringLiteral("ok uploads=1 deliveries=D20001:1:,D30003:1:")))
        << transfers.toStdString();

    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(tarnvik.process.exitCode(), 0);
}
