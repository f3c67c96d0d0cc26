// The start-up check of the hand-over receivers in the real program. It runs once the main window has made its
// panes, before the login window: a normal start passes it and shows the login window; with one receiver removed
// (TARNVIK_TEST_DROP_HANDOVER, which only the test control honours) the program names the hand-over in its log and
// on stderr and ends with exit code 70.

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

// The first name of the program's list: the names go one by one as their calls become typed.
QString FirstListedHandOver() {
    QFile listing(QStringLiteral(ORVANE_SOURCE_DIR "/client/shell/services/HandOverNames.cpp"));
    if (!listing.open(QIODevice::ReadOnly)) return {};
    const QRegularExpressionMatch first = QRegularExpression(QStringLiteral("kNames\\[\\] = \\{\\s*\"([^\"]+)\""))
                                              .match(QString::fromUtf8(listing.readAll()));
    return first.captured(1);
}

}  // namespace

TEST(HandOverCheckE2E, TheRealProgramHasEveryReceiver) {
    Home place;
    Child tarnvik;
    Control control;
    ASSERT_TRUE(StartTarnvik(place, tarnvik, control));
    EXPECT_EQ(control.AskUntil(QStringLiteral("windows"), QStringLiteral("ok IDD_DLG_LOGIN")), "ok IDD_DLG_LOGIN");
    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(tarnvik.process.waitForFinished(30000));
    EXPECT_EQ(tarnvik.process.exitCode(), 0);
    EXPECT_FALSE(tarnvik.Printed().contains("has no receiver"));
}

TEST(HandOverCheckE2E, AMissingReceiverEndsTheProgramWithCode70) {
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    const QString dropped = FirstListedHandOver();
    ASSERT_FALSE(dropped.isEmpty());
    const QByteArray line = "hand-over " + dropped.toUtf8() + " has no receiver";
    Home place;
    QProcessEnvironment environment = place.Environment();
    environment.insert(QStringLiteral("TARNVIK_TEST_CONTROL"), place.controlSocket);
    environment.insert(QStringLiteral("TARNVIK_TEST_DROP_HANDOVER"), dropped);
    Child tarnvik;
    tarnvik.process.setProcessEnvironment(environment);
    tarnvik.process.start(place.program + QStringLiteral("/tarnvik"), {});
    ASSERT_TRUE(tarnvik.process.waitForFinished(30000));
    EXPECT_EQ(tarnvik.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tarnvik.process.exitCode(), 70);
    EXPECT_TRUE(tarnvik.Printed().contains("tarnvik: " + line));
    QStringList logs;
    for (const QString& file : FilesHolding({kBin + QStringLiteral("/Log")}, line)) {
        if (QFileInfo(file).lastModified() >= started) logs << file;
    }
    EXPECT_FALSE(logs.isEmpty());
}
