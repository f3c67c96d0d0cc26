// The program's main road end to end: the real platsim program with a user whose password appears nowhere
// else, a throwaway home seeded by seedlogin, and the real tarnvik on the offscreen platform driven through its
// test-control socket. Both processes are gone when the test ends.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "E2ESupport.h"

#include "DevStatusReply.h"

using namespace e2e;

TEST(LoginE2E, FilledLoginOpensTheMainWindowOnThePlatformsFleetAndAKickOutEndsTheProgram) {
    Home place;
    const QString& root = place.root;
    const QString& home = place.home;
    const QString user = QStringLiteral("e2e") + RandomText(6);
    const QString password = RandomText(24);

    // The demo fleet with one more user.
    QString expectedModel;
    QString infoVehicle;   // a vehicle of the fleet with a device
    QString infoFirmware;  // what the platform says that device runs
    Child platsim;
    {
        QProcess dump;
        dump.start(kBin + QStringLiteral("/platsim"), {QStringLiteral("--print-demo-fleet")});
        dump.waitForFinished(10000);
        QByteArray fleet = dump.readAllStandardOutput();
        ASSERT_TRUE(fleet.contains("\"users\"")) << fleet.constData();
        const QByteArray users = QRegularExpression(QStringLiteral("\"users\"\\s*:\\s*\\["))
                                     .match(QString::fromUtf8(fleet))
                                     .captured(0)
                                     .toUtf8();
        ASSERT_FALSE(users.isEmpty());
        fleet.replace(
            users,
            users + QStringLiteral("{\"name\":\"%1\",\"password\":\"%2\",\"result\":0},").arg(user, password).toUtf8());
        // What the model must hold afterwards: every vehicle, its devices and the companies.
        const QJsonObject json = QJsonDocument::fromJson(fleet).object();
        QStringList idnos;
        int devices = 0;
        for (const QJsonValue& vehicle : json.value(QStringLiteral("vehicles")).toArray()) {
            idnos << vehicle.toObject().value(QStringLiteral("idno")).toString();
            const QJsonArray own = vehicle.toObject().value(QStringLiteral("devices")).toArray();
            devices += own.size();
            if (infoVehicle.isEmpty() && !own.isEmpty()) {
                infoVehicle = idnos.last();
                platsim::Device device;
                device.idno = own[0].toObject().value(QStringLiteral("idno")).toString().toStdString();
                device.type = own[0].toObject().value(QStringLiteral("type")).toInt();
                infoFirmware = QString::fromStdString(platsim::FirmwareText(device));
            }
        }
        idnos.sort();
        expectedModel = QStringLiteral("ok vehicles=%1 devices=%2 groups=%3 idnos=%4")
                            .arg(idnos.size())
                            .arg(devices)
                            .arg(json.value(QStringLiteral("companies")).toArray().size())
                            .arg(idnos.join(u','));
        QFile file(root + QStringLiteral("/fleet.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fleet);
    }
    QString printed;
    const QString port = StartPlatsim(
        platsim, {QStringLiteral("--fleet"), root + QStringLiteral("/fleet.json"), QStringLiteral("--control")},
        &printed);
    ASSERT_FALSE(port.isEmpty()) << printed.toStdString();
    ASSERT_TRUE(SeedLogin(place, port, user, password));

    Child tarnvik;
    Control control;
    ASSERT_TRUE(StartTarnvik(place, tarnvik, control)) << tarnvik.Printed().constData();

    // The login window comes up filled in from the seeded home.
    ASSERT_EQ(control.AskUntil(QStringLiteral("windows"), QStringLiteral("ok IDD_DLG_LOGIN"), 60000),
              "ok IDD_DLG_LOGIN");
    EXPECT_EQ(control.Ask(QStringLiteral("widget IDD_DLG_LOGIN 1384")).section(QStringLiteral("text="), 1), user);
    EXPECT_EQ(control.Ask(QStringLiteral("widget IDD_DLG_LOGIN 1013")).section(QStringLiteral("text="), 1), password);
    EXPECT_EQ(control.Ask(QStringLiteral("widget IDD_DLG_LOGIN 1096")).section(QStringLiteral("text="), 1),
              "127.0.0.1");
    EXPECT_TRUE(control.Ask(QStringLiteral("widget IDD_DLG_LOGIN 1410")).contains(QStringLiteral("checked=1")));

    // Log in: the main window opens on the default layout's page (3, map and video: the account has both) with
    // the platform's fleet.
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_LOGIN 1")), "ok");
    ASSERT_EQ(control.AskUntil(QStringLiteral("started"), QStringLiteral("ok 1"), 60000), "ok 1")
        << control.Ask(QStringLiteral("tips")).toStdString();
    EXPECT_EQ(control.Ask(QStringLiteral("page")), "ok 3");
    EXPECT_EQ(control.Ask(QStringLiteral("model")), expectedModel);
    EXPECT_EQ(control.Ask(QStringLiteral("missing")), "ok texts= images=");

    // The device information page, from the vehicle's menu in the device tree, asks the device and shows the
    // firmware the platform reports for it.
    ASSERT_FALSE(infoVehicle.isEmpty());
    ASSERT_TRUE(ChooseEntry(control, OpenTreeMenu(control, QStringLiteral("-1 ") + infoVehicle), 32903));
    EXPECT_TRUE(
        control.AskUntilContains(QStringLiteral("widget IDD_DLG_DEVINFO 1169"), QStringLiteral("text=") + infoFirmware))
        << control.Ask(QStringLiteral("widget IDD_DLG_DEVINFO 1170")).toStdString();

    // The platform ends the session: the countdown tip, OK, and the program ends by itself.
    platsim.process.write(QStringLiteral("push 7 %1\n").arg(user).toUtf8());
    ASSERT_TRUE(platsim.process.waitForBytesWritten(5000));
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_COUNTDOWN_TIP")))
        << platsim.process.readAll().toStdString();
    EXPECT_EQ(control.Ask(QStringLiteral("click IDD_DLG_COUNTDOWN_TIP 1")), "ok");
    ASSERT_TRUE(tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(tarnvik.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tarnvik.process.exitCode(), 0);
    const QString errors = QString::fromUtf8(tarnvik.Printed());
    EXPECT_TRUE(errors.contains(QStringLiteral("threads at exit: 1 (tarnvik)"))) << errors.toStdString();

    // The password is in no file of the home, nor in the logs.
    EXPECT_EQ(FilesHolding({home, kBin + QStringLiteral("/Log")}, password.toUtf8()), QStringList());
}

// The status strip is made with the main window, before the login window, and counts first once it is 5 s old: an
// operator who takes longer than that to log in sees, from the strip's first count on, the fleet the device tree
// shows, not a count from before the login kept for the next 15 s.
TEST(LoginE2E, TheStatusStripsFirstCountIsTheFleetTheTreeShows) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    // The operator's pace at the login window: the strip, made before it, is older than 5 s at the login.
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control, {}, 6000);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    // The strip's counts as soon as it shows a count, "Online:20 / Lost:1 / Devices:1 / Total:31    ..." whatever the
    // language's labels, against the root of the filled tree, "All vehicles(20/31)".
    const QString strip = control.AskUntilMatch(
        QStringLiteral("strip"), [](const QString& a) { return a.startsWith(QLatin1String("ok counted=1 ")); }, 60000);
    const QRegularExpressionMatch counted =
        QRegularExpression(QStringLiteral("^ok counted=1 [^|]*\\|[^|]*\\|[^:]*:(\\d+) / [^:]*:\\d+ / [^:]*:\\d+ / "
                                          "[^:]*:(\\d+) "))
            .match(strip);
    ASSERT_TRUE(counted.hasMatch()) << strip.toStdString();
    const QString tree = control.Ask(QStringLiteral("tree"));
    const QRegularExpressionMatch root =
        QRegularExpression(QStringLiteral("^ok 0,[^|]*\\((\\d+)/(\\d+)\\)(\\||$)")).match(tree);
    ASSERT_TRUE(root.hasMatch()) << tree.left(120).toStdString();
    EXPECT_GT(root.captured(2).toInt(), 0);
    EXPECT_EQ(counted.captured(1).toInt(), root.captured(1).toInt()) << strip.toStdString();
    EXPECT_EQ(counted.captured(2).toInt(), root.captured(2).toInt()) << strip.toStdString();
}
