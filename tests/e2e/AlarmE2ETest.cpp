// Alarms end to end: the real platsim pushing its demo alarms (--alarm-rate 2) and the real tarnvik logged in as
// demo. The vehicle-alarm subscription delivers them, the main window's dispatch lists them: rows show the
// vehicle, the alarm text, the time and, for alarms with a position, the place; area alarms get markers on the
// map; a picture alarm's row opens the picture viewer, whose pictures go to the user's cache folder (and what an
// ended run left there goes at the start), and another one's keeps the shown record whole; a type-130 alarm's device
// picture is fetched and shown; a preview linkage opens a cell that closes after its time; a type shielded in the
// shield dialog stops listing. The list is exported through its button while alarms arrive, and the workbook read
// back.

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

TEST(AlarmE2E, PushedAlarmsAreListedWithVehicleTextTimeAndPlace) {
    Home place;
    // The client's shield set is written beside the program: a folder of its own, so no later run inherits it.
    place.program = place.root + QStringLiteral("/program");
    ASSERT_TRUE(MakeProgramFolder(place.program, {QStringLiteral("app.ini")}));
    ASSERT_TRUE(QFile::setPermissions(place.program + QStringLiteral("/app.ini"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // What a run that was killed left among the alarm pictures: a folder whose lock nobody holds any more.
    const QString pictures = place.home + QStringLiteral("/.cache/orvane/AlarmPic/");
    ASSERT_TRUE(QDir().mkpath(pictures + QStringLiteral("gone")));
    for (const char* name : {"gone.lock", "gone/7-1.jpg"}) {
        QFile left(pictures + QLatin1String(name));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure =
        StartDemoLoggedIn(place, platsim, tarnvik, control, {QStringLiteral("--alarm-rate"), QStringLiteral("2")});
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    // Server version 2: vehicle, text, start time, end time, detail, start place, ...
    const QRegularExpression time(QStringLiteral("\\d{2}:\\d{2}:\\d{2}"));
    const QString rows = control.AskUntilMatch(
        QStringLiteral("alarm rows"),
        [&](const QString& a) {
            const QStringList parts = a.split(u'|');
            return a.startsWith(QLatin1String("ok ")) && parts.size() > 3 && !parts[1].isEmpty() &&
                   !parts[2].isEmpty() && time.match(parts[3]).hasMatch();
        },
        30000);
    ASSERT_TRUE(rows.startsWith(QLatin1String("ok "))) << rows.toStdString();
    const QStringList columns = rows.split(u'|');
    ASSERT_GT(columns.size(), 3) << rows.toStdString();
    EXPECT_FALSE(columns[1].isEmpty()) << rows.toStdString();
    EXPECT_FALSE(columns[2].isEmpty()) << rows.toStdString();
    EXPECT_TRUE(time.match(columns[3]).hasMatch()) << rows.toStdString();

    // The alarm list exported through the pane's Export button (the main window's 1014 is also a button of its top
    // bar) while alarms go on arriving, the save dialog answered as the operator answers it: the name typed, then
    // Return. The list holds a few rows and has room: it empties itself at 120 rows, 30 s away at least.
    const QString young = control.AskUntilMatch(
        QStringLiteral("alarm rows"),
        [](const QString& a) {
            const int count = a.section(u' ', 1, 1).toInt();
            return count >= 10 && count <= 60;
        },
        90000);
    ASSERT_GE(young.section(u' ', 1, 1).toInt(), 10) << young.toStdString();
    const auto withoutKey = [](QString row) {  // the export leaves out a row's key and status word, its last cells
        for (int cell = 0; cell < 2; ++cell) row.truncate(row.lastIndexOf(u','));
        return row;
    };
    const auto linesOf = [](const QString& answer) { return answer.section(u' ', 2).split(u'|', Qt::SkipEmptyParts); };
    const QString headings =
        withoutKey(control.Ask(QStringLiteral("headings IDD_DLG_PANE_EVENT 1232")).section(u' ', 2));
    const QString monitorHeadings =
        withoutKey(control.Ask(QStringLiteral("headings IDD_DLG_PANE_EVENT 1042")).section(u' ', 2));
    const QString exportedTo = LanguageFileText(kBin + QStringLiteral("/Language/english"), 35053);
    const QString listChanged = LanguageFileText(kBin + QStringLiteral("/Language/english"), 35056);
    QString shown;
    QString listedAfter;
    QStringList read;
    // A vehicle that joins the monitor list brings that list's tab forward (the first statuses come late on a busy
    // machine): an Export pressed just then exports the monitor list, and the alarm list is exported again.
    for (int exports = 1; exports <= 5 && (read.isEmpty() || read.first() != headings); ++exports) {
        ASSERT_TRUE(read.isEmpty() || read.first() == monitorHeadings) << read.join(u'\n').toStdString();
        if (!read.isEmpty()) std::printf("export %d: the monitor list came forward before the click\n", exports - 1);
        ASSERT_EQ(control.Ask(QStringLiteral("alarm tab alarms")), QStringLiteral("ok"));
        ASSERT_TRUE(
            control.AskUntilContains(QStringLiteral("widget IDD_DLG_PANE_EVENT 1232"), QStringLiteral("visible=1")));
        ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_PANE_EVENT 1014")), QStringLiteral("ok"));
        ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("QFileDialog")));
        const QString workbook = place.root + QStringLiteral("/alarms-%1.xlsx").arg(exports);
        ASSERT_EQ(control.Ask(QStringLiteral("type QFileDialog fileNameEdit ") + workbook), QStringLiteral("ok"));
        shown = control.Ask(QStringLiteral("rows IDD_DLG_PANE_EVENT 1232"));
        // The tips are every tip shown so far: an earlier export's changed list is not this one's.
        const int changedBefore = static_cast<int>(control.Ask(QStringLiteral("tips")).count(listChanged));
        ASSERT_EQ(control.Ask(QStringLiteral("key QFileDialog Return")), QStringLiteral("ok"));
        // The tip names the whole workbook. An end report that replaces a row not read yet stops the export, told as
        // a changed list with nothing written, and the list is exported again.
        const auto told = [&](const QString& a) {
            return a.contains(exportedTo + workbook) || a.count(listChanged) > changedBefore;
        };
        const QString tip = control.AskUntilMatch(QStringLiteral("tips"), told, 30000);
        ASSERT_TRUE(told(tip)) << tip.toStdString();
        ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_MSGTIP")));
        ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_MSGTIP 1")), QStringLiteral("ok"));
        if (!tip.contains(exportedTo + workbook)) {
            ASSERT_FALSE(QFile::exists(workbook)) << workbook.toStdString();
            std::printf("export %d: the list changed while it was read\n", exports);
            read.clear();
            continue;
        }
        listedAfter = control.Ask(QStringLiteral("rows IDD_DLG_PANE_EVENT 1232"));
        read = WorkbookRows(workbook).split(u'|');
    }
    // Read back by a spreadsheet library of its own: the list's headings first, then the rows it showed when the
    // dialog was answered, in the list's order (rows that came on top meanwhile before them); a row an end report
    // replaced meanwhile is not the list's any more, so the rows looked for are those listed before and after.
    ASSERT_FALSE(read.isEmpty()) << "no export of the alarm list was whole";
    ASSERT_EQ(read.first(), headings) << read.join(u'\n').toStdString();
    QStringList expected;
    const QStringList after = linesOf(listedAfter);
    for (const QString& line : linesOf(shown))
        if (after.contains(line)) expected << withoutKey(line);
    ASSERT_FALSE(expected.isEmpty()) << shown.toStdString() << "\n" << listedAfter.toStdString();
    auto next = read.begin() + 1;
    for (const QString& row : expected) {
        next = std::find(next, read.end(), row);
        ASSERT_NE(next, read.end()) << "not in the workbook, or out of the list's order: " << row.toStdString()
                                    << "\nworkbook: " << read.join(u'\n').toStdString();
        ++next;
    }
    std::printf("export: %lld rows read back, the %lld the list showed among them\n",
                static_cast<long long>(read.size() - 1), static_cast<long long>(expected.size()));

    // An alarm with a position shows its place; the area alarms' markers are on the map.
    const QString placed = control.AskUntilMatch(
        QStringLiteral("alarm placed"), [](const QString& a) { return a.startsWith(QLatin1String("ok ")); }, 40000);
    EXPECT_TRUE(placed.startsWith(QLatin1String("ok "))) << placed.toStdString();
    const QString marked = control.AskUntilMatch(
        QStringLiteral("alarm rows"),
        [](const QString& a) {
            return a.startsWith(QLatin1String("ok ")) && a.section(u' ', 2, 2).section(u'|', 0, 0).toInt() > 0;
        },
        40000);
    EXPECT_GT(marked.section(u' ', 2, 2).section(u'|', 0, 0).toInt(), 0) << marked.toStdString();
    const QString onMap = control.AskUntilMatch(
        QStringLiteral("alarm markers"), [](const QString& a) { return a.section(u' ', 2, 2).toInt() > 0; }, 20000);
    EXPECT_GT(onMap.section(u' ', 2, 2).toInt(), 0) << onMap.toStdString();

    // A type-38 row's double-click shows the first of its two pictures, fetched from platsim's web server: the
    // picture itself, not the server's answer to a path it does not serve.
    const QString opened = control.AskUntilMatch(
        QStringLiteral("alarm press alarms double type=38"),
        [&](const QString& a) {
            if (a == QLatin1String("ok")) return true;
            control.Ask(QStringLiteral("alarm tab alarms"));  // other lists come forward as rows arrive
            return false;
        },
        40000);
    ASSERT_EQ(opened, QStringLiteral("ok"));
    EXPECT_EQ(control.AskUntil(QStringLiteral("alarm viewerstate"), QStringLiteral("ok 1/2 0 1 1 1"), 20000),
              QStringLiteral("ok 1/2 0 1 1 1"));
    // A type-38 row double-clicked while the viewer shows: the shown record stays whole (its pictures are fetched
    // again when next shown), and Next steps to its second picture.
    ASSERT_EQ(control.Ask(QStringLiteral("alarm press alarms double type=38")), QStringLiteral("ok"));
    EXPECT_EQ(control.AskUntil(QStringLiteral("alarm viewerstate"), QStringLiteral("ok 1/2 0 0 1 0"), 20000),
              QStringLiteral("ok 1/2 0 0 1 0"));
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_ALARM_PIC 1")), QStringLiteral("ok"));
    EXPECT_EQ(control.AskUntil(QStringLiteral("alarm viewerstate"), QStringLiteral("ok 2/2 0 1 1 1"), 20000),
              QStringLiteral("ok 2/2 0 1 1 1"));
    // The record's folder and its lock in the cache folder, the killed run's gone; nothing in the runtime folder.
    PollUntil(10000, [&] { return !QDir(pictures).exists(QStringLiteral("gone.lock")); });
    EXPECT_FALSE(QDir(pictures).exists(QStringLiteral("gone")));
    EXPECT_EQ(QDir(pictures).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_EQ(QDir(pictures).entryList({QStringLiteral("*.lock")}, QDir::Files).size(), 1);
    EXPECT_FALSE(QDir(place.home + QStringLiteral("/run/orvane/AlarmPic")).exists());

    // A type-130 alarm's picture is fetched from the device (platsim's record service) and shown in the viewer.
    const QString autoPicture = control.AskUntilMatch(
        QStringLiteral("alarm autopicture"), [](const QString& a) { return a.startsWith(QLatin1String("ok ")); },
        40000);
    ASSERT_TRUE(autoPicture.startsWith(QLatin1String("ok "))) << autoPicture.toStdString();
    EXPECT_NE(autoPicture, QStringLiteral("ok 0x0"));

    // A preview linkage of type 20 opens channel 1 in a cell with the alarm colours that closes after 4 s.
    ASSERT_EQ(control.Ask(QStringLiteral("alarm linkage 20 4")), QStringLiteral("ok"));
    const QString linked = control.AskUntilMatch(
        QStringLiteral("alarm cells"), [](const QString& a) { return a.section(u' ', 1, 1).toInt() > 0; }, 40000);
    ASSERT_GT(linked.section(u' ', 1, 1).toInt(), 0) << linked.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("alarm linkage 20 0")), QStringLiteral("ok"));  // no further openings
    const QString closed = control.AskUntilMatch(
        QStringLiteral("alarm cells"), [](const QString& a) { return a.section(u' ', 1, 1).toInt() == 0; }, 20000);
    EXPECT_EQ(closed.section(u' ', 1, 1).toInt(), 0) << closed.toStdString();

    // Shielding type 2 (and its end, 52) in the shield dialog: platsim accepts, the next ones are not listed.
    ASSERT_EQ(control.Ask(QStringLiteral("alarm shieldbutton")), QStringLiteral("ok"));
    ASSERT_EQ(control.AskUntil(QStringLiteral("alarm shieldtick 62035"), QStringLiteral("ok"), 10000),
              QStringLiteral("ok"));
    // The server's acceptance is confirmed by a message tip; the dialog ends once it is answered (other tips,
    // such as a failed picture download, are answered on the way).
    QString shieldState;
    PollUntil(18000, [&] {
        shieldState = control.Ask(QStringLiteral("alarm shielded 2"));
        if (shieldState == QLatin1String("ok 0 1")) return true;
        if (control.Ask(QStringLiteral("windows")).contains(QLatin1String("IDD_DLG_MSGTIP")))
            control.Ask(QStringLiteral("clicklater IDD_DLG_MSGTIP 1"));
        return false;
    });
    ASSERT_EQ(shieldState, QStringLiteral("ok 0 1"));
    const QString atShield = control.Ask(QStringLiteral("alarm newest 2"));
    const long long shieldedBefore = control.Ask(QStringLiteral("alarm counts")).section(u' ', 3, 3).toLongLong();
    const QString counts = control.AskUntilMatch(
        QStringLiteral("alarm counts"),
        [&](const QString& a) { return a.section(u' ', 3, 3).toLongLong() > shieldedBefore; }, 60000);
    EXPECT_GT(counts.section(u' ', 3, 3).toLongLong(), shieldedBefore) << counts.toStdString();
    const QString afterShield = control.Ask(QStringLiteral("alarm newest 2"));
    EXPECT_LE(afterShield.section(u' ', 1, 1).toInt(), atShield.section(u' ', 2, 2).toInt())
        << atShield.toStdString() << " / " << afterShield.toStdString();
    // Every record the dispatch received is counted once.
    const QStringList c = counts.split(u' ');
    ASSERT_EQ(c.size(), 6) << counts.toStdString();
    EXPECT_EQ(c[1].toLongLong(), c[2].toLongLong() + c[3].toLongLong() + c[4].toLongLong() + c[5].toLongLong());
}
