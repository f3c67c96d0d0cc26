// Channel polling groups end to end: the real platsim with its demo fleet, the real tarnvik logged in as demo.
// A group of two channels dropped on a cell polls there, titled with text 16119 and "group - vehicle - channel".

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

const QString kVehicle = QStringLiteral("Bus 101");

}  // namespace

TEST(ChannelGroupE2E, ADroppedGroupPollsInTheCell) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failed = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    ASSERT_TRUE(control
                    .AskUntilMatch(QStringLiteral("treemenu 0 ") + kVehicle,
                                   [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); })
                    .startsWith(QStringLiteral("ok ")));

    ASSERT_EQ(control.Ask(QStringLiteral("preview page 0")), "ok");
    // Both channels online once the vehicle's status arrived.
    ASSERT_EQ(control.AskUntil(QStringLiteral("preview group Patrol 0,1 ") + kVehicle, QStringLiteral("ok 2 2")),
              "ok 2 2");
    ASSERT_EQ(control.Ask(QStringLiteral("preview dropgroup 2 Patrol")), "ok");
    const auto polling = [](const QString& a) {
        return a.startsWith(QStringLiteral("ok Polling: Patrol - ") + kVehicle + QStringLiteral(" - "));
    };
    const QString title = control.AskUntilMatch(QStringLiteral("preview title 2"), polling, 5000);
    EXPECT_TRUE(polling(title)) << title.toStdString();
    EXPECT_EQ(control.Ask(QStringLiteral("preview cell 2")).section(u' ', 1, 1), "mode=1") << "the cell polls";
}
