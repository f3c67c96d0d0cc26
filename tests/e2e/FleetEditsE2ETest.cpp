// An administrator's edits of the fleet end to end: platsim's demo fleet edited through its control input (a device
// renumbered, moved, added and removed, a vehicle moved to another company, added and removed), the device list's
// change pushed, and the running tarnvik's model, tree, monitor list, map and open vehicle picker read through the
// test control after its reload.

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

// One line to platsim's control input, answered once: an edit is not asked again.
QString EditPlatsim(Child& platsim, const QString& command) {
    platsim.process.write(command.toUtf8() + '\n');
    platsim.process.waitForBytesWritten(5000);
    QString output;
    QString answer;
    PollUntil(15000, [&] {
        platsim.process.waitForReadyRead(100);
        output += QString::fromUtf8(platsim.process.readAll());
        for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(QLatin1String("ok")) || line.startsWith(QLatin1String("error"))) answer = line;
        return !answer.isEmpty();
    });
    return answer;
}

// The tree's items as "<depth>,<text>" (the tree answer's image and check left out).
QStringList TreeTexts(const QString& answer) {
    QStringList items;
    if (!answer.startsWith(QLatin1String("ok "))) return items;
    for (const QString& entry : answer.mid(3).split(u'|')) {
        const QStringList parts = entry.split(u',');
        if (parts.size() >= 4) items << parts[0] + u',' + parts.mid(3).join(u',');
    }
    return items;
}

// The text of the company item above the vehicle's item; empty when the vehicle is not in the tree.
QString CompanyOf(const QStringList& items, const QString& vehicle) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        const int depth = items[i].section(u',', 0, 0).toInt();
        if (items[i].section(u',', 1) != vehicle) continue;
        for (qsizetype j = i; j-- > 0;)
            if (items[j].section(u',', 0, 0).toInt() == depth - 1) return items[j].section(u',', 1);
    }
    return {};
}

}  // namespace

