// The small settings windows end to end: the real platsim with its demo fleet and the real tarnvik logged in
// as demo. The password is changed through the change-password dialog and the next login uses the new one;
// the other-settings pane opens the platform's web client (the recorded address is fetched from platsim) and
// the local-record manager's window, owned by the main window. A click on the status strip opens the cost
// statistics, and the other-settings pane's alarm buttons open the alarm set-up and the alarm shield.

#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

// The status line of a GET of the address.
QString FetchStatus(const QUrl& url) {
    QTcpSocket socket;
    socket.connectToHost(url.host(), static_cast<quint16>(url.port()));
    if (!socket.waitForConnected(5000)) return {};
    socket.write("GET " + url.path(QUrl::FullyEncoded).toUtf8() + '?' + url.query(QUrl::FullyEncoded).toUtf8() +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(5000)) answer += socket.readAll();
    return QString::fromUtf8(answer.left(answer.indexOf("\r\n")));
}

bool LogIn(const Home& place, Child& tarnvik, Control& control) {
    if (!StartTarnvik(place, tarnvik, control)) return false;
    if (control.AskUntil(QStringLiteral("windows"), QStringLiteral("ok IDD_DLG_LOGIN"), 60000) != "ok IDD_DLG_LOGIN")
        return false;
    if (control.Ask(QStringLiteral("click IDD_DLG_LOGIN 1")) != "ok") return false;
    return control.AskUntil(QStringLiteral("started"), QStringLiteral("ok 1"), 60000) == "ok 1";
}

}  // namespace

TEST(SettingsDialogsE2E, PasswordChangeHoldsForTheNextLoginAndTheOtherPaneOpensItsWindows) {
    Home place;
    Child platsim;
    QString printed;
    const QString port = StartPlatsim(platsim, {QStringLiteral("--demo")}, &printed);
    ASSERT_FALSE(port.isEmpty()) << printed.toStdString();
    ASSERT_TRUE(SeedLogin(place, port, QStringLiteral("demo"), QStringLiteral("demo")));
    const QString newPassword = QStringLiteral("pw") + RandomText(10);
    {
        Child tarnvik;
        Control control;
        ASSERT_TRUE(LogIn(place, tarnvik, control)) << tarnvik.Printed().constData();

        // The other pane from the top bar: the web client with the session, fetched from platsim.
        ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_TOP_TAG 1363")), "ok");
        ASSERT_TRUE(
            control.AskUntilContains(QStringLiteral("widget IDD_DLG_OTHER_SET 1009"), QStringLiteral("visible=1")));
        ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_OTHER_SET 1009")), "ok");
        const QString urls = control.Ask(QStringLiteral("urls"));
        const QRegularExpressionMatch opened =
            QRegularExpression(
                QStringLiteral("url (http://127\\.0\\.0\\.1:\\d+/zelvor/index\\.html\\?userSession=\\w+)"))
                .match(urls);
        ASSERT_TRUE(opened.hasMatch()) << urls.toStdString();
        EXPECT_EQ(FetchStatus(QUrl(opened.captured(1))), QStringLiteral("HTTP/1.1 200 OK"));

        // The local-record manager opens, owned by the main window, and closes again.
        ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_OTHER_SET 1005")), "ok");
        ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("ArchivraManageRec")));
        EXPECT_EQ(control.Ask(QStringLiteral("hwnd ArchivraManageRec owner")),
                  control.Ask(QStringLiteral("hwnd IDD_KESTOVA_DIALOG")));
        ASSERT_EQ(control.Ask(QStringLiteral("close ArchivraManageRec")), "ok");
        EXPECT_FALSE(
            control
                .AskUntilMatch(QStringLiteral("windows"),
                               [](const QString& a) { return !a.contains(QStringLiteral("ArchivraManageRec")); })
                .contains(QStringLiteral("ArchivraManageRec")));

        // The change-password dialog through the top bar's message.
        ASSERT_EQ(control.Ask(QStringLiteral("command IDD_DLG_TOP_TAG 0x1409 0 0")), "ok");
        ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_MODIFY_USR_PSW")));
        ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_MODIFY_USR_PSW 1000 demo")), "ok");
        ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_MODIFY_USR_PSW 1001 ") + newPassword), "ok");
        ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_MODIFY_USR_PSW 1002 ") + newPassword), "ok");
        ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_MODIFY_USR_PSW 1")), "ok");
        ASSERT_TRUE(control.AskUntilContains(QStringLiteral("tips"), QStringLiteral("The password was changed.")));
        EXPECT_EQ(control.Ask(QStringLiteral("click IDD_DLG_MSGTIP 1")), "ok");
        EXPECT_EQ(control
                      .AskUntilMatch(QStringLiteral("windows"),
                                     [](const QString& answer) { return !answer.contains(QStringLiteral("MODIFY")); })
                      .contains(QStringLiteral("IDD_DLG_MODIFY_USR_PSW")),
                  false);
        EXPECT_FALSE(control.Ask(QStringLiteral("urls")).contains(newPassword));
        ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
        tarnvik.process.waitForFinished(20000);
    }
    // The next login with the new password.
    ASSERT_TRUE(SeedLogin(place, port, QStringLiteral("demo"), newPassword));
    Child tarnvik;
    Control control;
    EXPECT_TRUE(LogIn(place, tarnvik, control)) << tarnvik.Printed().constData();
    control.Ask(QStringLiteral("quit"));
    tarnvik.process.waitForFinished(20000);
}

TEST(SettingsDialogsE2E, TheStatusStripAndTheAlarmButtonsOpenTheirWindows) {
    DemoRun run;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    // A left click at the point the question answers opens the window, which its close button closes again; what
    // went wrong otherwise.
    const auto opens = [&control](const QString& question, const QString& window) -> QString {
        const QString answer =
            control.AskUntilMatch(question, [](const QString& a) { return a.startsWith(QLatin1String("ok ")); });
        const QPoint at = AnswerPoint(answer);
        if (at.isNull()) return question + QStringLiteral(": ") + answer;
        control.Ask(QStringLiteral("mouse click %1 %2").arg(at.x()).arg(at.y()));
        if (!control.AskUntilContains(QStringLiteral("windows"), window))
            return window + QStringLiteral(" did not open: ") + control.Ask(QStringLiteral("windows"));
        control.Ask(QStringLiteral("close ") + window);
        const QString left = control.AskUntilMatch(QStringLiteral("windows"),
                                                   [&window](const QString& a) { return !a.contains(window); });
        return left.contains(window) ? window + QStringLiteral(" stays: ") + left : QString();
    };
    EXPECT_EQ(
        opens(QStringLiteral("windowpos IDD_DLG_REAL_BOTTOM"), QStringLiteral("IDD_DLG_DEV_COSTS_TOTAL")).toStdString(),
        "");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_TOP_TAG 1363")), "ok");
    EXPECT_EQ(
        opens(QStringLiteral("controlpos IDD_DLG_OTHER_SET 1004"), QStringLiteral("IDD_DLG_ALARM_SETUP")).toStdString(),
        "");
    EXPECT_EQ(opens(QStringLiteral("controlpos IDD_DLG_OTHER_SET 1007"), QStringLiteral("IDD_DLG_ALARM_SHIELD_SET"))
                  .toStdString(),
              "");
}
