// The record search's results pane end to end: the real platsim with its demo fleet and the real tarnvik
// logged in as demo. A search of Bus 101's device for today fills the file list; one file is downloaded
// through the pane's download list until its row is finished, and the local file is byte for byte the
// record service's.

#include <QFile>

#include <gtest/gtest.h>

#include "E2ESupport.h"
#include "RecordServer.h"

using namespace e2e;

TEST(RecResultsE2E, SearchTodayAndDownloadAFile) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    ASSERT_EQ(control.AskUntil(QStringLiteral("recresults search D20001"), QStringLiteral("ok")), "ok");
    const QString searched = control.AskUntilMatch(QStringLiteral("recresults state"), [](const QString& a) {
        return a.startsWith(QStringLiteral("ok searching=0 ")) && !a.contains(QStringLiteral(" files=0 "));
    });
    ASSERT_TRUE(searched.startsWith(QStringLiteral("ok searching=0 "))) << searched.toStdString();
    ASSERT_FALSE(searched.contains(QStringLiteral(" files=0 "))) << searched.toStdString();

    // The file of row 0 as the server named it: "ok <size> <device path>".
    const QStringList file = control.Ask(QStringLiteral("recresults file 0")).split(u' ');
    ASSERT_GE(file.size(), 3);
    const qint64 size = file[1].toLongLong();
    const std::string devicePath = file.mid(2).join(u' ').toStdString();

    ASSERT_EQ(control.Ask(QStringLiteral("recresults download 0")), "ok");
    const QString done = control.AskUntilMatch(QStringLiteral("recresults state"), [](const QString& a) {
        return a.contains(QStringLiteral("downloads=0:"));
    });
    ASSERT_TRUE(done.contains(QStringLiteral("view=1 downloads=0:"))) << done.toStdString();
    const QString localPath = done.section(QStringLiteral("downloads=0:"), 1).section(u'|', 0, 0);
    EXPECT_TRUE(localPath.contains(QStringLiteral("/D20001/"))) << localPath.toStdString();

    QFile local(localPath);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly)) << localPath.toStdString();
    const QByteArray got = local.readAll();
    const std::vector<uint8_t> expected = platsim::CRecordServer::Content(devicePath, 0, static_cast<size_t>(size));
    ASSERT_EQ(got.size(), static_cast<qsizetype>(expected.size()));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reinterpret_cast<const uint8_t*>(got.constData())));

    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(tarnvik.process.exitCode(), 0);
}
