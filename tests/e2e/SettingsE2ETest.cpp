// The settings road end to end: logged in as demo against the real platsim, the settings command opens the
// popup on its system page; a new skin, confirmed, restarts the same process into the login window, and the
// next login runs with the blue skin. The program runs from a private copy of its folder, since the skin is
// a setting of the program folder.

#include <QFile>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

TEST(SettingsE2E, ANewSkinRestartsTheSameProcessIntoTheLoginAndTheNextLoginIsBlue) {
    Home place;
    const QString program = place.root + QStringLiteral("/program");
    // The skin setting is the folder's own: it is written.
    ASSERT_TRUE(MakeProgramFolder(program, {QStringLiteral("UIStyle.ini")}));
    ASSERT_TRUE(QFile::setPermissions(program + QStringLiteral("/UIStyle.ini"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    Child platsim;
    QString printed;
    const QString port = StartPlatsim(platsim, {QStringLiteral("--demo"), QStringLiteral("--control")}, &printed);
    ASSERT_FALSE(port.isEmpty()) << printed.toStdString();
    ASSERT_TRUE(SeedLogin(place, port, QStringLiteral("demo"), QStringLiteral("demo")));

    Child tarnvik;
    QProcessEnvironment env = place.Environment();
    env.insert(QStringLiteral("TARNVIK_TEST_CONTROL"), place.controlSocket);
    tarnvik.process.setProcessEnvironment(env);
    tarnvik.PrintInto(place.root + QStringLiteral("/tarnvik.log"));
    tarnvik.process.start(program + QStringLiteral("/tarnvik"), {});
    ASSERT_TRUE(tarnvik.process.waitForStarted(5000));
    const qint64 pid = tarnvik.process.processId();
    Control control;
    ASSERT_TRUE(control.Connect(place.controlSocket, 20000));
    ASSERT_EQ(control.AskUntil(QStringLiteral("windows"), QStringLiteral("ok IDD_DLG_LOGIN"), 60000),
              "ok IDD_DLG_LOGIN");
    EXPECT_EQ(control.Ask(QStringLiteral("skin")), "ok Default");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_LOGIN 1")), "ok");
    ASSERT_EQ(control.AskUntil(QStringLiteral("started"), QStringLiteral("ok 1"), 60000), "ok 1");

    // Command 32908 (WM_COMMAND 0x111): the popup settings on the system page.
    ASSERT_EQ(control.Ask(QStringLiteral("command IDD_KESTOVA_DIALOG 0x111 32908 0")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_SYSTEM_SET")));
    EXPECT_TRUE(
        control.Ask(QStringLiteral("widget IDD_DLG_SYSTEM_SET 1040")).startsWith(QStringLiteral("ok visible=1")));
    EXPECT_TRUE(
        control.Ask(QStringLiteral("widget IDD_DLG_SYSTEM_SET 1543")).startsWith(QStringLiteral("ok visible=0")))
        << "the video page is hidden";

    // The blue skin, Save, OK on the restart question.
    ASSERT_EQ(control.Ask(QStringLiteral("choose IDD_DLG_SYSTEM_SET 1040 1")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_SYSTEM_SET 1051")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_MSGTIP")));
    EXPECT_TRUE(control.Ask(QStringLiteral("tips")).contains(QStringLiteral("restart")));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_MSGTIP 1")), "ok");

    // The process leaves its control socket and comes back as itself, at the login window.
    PollUntil(20000, [&] {
        if (!control.Ask(QStringLiteral("page")).startsWith(QStringLiteral("ok"))) return true;
        if (control.Ask(QStringLiteral("windows")).contains(QStringLiteral("IDD_DLG_MSGTIP")))
            control.Ask(QStringLiteral("clicklater IDD_DLG_MSGTIP 1"));  // "saved" while the window closes
        return false;
    });
    Control again;
    ASSERT_TRUE(again.Connect(place.controlSocket, 30000)) << tarnvik.Printed().constData();
    ASSERT_EQ(again.AskUntil(QStringLiteral("windows"), QStringLiteral("ok IDD_DLG_LOGIN"), 60000), "ok IDD_DLG_LOGIN");
    EXPECT_EQ(tarnvik.process.state(), QProcess::Running);
    EXPECT_EQ(tarnvik.process.processId(), pid);
    EXPECT_EQ(again.Ask(QStringLiteral("skin")), "ok Blue");
    ASSERT_EQ(again.Ask(QStringLiteral("click IDD_DLG_LOGIN 1")), "ok");
    ASSERT_EQ(again.AskUntil(QStringLiteral("started"), QStringLiteral("ok 1"), 60000), "ok 1");
    EXPECT_EQ(again.Ask(QStringLiteral("skin")), "ok Blue");
    EXPECT_EQ(again.Ask(QStringLiteral("missing")), "ok texts= images=");

    ASSERT_EQ(again.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(tarnvik.process.exitCode(), 0);
}
