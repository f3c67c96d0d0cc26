// The record search's conditions end to end: the real platsim with its demo record service, the real tarnvik
// logged in as demo. A demo vehicle's device is searched for today on the record search page; the found files
// reach the results pane and the condition pane returns to idle.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "E2ESupport.h"

using namespace e2e;

namespace {

int Field(const QString& answer, const QString& name) {
    const QRegularExpression re(QStringLiteral("\\b%1=(-?\\d+)").arg(name));
    const auto m = re.match(answer);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

TEST(RecSearchE2E, TodaysSearchOfADemoDeviceFindsFiles) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    ASSERT_TRUE(WaitForFleetOnMap(control));
    const QString search = control.Ask(QStringLiteral("recsearch search"));
    ASSERT_TRUE(search.startsWith(QLatin1String("ok "))) << search.toStdString();

    const QString done = control.AskUntilMatch(
        QStringLiteral("recsearch state"), [](const QString& a) { return Field(a, "searching") == 0; }, 60000);
    EXPECT_EQ(Field(done, "searching"), 0) << done.toStdString();
    EXPECT_GT(Field(done, "files"), 0) << done.toStdString();
    EXPECT_EQ(Field(done, "vehicle"), search.mid(3).toInt()) << done.toStdString();
}
