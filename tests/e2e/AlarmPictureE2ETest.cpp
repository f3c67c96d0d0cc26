// Type-129 alarm pictures end to end: the real platsim and the real tarnvik logged in as demo. A cell in picture
// mode follows Bus 101; platsim pushes a type-129 alarm of the vehicle's recorder (control "picture"), the cell
// downloads the picture the alarm names from platsim's record service and shows it, titled with the vehicle and
// channel; the downloaded file holds the device's JPEG.

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include "AlarmActivity.h"
#include "E2ESupport.h"

using namespace e2e;

namespace {

// Runs a line command of platsim's control input until it answers "ok ..." (the subscription may still be on
// its way), at most ms; the last answer.
QString PlatsimUntilOk(Child& platsim, const QString& command, int ms = 15000) {
    QElapsedTimer timer;
    timer.start();
    QString answer;
    while (timer.elapsed() < ms) {
        platsim.process.write((command + u'\n').toUtf8());
        platsim.process.waitForBytesWritten(5000);
        while (platsim.process.waitForReadyRead(1000) || platsim.process.canReadLine()) {
            if (!platsim.process.canReadLine()) continue;
            answer = QString::fromUtf8(platsim.process.readLine()).trimmed();
            if (answer.startsWith(QLatin1String("ok")) || answer.startsWith(QLatin1String("error"))) break;
        }
        if (answer.startsWith(QLatin1String("ok"))) break;
        QThread::msleep(200);
    }
    return answer;
}

}  // namespace

TEST(AlarmPictureE2E, ATypeAlarmPictureFillsThePictureCellOfItsVehicle) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("preview page 0")), "ok");
    // The vehicle selected in the tree, its picture preview (command 32965) opens a cell in picture mode.
    const QString menu = control.AskUntilMatch(QStringLiteral("treemenu -1 Bus 101"),
                                               [](const QString& a) { return a.startsWith(QLatin1String("ok ")); });
    ASSERT_TRUE(menu.startsWith(QLatin1String("ok "))) << menu.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand 32965")), "ok");
    const QString opened = control.AskUntilMatch(
        QStringLiteral("picture cells"), [](const QString& a) { return a.contains(QLatin1String(",vehicle=")); });
    ASSERT_TRUE(opened.contains(QLatin1String(",image=0,"))) << opened.toStdString();

    const QString pushed = PlatsimUntilOk(platsim, QStringLiteral("picture D20001 0"));
    ASSERT_TRUE(pushed.startsWith(QLatin1String("ok "))) << pushed.toStdString();
    const QString shown = control.AskUntilMatch(
        QStringLiteral("picture cells"), [](const QString& a) { return a.contains(QLatin1String(",image=1,")); });
    ASSERT_TRUE(shown.contains(QLatin1String(",shown=0,image=1,title=Bus_101_-_"))) << shown.toStdString();

    const std::optional<std::string> jpeg = platsim::CAlarmActivity::DevicePicture(pushed.mid(3).toStdString());
    ASSERT_TRUE(jpeg.has_value());
    const QStringList files = FilesHolding({place.root}, QByteArray::fromStdString(*jpeg));
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.front().endsWith(QLatin1String("-0.jpg"))) << files.front().toStdString();
}
