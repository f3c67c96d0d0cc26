// The device fence list end to end: the real platsim with its demo fences, the real tarnvik logged in as demo.
// The list opens as the top bar opens it and lists the demo's fences; a fence added through the list's add
// entry on a demo area is stored by platsim, and the list, downloaded again, lists it.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "E2ESupport.h"

using namespace e2e;

namespace {

int Rows(const QString& answer) {
    const auto m = QRegularExpression(QStringLiteral("\\brows=(\\d+)")).match(answer);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList ListedRows(const QString& answer) {
    const qsizetype at = answer.indexOf(QLatin1String(" list="));
    return at < 0 ? QStringList() : answer.mid(at + 6).split(u'|', Qt::SkipEmptyParts);
}

}  // namespace

TEST(FenceE2E, FenceAddedOnADemoAreaIsStoredAndListed) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    // The fleet is known once the map shows it.
    ASSERT_TRUE(WaitForFleetOnMap(control));
    ASSERT_EQ(control.Ask(QStringLiteral("fence list")), "ok");
    const QString before = control.AskUntilMatch(
        QStringLiteral("fence rows"), [](const QString& a) { return Rows(a) >= 2; }, 30000);
    ASSERT_EQ(Rows(before), 2) << before.toStdString();

    const QString add = control.Ask(QStringLiteral("fence add"));
    ASSERT_TRUE(add.startsWith(QLatin1String("ok "))) << add.toStdString();
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_DEV_FENCE_INFO")));
    // The dialog proposes a demo area; OK sends the fence with the chosen vehicle's main device.
    const QString areaAnswer = control.Ask(QStringLiteral("widget IDD_DLG_DEV_FENCE_INFO 1487"));
    const qsizetype textAt = areaAnswer.indexOf(QLatin1String(" text="));
    ASSERT_GE(textAt, 0) << areaAnswer.toStdString();
    const QString area = areaAnswer.mid(textAt + 6);
    ASSERT_FALSE(area.isEmpty()) << areaAnswer.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_DEV_FENCE_INFO 1")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_MSGTIP"), 30000));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_MSGTIP 1")), "ok");

    // Downloaded again from platsim: the new fence is a third row.
    const QString after = control.AskUntilMatch(
        QStringLiteral("fence rows"), [](const QString& a) { return Rows(a) == 3; }, 30000);
    ASSERT_EQ(Rows(after), 3) << after.toStdString();
    const QStringList rows = ListedRows(after);
    ASSERT_EQ(rows.size(), 3) << after.toStdString();
    for (const QString& row : ListedRows(before)) EXPECT_TRUE(rows.contains(row)) << row.toStdString();
    int onArea = 0;
    for (const QString& row : rows) onArea += row.endsWith(u':' + area) ? 1 : 0;
    EXPECT_GE(onArea, 1) << after.toStdString() << " area " << area.toStdString();
    EXPECT_TRUE(control.Ask(QStringLiteral("tips")).contains(QLatin1String("Operation succeeded.")));
}
