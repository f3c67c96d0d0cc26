// The live preview's road end to end: the real platsim with its demo video, the real tarnvik logged in as demo.
// A channel double-clicked in the device tree shows the fixture's picture in cell 1, another dragged onto cell
// 5 plays there, the layouts change, a recording leaves a record file, the same channel on the second tab
// opens no second stream nor decoder, and closing all empties the cells.

#include <QThread>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

const QString kVehicle = QStringLiteral("Bus 101");

// The fixture's picture in a live cell.
bool ShowsFixture(const QString& answer) {
    return AnswerField(answer, QStringLiteral("mode")) == QLatin1String("0") && RgbShowsFixture(answer);
}

}  // namespace

TEST(PreviewE2E, ChannelsOpenRecordAndCloseInTheGrid) {
    Home place;
    Child platsim;
    QString printed;
    const QString port = StartPlatsim(platsim, {QStringLiteral("--demo")}, &printed);
    ASSERT_FALSE(port.isEmpty()) << printed.toStdString();
    ASSERT_TRUE(SeedLogin(place, port, QStringLiteral("demo"), QStringLiteral("demo")));
    Child tarnvik;
    Control control;
    ASSERT_TRUE(StartTarnvik(place, tarnvik, control)) << tarnvik.process.readAllStandardError().constData();
    ASSERT_EQ(control.AskUntil(QStringLiteral("windows"), QStringLiteral("ok IDD_DLG_LOGIN")), "ok IDD_DLG_LOGIN");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_LOGIN 1")), "ok");
    ASSERT_EQ(control.AskUntil(QStringLiteral("started"), QStringLiteral("ok 1")), "ok 1");
    ASSERT_TRUE(control
                    .AskUntilMatch(QStringLiteral("treemenu 0 ") + kVehicle,
                                   [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); })
                    .startsWith(QStringLiteral("ok ")));

    // The video page, then a double click on channel 1 of the vehicle: the fixture's pixels in cell 1 within 3 s.
    ASSERT_EQ(control.Ask(QStringLiteral("preview page 0")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("preview dblclick")), "ok");
    const QString first = control.AskUntilMatch(QStringLiteral("preview cell 0"), ShowsFixture, 3000);
    EXPECT_TRUE(ShowsFixture(first)) << first.toStdString();

    // Another channel dragged onto cell 5 plays there.
    ASSERT_EQ(control.Ask(QStringLiteral("preview drop 4 1 ") + kVehicle), "ok");
    const QString fifth = control.AskUntilMatch(QStringLiteral("preview cell 4"), ShowsFixture, 5000);
    EXPECT_TRUE(ShowsFixture(fifth)) << fifth.toStdString();
    EXPECT_EQ(AnswerField(fifth, QStringLiteral("channel")), "1");

    // Layouts 9, 16 and 64 (the demo home offers 64): the first cell stays shown.
    for (const auto& [code, name] : {std::pair{3, "9"}, std::pair{4, "16"}, std::pair{8, "64"}}) {
        const QString answer = control.Ask(QStringLiteral("preview layout %1").arg(code));
        EXPECT_TRUE(answer == QStringLiteral("ok %1").arg(code) || answer == QLatin1String("ok 4")) << name;
        EXPECT_EQ(AnswerField(control.Ask(QStringLiteral("preview cell 0")), QStringLiteral("visible")), "1") << name;
    }
    ASSERT_EQ(control.Ask(QStringLiteral("preview layout 2")), "ok 2");

    // A recording of cell 1 leaves a non-empty record file under the recording root (<root>/<device>/<date>/).
    ASSERT_EQ(control.Ask(QStringLiteral("preview record 0 1")), "ok");
    QThread::msleep(3000);
    ASSERT_EQ(control.Ask(QStringLiteral("preview record 0 0")), "ok");
    QStringList files;
    for (int waited = 0; waited < 5000 && files.isEmpty(); waited += 200) {
        files = RecordFiles(place.home);
        if (files.isEmpty()) QThread::msleep(200);
    }
    EXPECT_FALSE(files.isEmpty());

    // The same channel on tab 2 shares the stream and its decoder: neither a stream nor a decode is added.
    const QString streams = control.Ask(QStringLiteral("preview streams"));
    const QString decoders = control.Ask(QStringLiteral("preview decoders"));
    ASSERT_NE(decoders, QLatin1String("ok 0"));
    ASSERT_EQ(control.Ask(QStringLiteral("preview tab 1")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("preview drop 0 0 ") + kVehicle), "ok");
    const QString shared = control.AskUntilMatch(QStringLiteral("preview cell 0"), ShowsFixture, 5000);
    EXPECT_TRUE(ShowsFixture(shared)) << shared.toStdString();
    EXPECT_EQ(control.Ask(QStringLiteral("preview streams")), streams);
    EXPECT_EQ(control.Ask(QStringLiteral("preview decoders")), decoders);

    // Close all: every cell of every tab empty, no stream left.
    ASSERT_EQ(control.Ask(QStringLiteral("preview closeall")), "ok");
    EXPECT_EQ(AnswerField(control.Ask(QStringLiteral("preview cell 0")), QStringLiteral("mode")), "-1");
    ASSERT_EQ(control.Ask(QStringLiteral("preview tab 0")), "ok");
    EXPECT_EQ(AnswerField(control.Ask(QStringLiteral("preview cell 4")), QStringLiteral("mode")), "-1");
    EXPECT_EQ(control.AskUntil(QStringLiteral("preview streams"), QStringLiteral("ok 0"), 5000), "ok 0");
    EXPECT_EQ(control.Ask(QStringLiteral("preview decoders")), "ok 0");
    EXPECT_EQ(control.Ask(QStringLiteral("missing")), "ok texts= images=");
    control.Ask(QStringLiteral("quit"));
}
