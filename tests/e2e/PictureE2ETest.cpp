// The snapshot viewer end to end: the real platsim with its demo video and the real tarnvik logged in as demo.
// A cell's capture is filed below the home's capture folder, in the vehicle's dated folder, and the viewer
// shows it.

#include <QDate>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

TEST(PictureE2E, ACellCaptureLandsInTheCaptureFolderAndTheViewerShowsIt) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(PlayFirstChannelInACell(control, QStringLiteral("Bus 101")));
    const QString cell = control.AskUntilMatch(
        QStringLiteral("preview cell 0"), [](const QString& a) { return !a.contains(QLatin1String("frames=0 ")); });
    ASSERT_TRUE(cell.contains(QLatin1String("mode=0 "))) << cell.toStdString();

    ASSERT_EQ(control.Ask(QStringLiteral("preview capture 0")), "ok");
    const QString shown = control.AskUntilMatch(QStringLiteral("preview snapshot"), [](const QString& a) {
        return a.startsWith(QLatin1String("ok image=1 "));
    });
    ASSERT_TRUE(shown.startsWith(QLatin1String("ok image=1 file="))) << shown.toStdString();
    const QString file = shown.mid(QStringLiteral("ok image=1 file=").size());
    EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    EXPECT_TRUE(file.startsWith(place.root)) << file.toStdString();
    EXPECT_TRUE(file.contains(QLatin1String("/CAPTURE_IMAGE/"))) << file.toStdString();
    EXPECT_TRUE(file.contains(QDate::currentDate().toString(QStringLiteral("/yyyy-MM-dd/")))) << file.toStdString();
    EXPECT_TRUE(file.endsWith(QLatin1String(".BMP")));
    EXPECT_EQ(control.Ask(QStringLiteral("preview snapshotclose")), "ok");
    EXPECT_EQ(control.Ask(QStringLiteral("preview snapshot")), "error no snapshot viewer");
}
