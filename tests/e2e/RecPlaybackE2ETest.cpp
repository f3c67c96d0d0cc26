// Remote playback and our record player end to end: the real platsim with its demo record service, the real
// tarnvik logged in as demo. A demo recording played through the record search's playback pane shows the
// fixture's pixels in the playback cell, holds while paused and goes on from a seek; a local recording of the
// session opens in our player, and a search of the local disk finds it and opens it from the results.

#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include "E2ESupport.h"
#include "platform/Profile.h"

using namespace e2e;

namespace {

// The program's settings file (config.ini) under the home; empty when there is none.
QString SettingsFile(const QString& home) {
    QDirIterator it(home, {QStringLiteral("config.ini")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

}  // namespace

TEST(RecPlaybackE2E, DemoRecordingPlaysPausesSeeksAndOurPlayerOpensALocalRecording) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    if (control.Ask(QStringLiteral("recplay cell")) == QLatin1String("error no playback pane"))
        GTEST_SKIP() << "the record search module holds no playback pane in this build";

    // The record search page (5) shows the playback pane.
    ASSERT_EQ(control.Ask(QStringLiteral("preview page 5")), "ok");
    // Bus 101's device D20001, channel 1, today 08:00:00-09:30:00 on the download server (location 4).
    const QString name = QStringLiteral("/record/D20001/%1/ch1-080000.mdvx")
                             .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    ASSERT_EQ(control.Ask(QStringLiteral("recplay play 4 D20001 0 28800 34200 ") + name), "ok 1");
    const QString playing = control.AskUntilMatch(QStringLiteral("recplay cell"), RgbShowsFixture, 10000);
    ASSERT_TRUE(RgbShowsFixture(playing)) << playing.toStdString();

    // Paused, the play time holds.
    ASSERT_EQ(control.Ask(QStringLiteral("recplay pause")), "ok 2");
    QThread::msleep(200);
    const QString held = AnswerField(control.Ask(QStringLiteral("recplay cell")), QStringLiteral("ms"));
    QThread::msleep(600);
    EXPECT_EQ(AnswerField(control.Ask(QStringLiteral("recplay cell")), QStringLiteral("ms")), held);
    ASSERT_EQ(control.Ask(QStringLiteral("recplay pause")), "ok 1");

    // Half way through the 5400 s file: playing goes on from 2700 s.
    ASSERT_EQ(control.Ask(QStringLiteral("recplay seek 50")), "ok");
    const QString sought = control.AskUntilMatch(
        QStringLiteral("recplay cell"),
        [](const QString& a) { return AnswerField(a, QStringLiteral("ms")).toInt() >= 2700000; }, 10000);
    EXPECT_GE(AnswerField(sought, QStringLiteral("ms")).toInt(), 2700000) << sought.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("recplay stop")), "ok");
    EXPECT_EQ(AnswerField(control.Ask(QStringLiteral("recplay cell")), QStringLiteral("state")), "0");

    // A live recording of the session, opened by our player.
    ASSERT_TRUE(control
                    .AskUntilMatch(QStringLiteral("treemenu 0 Bus 101"),
                                   [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); })
                    .startsWith(QStringLiteral("ok ")));
    ASSERT_EQ(control.Ask(QStringLiteral("preview page 0")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("preview dblclick")), "ok");
    const QString live = control.AskUntilMatch(QStringLiteral("preview cell 0"), RgbShowsFixture, 5000);
    ASSERT_TRUE(RgbShowsFixture(live)) << live.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("preview record 0 1")), "ok");
    // Long enough for the clip's key frame (every 3 s) to be recorded.
    QThread::msleep(6500);
    ASSERT_EQ(control.Ask(QStringLiteral("preview record 0 0")), "ok");
    QStringList files;
    for (int waited = 0; waited < 5000 && files.isEmpty(); waited += 200) {
        files = RecordFiles(place.home);
        if (files.isEmpty()) QThread::msleep(200);
    }
    ASSERT_FALSE(files.isEmpty());
    QProcess player;
    player.setProcessEnvironment(place.Environment());
    player.start(QStringLiteral(ORVANE_BIN_DIR "/recplayer"), {QStringLiteral("--probe"), files.first()});
    ASSERT_TRUE(player.waitForFinished(30000));
    const QString probe = QString::fromUtf8(player.readAllStandardOutput()).trimmed();
    EXPECT_EQ(player.exitCode(), 0) << probe.toStdString() << player.readAllStandardError().constData();
    EXPECT_TRUE(RgbShowsFixture(probe)) << probe.toStdString();

    // The local disk finds that recording through the search conditions, and its row opens it in the player
    // the settings name: our player probing, behind a script that keeps what it prints.
    const QString probed = place.root + QStringLiteral("/probed.txt");
    const QString script = place.root + QStringLiteral("/probing-player");
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\nexec '%1/recplayer' --probe \"$1\" > '%2' 2> '%2.err'\n")
                       .arg(QStringLiteral(ORVANE_BIN_DIR), probed)
                       .toUtf8());
    }
    ASSERT_TRUE(
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString settings = SettingsFile(place.home);
    ASSERT_FALSE(settings.isEmpty());
    ASSERT_TRUE(platform::ProfileWriteString(settings.toStdString(), "CONFIG", "RECPLAYER", script.toStdString()));

    ASSERT_EQ(control.AskUntil(QStringLiteral("recresults search D20001 3"), QStringLiteral("ok")), "ok");
    const QString searched = control.AskUntilMatch(QStringLiteral("recresults state"), [](const QString& a) {
        return a.startsWith(QStringLiteral("ok searching=0 ")) && !a.contains(QStringLiteral(" files=0 "));
    });
    ASSERT_FALSE(searched.contains(QStringLiteral(" files=0 "))) << searched.toStdString();
    const QString row = control.Ask(QStringLiteral("recresults file 0"));
    EXPECT_EQ(QFileInfo(row.section(u' ', 2)).fileName(), QFileInfo(files.first()).fileName()) << row.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("recresults open 0")), "ok");
    QString opened;
    for (int waited = 0; waited < 30000 && !opened.contains(u'\n'); waited += 200) {
        QFile file(probed);
        if (file.open(QIODevice::ReadOnly)) opened = QString::fromUtf8(file.readAll());
        if (!opened.contains(u'\n')) QThread::msleep(200);
    }
    EXPECT_TRUE(RgbShowsFixture(opened.trimmed())) << opened.toStdString();
    control.Ask(QStringLiteral("quit"));
}
