// Remote playback and our record player end to end: the real platsim with its demo record service, the real
// tarnvik logged in as demo. A demo recording played through the record search's playback pane shows the
// fixture's pixels in the playback cell, holds while paused and goes on from a seek; a local recording of the
// session opens in our player, and a search of the local disk finds it and opens it from the results.

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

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

    // Paused, the play time holds: but for the frame the decoder took before the pause, which it may decode
    // however late its thread gets to it (one frame of the clip's 40 ms).
    ASSERT_EQ(control.Ask(QStringLiteral("recplay pause")), "ok 2");
    const int paused = AnswerField(control.Ask(QStringLiteral("recplay cell")), QStringLiteral("ms")).toInt();
    QThread::msleep(600);
    const int held = AnswerField(control.Ask(QStringLiteral("recplay cell")), QStringLiteral("ms")).toInt();
    EXPECT_GE(held, paused);
    EXPECT_LE(held, paused + 40);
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
    ASSERT_TRUE(PlayFirstChannelInACell(control, QStringLiteral("Bus 101")));
    const QString live = control.AskUntilMatch(QStringLiteral("preview cell 0"), RgbShowsFixture);
    ASSERT_TRUE(RgbShowsFixture(live)) << live.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("preview record 0 1")), "ok");
    // A file begins at a key frame (the clip has one every 3 s): recorded once it is there, however late.
    EXPECT_TRUE(PollUntil(20000, [&] { return !RecordFiles(place.home).isEmpty(); }));
    ASSERT_EQ(control.Ask(QStringLiteral("preview record 0 0")), "ok");
    const QStringList files = RecordFiles(place.home);
    ASSERT_FALSE(files.isEmpty());
    QProcess player;
    player.setProcessEnvironment(place.Environment());
    player.start(QStringLiteral(ORVANE_BIN_DIR "/recplayer"), {QStringLiteral("--probe"), files.first()});
    ASSERT_TRUE(player.waitForFinished(30000));
    const QString probe = QString::fromUtf8(player.readAllStandardOutput()).trimmed();
    EXPECT_EQ(player.exitCode(), 0) << probe.toStdString() << player.readAllStandardError().constData();
    EXPECT_TRUE(RgbShowsFixture(probe)) << probe.toStdString();

    // The local disk finds that recording through the search conditions, and its row opens it in our player
    // from the program's folder. The test control records the start instead of starting; the test then starts
    // what was recorded, probing.
    ASSERT_EQ(control.AskUntil(QStringLiteral("recresults search D20001 3"), QStringLiteral("ok")), "ok");
    const QString searched = control.AskUntilMatch(QStringLiteral("recresults state"), [](const QString& a) {
        return a.startsWith(QStringLiteral("ok searching=0 ")) && !a.contains(QStringLiteral(" files=0 "));
    });
    ASSERT_FALSE(searched.contains(QStringLiteral(" files=0 "))) << searched.toStdString();
    const QString row = control.Ask(QStringLiteral("recresults file 0"));
    EXPECT_EQ(QFileInfo(row.section(u' ', 2)).fileName(), QFileInfo(files.first()).fileName()) << row.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("recresults open 0")), "ok");
    QString started;
    for (const QString& what : control.Ask(QStringLiteral("urls")).mid(3).split(u'|'))
        if (what.startsWith(QStringLiteral("program "))) started = what.mid(8);
    const QString program = started.section(u' ', 0, 0);
    const QString argument = started.section(u' ', 1);
    EXPECT_EQ(QFileInfo(program).fileName(), "recplayer") << started.toStdString();
    EXPECT_EQ(QFileInfo(argument).canonicalFilePath(), QFileInfo(files.first()).canonicalFilePath())
        << started.toStdString();
    QProcess opened;
    opened.setProcessEnvironment(place.Environment());
    opened.start(program, {QStringLiteral("--probe"), argument});
    ASSERT_TRUE(opened.waitForFinished(30000));
    const QString shown = QString::fromUtf8(opened.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(RgbShowsFixture(shown)) << shown.toStdString();
    control.Ask(QStringLiteral("quit"));
}
