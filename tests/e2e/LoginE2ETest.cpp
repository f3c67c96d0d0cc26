// The program's main road end to end: the real platsim program with a user whose password appears nowhere
// else, a throwaway home seeded by seedlogin, and the real tarnvik on the offscreen platform driven through its
// test-control socket. Both processes are gone when the test ends.

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TempDir.h"

namespace {

const QString kBin = QStringLiteral(ORVANE_BIN_DIR);

QString RandomText(int length) {
    static const char kChars[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString text;
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)]);
    return text;
}

// A process that is always killed when the test ends.
struct Child {
    QProcess process;
    ~Child() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

class Control {
public:
    bool Connect(const QString& path, int ms) {
        for (int waited = 0; waited < ms; waited += 50) {
            m_socket.connectToServer(path);
            if (m_socket.waitForConnected(200)) return true;
            QThread::msleep(50);
        }
        return false;
    }
    QString Ask(const QString& command) {
        m_socket.write(command.toUtf8() + '\n');
        m_socket.flush();
        while (!m_socket.canReadLine()) {
            if (!m_socket.waitForReadyRead(10000)) return QStringLiteral("error no answer to ") + command;
        }
        return QString::fromUtf8(m_socket.readLine()).trimmed();
    }
    // Asks until the answer is the expected one or ms pass; the last answer.
    QString AskUntil(const QString& command, const QString& expected, int ms = 15000) {
        QString answer;
        for (int waited = 0; waited < ms; waited += 50) {
            answer = Ask(command);
            if (answer == expected) break;
            QThread::msleep(50);
        }
        return answer;
    }

    bool AskUntilContains(const QString& command, const QString& part, int ms = 15000) {
        for (int waited = 0; waited < ms; waited += 50) {
            if (Ask(command).contains(part)) return true;
            QThread::msleep(50);
        }
        return false;
    }

private:
    QLocalSocket m_socket;
};

// Every file under the folders that holds the bytes.
QStringList FilesHolding(const QStringList& folders, const QByteArray& bytes) {
    QStringList found;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes)) found << file.fileName();
        }
    }
    return found;
}

}  // namespace

TEST(LoginE2E, FilledLoginOpensTheMainWindowOnThePlatformsFleetAndAKickOutEndsTheProgram) {
    testsupport::TempDir dir;
    const QString root = QString::fromStdString(dir.Path().string());
    const QString home = root + QStringLiteral("/home");
    const QString ctlFolder = root + QStringLiteral("/ctl");
    QDir().mkpath(home + QStringLiteral("/run"));
    QDir().mkpath(ctlFolder);
    ::chmod(QFile::encodeName(ctlFolder).constData(), 0700);
    ::chmod(QFile::encodeName(home + QStringLiteral("/run")).constData(), 0700);
    const QString user = QStringLiteral("e2e") + RandomText(6);
    const QString password = RandomText(24);

    // The demo fleet with one more user.
    QString expectedModel;
    Child platsim;
    platsim.process.setProgram(kBin + QStringLiteral("/platsim"));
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
            devices += vehicle.toObject().value(QStringLiteral("devices")).toArray().size();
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
    platsim.process.setArguments(
        {QStringLiteral("--fleet"), root + QStringLiteral("/fleet.json"), QStringLiteral("--control")});
    platsim.process.setProcessChannelMode(QProcess::MergedChannels);
    platsim.process.start();
    ASSERT_TRUE(platsim.process.waitForStarted(5000));
    QString port;
    QString printed;
    while (port.isEmpty() && platsim.process.waitForReadyRead(10000)) {
        printed += QString::fromUtf8(platsim.process.readAll());
        const auto m = QRegularExpression(QStringLiteral("directory server: udp 127.0.0.1:(\\d+)")).match(printed);
        if (m.hasMatch()) port = m.captured(1);
    }
    ASSERT_FALSE(port.isEmpty()) << printed.toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    {
        QProcess seed;
        seed.setProcessEnvironment(env);
        seed.start(kBin + QStringLiteral("/seedlogin"),
                   {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), port,
                    QStringLiteral("--user"), user});
        seed.write(password.toUtf8() + '\n');
        seed.closeWriteChannel();
        ASSERT_TRUE(seed.waitForFinished(10000));
        ASSERT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().constData();
    }

    Child tarnvik;
    const QString socket = ctlFolder + QStringLiteral("/control");
    env.insert(QStringLiteral("TARNVIK_TEST_CONTROL"), socket);
    tarnvik.process.setProcessEnvironment(env);
    tarnvik.process.start(kBin + QStringLiteral("/tarnvik"), {});
    ASSERT_TRUE(tarnvik.process.waitForStarted(5000));
    Control control;
    ASSERT_TRUE(control.Connect(socket, 20000)) << tarnvik.process.readAllStandardError().constData();

    // The login window comes up filled in from the seeded home.
    ASSERT_EQ(control.AskUntil(QStringLiteral("windows"), QStringLiteral("ok IDD_DLG_LOGIN")), "ok IDD_DLG_LOGIN");
    EXPECT_EQ(control.Ask(QStringLiteral("widget IDD_DLG_LOGIN 1384")).section(QStringLiteral("text="), 1), user);
    EXPECT_EQ(control.Ask(QStringLiteral("widget IDD_DLG_LOGIN 1013")).section(QStringLiteral("text="), 1), password);
    EXPECT_EQ(control.Ask(QStringLiteral("widget IDD_DLG_LOGIN 1096")).section(QStringLiteral("text="), 1),
              "127.0.0.1");
    EXPECT_TRUE(control.Ask(QStringLiteral("widget IDD_DLG_LOGIN 1410")).contains(QStringLiteral("checked=1")));

    // Log in: the main window opens on the map and video page (the account has every module) with the
    // platform's fleet.
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_LOGIN 1")), "ok");
    ASSERT_EQ(control.AskUntil(QStringLiteral("started"), QStringLiteral("ok 1")), "ok 1")
        << control.Ask(QStringLiteral("tips")).toStdString();
    EXPECT_EQ(control.Ask(QStringLiteral("page")), "ok 3");
    EXPECT_EQ(control.Ask(QStringLiteral("model")), expectedModel);
    EXPECT_EQ(control.Ask(QStringLiteral("missing")), "ok texts= images=");

    // The platform ends the session: the countdown tip, OK, and the program ends by itself.
    platsim.process.write(QStringLiteral("push 7 %1\n").arg(user).toUtf8());
    ASSERT_TRUE(platsim.process.waitForBytesWritten(5000));
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_COUNTDOWN_TIP")))
        << platsim.process.readAll().toStdString();
    EXPECT_EQ(control.Ask(QStringLiteral("click IDD_DLG_COUNTDOWN_TIP 1")), "ok");
    ASSERT_TRUE(tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(tarnvik.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tarnvik.process.exitCode(), 0);
    const QString errors = QString::fromUtf8(tarnvik.process.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("threads at exit: 1 (tarnvik)"))) << errors.toStdString();

    // The password is in no file of the home, nor in the logs.
    EXPECT_EQ(FilesHolding({home, kBin + QStringLiteral("/Log")}, password.toUtf8()), QStringList());
}
