// Faults of the running program's shell: a program folder whose skin and language file are not there and whose
// default skin has a FIFO in a picture's place still opens an English login window promptly, and says why in its
// log; a lost link to the platform and the login that follows are both written as system events.

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include "E2ESupport.h"
#include "Fifo.h"

using namespace e2e;

namespace {

// The log lines of the program folder's log files.
QString LogText(const QString& program) {
    QString text;
    QDirIterator it(program + QStringLiteral("/Log"), QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
    }
    return text;
}

}  // namespace

TEST(ShellFaultsE2E, AMissingSkinAndLanguageAndAFifoPictureStillGiveAnEnglishLoginWindow) {
    Home place;
    place.program = place.root + QStringLiteral("/program");
    ASSERT_TRUE(MakeProgramFolder(place.program, {QStringLiteral("UIStyle.ini"), QStringLiteral("Lang.ini")}));
    // A skin name no folder has, and a language file that is not there.
    QFile style(place.program + QStringLiteral("/UIStyle.ini"));
    ASSERT_TRUE(style.open(QIODevice::WriteOnly | QIODevice::Truncate));
    style.write("[CONFIG]\nUI_STYLE=1\n[STYLE1]\nFOLDER=" + QByteArray(4096, 'x') + "\n");
    style.close();
    QFile languages(place.program + QStringLiteral("/Lang.ini"));
    ASSERT_TRUE(languages.open(QIODevice::WriteOnly | QIODevice::Truncate));
    languages.write("[CONFIG]\nOnlyEnglish=0\n[LANGUAGE]\nCOUNT=1\nCUR_LANG=0\n[FILE_NAME]\nFILE0=klingon\n");
    languages.close();
    // The default skin of its own, with a FIFO for the login window's background; the other skins as they are.
    const QString theme = place.program + QStringLiteral("/Theme");
    ASSERT_TRUE(QFile::remove(theme));
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/Default")));
    for (const QString& skin : QDir(kBin + QStringLiteral("/Theme")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (skin != QLatin1String("Default")) {
            ASSERT_TRUE(QFile::link(kBin + QStringLiteral("/Theme/") + skin, theme + u'/' + skin));
        }
    }
    for (const QFileInfo& file : QDir(kBin + QStringLiteral("/Theme/Default")).entryInfoList(QDir::Files)) {
        if (file.fileName() != QLatin1String("login_bg.png")) {
            ASSERT_TRUE(QFile::link(file.absoluteFilePath(), theme + QStringLiteral("/Default/") + file.fileName()));
        }
    }
    // Nobody writes into it: a reader that opens it waits for good.
    testsupport::ScopedFifo fifo((theme + QStringLiteral("/Default/login_bg.png")).toStdString(), 0);
    ASSERT_TRUE(fifo.Made());

    Child tarnvik;
    Control control;
    ASSERT_TRUE(StartTarnvik(place, tarnvik, control)) << tarnvik.Printed().constData();
    ASSERT_EQ(control.AskUntil(QStringLiteral("windows"), QStringLiteral("ok IDD_DLG_LOGIN"), 60000),
              "ok IDD_DLG_LOGIN");
    EXPECT_EQ(control.Ask(QStringLiteral("skin")), "ok Default");
    EXPECT_EQ(WidgetText(control.Ask(QStringLiteral("widget IDD_DLG_LOGIN 1"))),
              LanguageFileText(kBin + QStringLiteral("/Language/english"), 10103));
    EXPECT_EQ(control.Ask(QStringLiteral("missing")).section(u' ', 1, 1), QStringLiteral("texts="));
    const QString log = LogText(place.program);
    EXPECT_TRUE(log.contains(QStringLiteral("the default skin is shown"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("klingon is missing: the built-in English texts are shown")))
        << log.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    EXPECT_TRUE(tarnvik.process.waitForFinished(20000));
}

TEST(ShellFaultsE2E, ALostLinkAndTheLoginThatFollowsAreBothWrittenAsSystemEvents) {
    DemoRun run;
    ASSERT_EQ(run.Start(), QString());
    // The system events as "type:flag", oldest first; 101 is the lost link, 102 a login.
    const auto events = [](const QString& answer) { return answer.mid(3).split(u',', Qt::SkipEmptyParts); };
    const auto after = [&events](const QString& answer, const QString& first, const QString& then) {
        const QStringList list = events(answer);
        const qsizetype at = list.indexOf(first);
        return at >= 0 && list.indexOf(then, at + 1) > at;
    };
    ASSERT_TRUE(events(run.control.Ask(QStringLiteral("alarm sysevents"))).contains(QStringLiteral("102:0")));
    // The platform stops answering: after the link's time-out the client says the link is lost.
    ASSERT_EQ(AskPlatsim(run.platsim, QStringLiteral("link down"), QStringLiteral("ok")), "ok");
    const QString lost = run.control.AskUntilMatch(
        QStringLiteral("alarm sysevents"),
        [&](const QString& a) { return events(a).contains(QStringLiteral("101:1")); }, 60000);
    EXPECT_TRUE(events(lost).contains(QStringLiteral("101:1"))) << lost.toStdString();
    // It answers again: the next login attempt gets through, and says so.
    ASSERT_EQ(AskPlatsim(run.platsim, QStringLiteral("link up"), QStringLiteral("ok")), "ok");
    const QString back = run.control.AskUntilMatch(
        QStringLiteral("alarm sysevents"),
        [&](const QString& a) { return after(a, QStringLiteral("101:1"), QStringLiteral("102:0")); }, 60000);
    EXPECT_TRUE(after(back, QStringLiteral("101:1"), QStringLiteral("102:0"))) << back.toStdString();
    ASSERT_EQ(run.control.Ask(QStringLiteral("quit")), "ok");
    EXPECT_TRUE(run.tarnvik.process.waitForFinished(20000));
}