TEST(FleetEditsE2E, EachEditOfTheFleetReachesTheModelAndARemovedVehicleLeavesEveryView) {
    DemoRun run;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;

    const QString renumbered = FirstDeviceOf(QStringLiteral("Truck 03"));
    const QString removedDevice = FirstDeviceOf(QStringLiteral("Van 33"));
    const QString gone = QStringLiteral("Tanker 12");
    ASSERT_FALSE(renumbered.isEmpty());
    ASSERT_FALSE(removedDevice.isEmpty());
    const QString renumberedId =
        AnswerField(control.Ask(QStringLiteral("model device ") + renumbered), QStringLiteral("id"));
    ASSERT_NE(renumberedId, QStringLiteral("-"));

    // The vehicle to be removed is online: in the tree, the monitor list and on the map, and in the open picker.
    const QString goneId = AnswerField(control.Ask(QStringLiteral("model vehicle ") + gone), QStringLiteral("id"));
    ASSERT_NE(goneId, QStringLiteral("-"));
    const QString shown = QStringLiteral("model shown ") + goneId;
    ASSERT_TRUE(control.AskUntilContains(shown, QStringLiteral("tree=1 monitor=1 map=1"), 30000))
        << control.Ask(shown).toStdString();
    // An alarm's double click opens the vehicle picker of a dispatch, which stays open through the reload.
    ASSERT_TRUE(AskPlatsim(run.platsim, QStringLiteral("alarm %1 21").arg(FirstDeviceOf(gone)), QStringLiteral("ok A"))
                    .startsWith(QLatin1String("ok A")));
    const QString newest = control.AskUntilMatch(QStringLiteral("alarm newest 21"),
                                                 [](const QString& a) { return a.section(u' ', 1, 1).toInt() > 0; });
    const QString row = QStringLiteral("id=") + newest.section(u' ', 1, 1);
    PollUntil(15000, [&] {
        control.Ask(QStringLiteral("alarm tab alarms"));
        return control.Ask(QStringLiteral("alarm press alarms double ") + row) == QLatin1String("ok") &&
               control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_DEVLIST"), 3000);
    });
    ASSERT_TRUE(control.AskUntilContains(shown, QStringLiteral("picker=1"))) << control.Ask(shown).toStdString();

    // One edit of each kind, then the push that the device list changed.
    for (const QString& edit :
         {QStringLiteral("renumber %1 %1R").arg(renumbered), QStringLiteral("movedevice D20002 Bus 104"),
          QStringLiteral("movevehicle 2 Truck 01"), QStringLiteral("addvehicle 1 D99001 Van 99"),
          QStringLiteral("adddevice D99002 Coach 61"), QStringLiteral("removedevice ") + removedDevice,
          QStringLiteral("removevehicle ") + gone})
        ASSERT_EQ(EditPlatsim(run.platsim, QStringLiteral("fleet ") + edit), "ok") << edit.toStdString();
    ASSERT_EQ(EditPlatsim(run.platsim, QStringLiteral("devchange")), "ok");

    // The model after the reload: every look-up under the new numbers, none under the old ones.
    const QString added = control.AskUntilMatch(QStringLiteral("model vehicle Van 99"), [](const QString& a) {
        return !a.startsWith(QLatin1String("ok id=-"));
    });
    EXPECT_TRUE(added.endsWith(QLatin1String(" byid=Van 99 group=1 devices=D99001"))) << added.toStdString();
    EXPECT_EQ(control.Ask(QStringLiteral("model device D99001")).section(u' ', 2),
              QStringLiteral("vehicle=Van 99 holder=Van 99 subscribed=1"));
    EXPECT_EQ(control.Ask(QStringLiteral("model device %1R").arg(renumbered)),
              QStringLiteral("ok id=%1 vehicle=Truck 03 holder=Truck 03 subscribed=1").arg(renumberedId));
    EXPECT_EQ(control.Ask(QStringLiteral("model device ") + renumbered),
              QStringLiteral("ok id=- vehicle=- holder=- subscribed=0"));
    EXPECT_TRUE(control.Ask(QStringLiteral("model device D20002"))
                    .endsWith(QLatin1String(" vehicle=Bus 104 holder=Bus 104 subscribed=1")));
    EXPECT_TRUE(control.Ask(QStringLiteral("model vehicle Bus 101")).endsWith(QLatin1String(" devices=D20001")));
    EXPECT_TRUE(control.Ask(QStringLiteral("model vehicle Bus 104")).endsWith(QLatin1String(",D20002")));
    EXPECT_TRUE(control.Ask(QStringLiteral("model device D99002"))
                    .endsWith(QLatin1String(" vehicle=Coach 61 holder=Coach 61 subscribed=1")));
    EXPECT_EQ(control.Ask(QStringLiteral("model device ") + removedDevice),
              QStringLiteral("ok id=- vehicle=- holder=- subscribed=0"));
    EXPECT_TRUE(control.Ask(QStringLiteral("model vehicle Van 33")).endsWith(QLatin1String(" devices=")));
    EXPECT_TRUE(control.Ask(QStringLiteral("model vehicle Truck 01")).contains(QLatin1String(" group=2 ")));
    EXPECT_EQ(control.Ask(QStringLiteral("model vehicle ") + gone), QStringLiteral("ok id=- byid=- group=- devices="));

    // The views: the tree shows the edited fleet once it is whole again, and the removed vehicle is in none of them.
    const auto whole = [](const QString& a) {
        return a.startsWith(QLatin1String("ok ")) && !a.endsWith(QLatin1String("filling"));
    };
    ASSERT_TRUE(whole(control.AskUntilMatch(QStringLiteral("treeitems"), whole)));
    const QStringList tree = TreeTexts(control.Ask(QStringLiteral("tree")));
    EXPECT_TRUE(CompanyOf(tree, QStringLiteral("Truck 01")).startsWith(QLatin1String("City Buses")))
        << tree.join(u'|').toStdString();
    EXPECT_FALSE(CompanyOf(tree, QStringLiteral("Van 99")).isEmpty()) << tree.join(u'|').toStdString();
    EXPECT_TRUE(CompanyOf(tree, gone).isEmpty()) << tree.join(u'|').toStdString();
    const QString left = control.AskUntil(shown, QStringLiteral("ok tree=0 monitor=0 map=0 picker=0"));
    EXPECT_EQ(left, QStringLiteral("ok tree=0 monitor=0 map=0 picker=0"));

    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_DEVLIST 2")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(run.tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(run.tarnvik.process.exitCode(), 0);
}
