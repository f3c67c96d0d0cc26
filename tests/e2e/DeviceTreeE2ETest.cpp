// The device tree's road end to end: the real platsim with its demo fleet, the real tarnvik logged in as demo,
// the tree read through the test-control socket. Under test control the status channel polls every second, so
// a device platsim brings online shows in the tree within a few seconds.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

struct TreeItem {
    int depth = 0;
    int image = 0;
    int check = 0;
    QString text;
};

std::vector<TreeItem> ParseTree(const QString& answer) {
    std::vector<TreeItem> items;
    if (!answer.startsWith(QStringLiteral("ok "))) return items;
    for (const QString& entry : answer.mid(3).split(u'|')) {
        const QStringList parts = entry.split(u',');
        if (parts.size() < 4) continue;
        items.push_back({parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts.mid(3).join(u',')});
    }
    return items;
}

bool IsOfflineImage(int image) {
    return image >= 15 && (image - 15) % 10 == 1;
}

// The vehicle's place among the vehicles of its level, and whether every vehicle above it is online.
struct Place {
    const TreeItem* item = nullptr;
    bool onlineAbove = true;
    bool offlineBelowOnly = true;
};

Place Find(const std::vector<TreeItem>& items, const QString& name) {
    Place place;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].text != name) continue;
        place.item = &items[i];
        for (size_t j = i; j-- > 0 && items[j].depth >= items[i].depth;) {
            if (items[j].depth == items[i].depth && items[j].image >= 15 && IsOfflineImage(items[j].image))
                place.onlineAbove = false;
        }
        return place;
    }
    return place;
}

}  // namespace

TEST(DeviceTreeE2E, TheTreeShowsThePlatformsFleetAndAVehicleComingOnlineMovesUpCheckedAndTakesAnOilCut) {
    // What the demo fleet holds: vehicles, the online ones, and the device of a vehicle that starts offline.
    QProcess dump;
    dump.start(kBin + QStringLiteral("/platsim"), {QStringLiteral("--print-demo-fleet")});
    ASSERT_TRUE(dump.waitForFinished(10000));
    const QJsonObject fleet = QJsonDocument::fromJson(dump.readAllStandardOutput()).object();
    int total = 0;
    int online = 0;
    const QString vehicle = QStringLiteral("Bus 103");
    QString device;
    for (const QJsonValue& v : fleet.value(QStringLiteral("vehicles")).toArray()) {
        const QJsonArray devices = v.toObject().value(QStringLiteral("devices")).toArray();
        ++total;
        bool any = false;
        for (const QJsonValue& d : devices) any = any || d.toObject().value(QStringLiteral("online")).toBool();
        if (any) ++online;
        if (v.toObject().value(QStringLiteral("idno")).toString() == vehicle)
            device = devices.first().toObject().value(QStringLiteral("idno")).toString();
    }
    ASSERT_FALSE(device.isEmpty());

    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    // The fleet with its counts: the root counts every vehicle of the demo fleet.
    const QString counts = QStringLiteral("(%1/%2)").arg(online).arg(total);
    const QString first = control.AskUntilMatch(QStringLiteral("tree"), [&](const QString& answer) {
        const auto items = ParseTree(answer);
        return !items.empty() && items.front().text.endsWith(counts);
    });
    std::vector<TreeItem> items = ParseTree(first);
    ASSERT_FALSE(items.empty()) << first.toStdString();
    EXPECT_TRUE(items.front().text.endsWith(counts)) << items.front().text.toStdString();
    Place before = Find(items, vehicle);
    ASSERT_NE(before.item, nullptr) << first.toStdString();
    EXPECT_TRUE(IsOfflineImage(before.item->image));
    EXPECT_EQ(before.item->check, 1);
    EXPECT_EQ(control.Ask(QStringLiteral("missing")), "ok texts= images=");

    // platsim brings the vehicle's device online: within a few status polls it moves up among the online
    // vehicles of its company, with an online image, checked into the monitor list.
    platsim.process.write(QStringLiteral("online %1 1\n").arg(device).toUtf8());
    ASSERT_TRUE(platsim.process.waitForBytesWritten(5000));
    const QString after = control.AskUntilMatch(QStringLiteral("tree"), [&](const QString& answer) {
        const auto now = ParseTree(answer);
        const Place p = Find(now, vehicle);
        return p.item != nullptr && !IsOfflineImage(p.item->image);
    });
    items = ParseTree(after);
    const Place moved = Find(items, vehicle);
    ASSERT_NE(moved.item, nullptr);
    EXPECT_FALSE(IsOfflineImage(moved.item->image)) << after.toStdString();
    EXPECT_EQ(moved.item->check, 3);
    EXPECT_TRUE(moved.onlineAbove) << after.toStdString();
    EXPECT_TRUE(items.front().text.endsWith(QStringLiteral("(%1/%2)").arg(online + 1).arg(total)))
        << items.front().text.toStdString();

    // Its menu's oil cut, confirmed with the password "demo", reaches platsim as control value 1 with the
    // password's digest (upper-case hex MD5), never the password.
    EXPECT_TRUE(control.Ask(QStringLiteral("treemenu -1 ") + vehicle).split(u' ').contains(QStringLiteral("32894")));
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand 32894")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_SEND_CTRL_SET")));
    EXPECT_TRUE(control.Ask(QStringLiteral("widget IDD_DLG_SEND_CTRL_SET 1013")).endsWith(QStringLiteral("text=")));
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_SEND_CTRL_SET 1013 demo")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_SEND_CTRL_SET 1")), "ok");
    const QString expected = device + QStringLiteral(",0x00000001,FE01CE2A7FBAC8FAFAED7C982A04E229");
    // platsim answers at once, so the wait is counted in pauses, not in questions.
    QString controls;
    PollUntil(15000, [&] {
        platsim.process.write("controls\n");
        platsim.process.waitForBytesWritten(5000);
        platsim.process.waitForReadyRead(200);
        controls += QString::fromUtf8(platsim.process.readAll());
        return controls.contains(expected);
    });
    EXPECT_TRUE(controls.contains(expected)) << controls.toStdString();

    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(tarnvik.process.exitCode(), 0);
}
