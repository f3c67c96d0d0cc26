// The event pane's system-event and monitor lists: what the operator reads in them and in the counter strip.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

#include "FleetTestSupport.h"
#include "ShellTestSupport.h"
#include "ViewRows.h"
#include "services/EventPool.h"
#include "alarm/SystemEventView.h"
#include "alarm/monitor/DlgPaneEvenRun.h"
#include "alarm/monitor/MonitorListView.h"
#include "common/ShellMessages.h"
#include "controls/GlobalFont.h"
#include "controls/OleDropTargetEx.h"
#include "controls/StatusListRules.h"
#include "controls/XListCtrl.h"
#include "frame/KestovaDlg.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/RegisteredNames.h"
#include "platform/ui/Window.h"
#include "services/DragPayloads.h"

using shelltest::English;

namespace {

// The texts in the order a list sorted by their column shows them.
QStringList SortedAsTheListSorts(QStringList texts, bool ascending) {
    std::stable_sort(texts.begin(), texts.end(), [ascending](const QString& a, const QString& b) {
        return (ascending ? controls::CompareStatusCells(a, b) : controls::CompareStatusCells(b, a)) < 0;
    });
    return texts;
}

class PaneEventListsTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        fleettest::FleetTest::SetUp();
        fleettest::LoadFleet(fleettest::SmallFleet(), 1);
        pane = new CDlgPaneEvent(nullptr);
        pane->resize(900, 240);
        SendMessage(platform::ui::HwndOf(pane), WM_EVENTPANE_START, 0, 0);
    }
    void TearDown() override {
        delete pane;
        fleettest::FleetTest::TearDown();
    }
    static int VehicleId(const char* idno) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno);
        return vehicle ? vehicle->GetId() : 0;
    }
    // The pane shown with the system-event list's tab current; the list.
    CXListCtrl* ShowEventList() const {
        pane->show();
        pane->Tabs()->setCurrentIndex(pane->TabIndex(CDlgPaneEvent::kTabEvents));
        return pane->EventListCtrl();
    }
    // The system-event list's texts, top to bottom.
    QStringList EventTexts() const {
        QStringList shown;
        for (int row = 0; row < pane->EventListCtrl()->GetItemCount(); ++row)
            shown << pane->EventListCtrl()->GetItemText(row, 1);
        return shown;
    }

    CDlgPaneEvent* pane = nullptr;
};

TEST(SystemEventTextTest, SendResultsAndSnapshotStatesGiveTheirLines) {
    shelltest::PrepareEnvironment();
    const struct {
        int result, kind;
        QString text;
        int flag;
    } sends[] = {{0, 1, "Bus(" + English(16070) + ")" + English(39742), 0},
                 {49, 6, "Bus(" + English(16075) + ")" + English(39743), 1},
                 {7, 9, "Bus()" + English(39741), 1}};
    for (const auto& c : sends) {
        const SystemEventText line = SendResultEventText(c.result, c.kind, QStringLiteral("Bus"));
        EXPECT_EQ(line.text, c.text) << c.result;
        EXPECT_EQ(line.nFlag, c.flag) << c.result;
    }
    const struct {
        int state;
        uint32_t textId;
        int flag;
    } shots[] = {{1, 24009, 1}, {2, 24008, 0}, {3, 24010, 0}, {0, 24008, 0}};
    for (const auto& c : shots) {
        const SystemEventText line = SnapshotEventText(c.state, QStringLiteral("Bus"), QStringLiteral("CH1"));
        EXPECT_EQ(line.text, "(Bus,CH1)" + English(static_cast<int>(c.textId))) << c.state;
        EXPECT_EQ(line.nFlag, c.flag) << c.state;
    }
}

TEST_F(PaneEventListsTest, TheEventListShowsNewestFirstAndTheHundredAndTwentyFirstLineEmptiesIt) {
    CXListCtrl* list = pane->EventListCtrl();
    pane->AddSystemEvent(MakeSystemEvent(kEventCommand, QStringLiteral("first"), 0));
    pane->AddSystemEvent(MakeSystemEvent(kEventCommand, QStringLiteral("second"), 1));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("second"));
    EXPECT_EQ(list->GetItemStatus(0), 3);  // a warning line
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("first"));
    EXPECT_NE(list->GetItemStatus(1), 3);
    EXPECT_EQ(list->GetItemText(0, 0).size(), 19);  // "YYYY-MM-DD hh:mm:ss"

    for (int i = 2; i < 120; ++i) pane->AddSystemEvent(MakeSystemEvent(kEventCommand, QString::number(i), 0));
    EXPECT_EQ(list->GetItemCount(), 120);
    pane->AddSystemEvent(MakeSystemEvent(kEventCommand, QStringLiteral("last"), 0));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("last"));
}

// The pane's lists do not sort by their headings: a click on the event list's text heading shows no arrow and leaves
// the lines newest first, so a new event's place stays on top.
TEST_F(PaneEventListsTest, AHeadingClickLeavesTheEventListNewestFirst) {
    CXListCtrl* list = ShowEventList();
    for (const char* text : {"delta", "papa", "alpha"})
        pane->AddSystemEvent(MakeSystemEvent(kEventCommand, QLatin1String(text), 0));
    shelltest::ClickHeading(list, 1);
    EXPECT_EQ(list->m_ctlHeader->m_nSortColumn, -1);
    pane->AddSystemEvent(MakeSystemEvent(kEventCommand, QStringLiteral("kilo"), 0));
    EXPECT_EQ(EventTexts(), QStringList({"kilo", "alpha", "papa", "delta"}));
}

TEST_F(PaneEventListsTest, SendResultsOfKnownVehiclesBecomeLinesAndUnknownOnesAreDropped) {
    const HWND hwnd = platform::ui::HwndOf(pane);
    SendMessage(hwnd, CDlgPaneEvent::WM_SEND_RESULT_EVENT,
                reinterpret_cast<WPARAM>(new SendResultNotice{0, VehicleId("BUS-101"), 2}), 0);
    SendMessage(hwnd, CDlgPaneEvent::WM_SEND_RESULT_EVENT, reinterpret_cast<WPARAM>(new SendResultNotice{0, 999, 2}),
                0);
    CXListCtrl* list = pane->EventListCtrl();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 1), "Bus 101(" + English(16071) + ")" + English(39742));
}

TEST_F(PaneEventListsTest, MonitorRowsFollowTheListWithTheirStateWordAndTheTabComesForward) {
    pane->Tabs()->setCurrentIndex(pane->TabIndex(CDlgPaneEvent::kTabEvents));
    const auto bus = g_VehicleBaseMgr.FindVehicleById(VehicleId("BUS-101"));
    const auto depot = g_VehicleBaseMgr.FindVehicleById(VehicleId("DVS-7"));
    ASSERT_TRUE(bus && depot);
    pane->AddMonitorVehicle(*bus, 1, 1, 1);
    pane->AddMonitorVehicle(*depot, 1, 1, 1);
    pane->AddMonitorVehicle(*bus, 1, 1, 1);  // listed already
    EXPECT_EQ(pane->Tabs()->currentIndex(), pane->TabIndex(CDlgPaneEvent::kTabMonitor));
    CXListCtrl* list = pane->MonitorListCtrl();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), depot->GetDisplayName());
    EXPECT_EQ(list->GetItemText(1, 0), bus->GetDisplayName());
    EXPECT_EQ(list->GetItemId(1), bus->GetId());
    // Each line shows its row's state word (its colour) and the online state of its vehicle.
    for (int i = 0; i < 2; ++i) {
        const MonitorRow& row = pane->Monitor().Row(i);
        EXPECT_EQ(list->GetItemText(i, CMonitorListView::kStatusColumn), CMonitorList::StateWord(row.state));
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(row.vehicleId);
        EXPECT_TRUE(list->GetItemText(i, 5).startsWith("(" + English(vehicle->IsOnline() ? 20012 : 19994) + ")"));
    }
    EXPECT_EQ(pane->Monitor().Counts().total, 2);

    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(pane->MonitorView()->SelectedVehicleId(), bus->GetId());
    pane->RemoveMonitorVehicle(*depot);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), bus->GetDisplayName());
}

TEST_F(PaneEventListsTest, TheMonitorLinesCheckBoxesAndCommandsTrackAndUntrackTheirVehicles) {
    const auto bus = g_VehicleBaseMgr.FindVehicleById(VehicleId("BUS-101"));
    const auto depot = g_VehicleBaseMgr.FindVehicleById(VehicleId("DVS-7"));
    ASSERT_TRUE(bus && depot);
    pane->show();
    pane->AddMonitorVehicle(*bus, 1, 1, 1);
    pane->AddMonitorVehicle(*depot, 1, 1, 1);
    CXListCtrl* list = pane->MonitorListCtrl();
    const CMonitorList& rows = pane->Monitor();
    const auto line = [&](int vehicleId) {
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemId(i) == vehicleId) return i;
        return -1;
    };
    const auto tracked = [&](int vehicleId) { return rows.Row(rows.FindRow(vehicleId)).tracked; };
    const auto at = [&](int vehicleId, int column) {
        const int i = line(vehicleId);
        return QPoint(list->columnViewportPosition(column) + 8, list->rowViewportPosition(i) + list->rowHeight(i) / 2);
    };
    // New lines are tracked and show it.
    EXPECT_TRUE(tracked(bus->GetId()));
    EXPECT_TRUE(list->GetCheck(line(bus->GetId())));

    // The operator's box: cleared, the vehicle leaves the map; ticked, it is tracked again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at(bus->GetId(), 0));
    EXPECT_FALSE(tracked(bus->GetId()));
    EXPECT_FALSE(list->GetCheck(line(bus->GetId())));
    EXPECT_TRUE(tracked(depot->GetId()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at(bus->GetId(), 0));
    EXPECT_TRUE(tracked(bus->GetId()));
    EXPECT_TRUE(list->GetCheck(line(bus->GetId())));

    // The commands act on the selected line.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at(depot->GetId(), 1));
    pane->OnMonitorCommand(CMonitorListView::kCmdUntrack);
    EXPECT_FALSE(tracked(depot->GetId()));
    EXPECT_FALSE(list->GetCheck(line(depot->GetId())));
    pane->OnMonitorCommand(CMonitorListView::kCmdTrack);
    EXPECT_TRUE(tracked(depot->GetId()));
    EXPECT_TRUE(list->GetCheck(line(depot->GetId())));
    pane->OnMonitorCommand(CMonitorListView::kCmdRemove);
    EXPECT_EQ(rows.FindRow(depot->GetId()), -1);
    EXPECT_EQ(line(depot->GetId()), -1);
    pane->OnMonitorCommand(CMonitorListView::kCmdClear);
    EXPECT_EQ(rows.GetRowCount(), 0);
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(PaneEventListsTest, DeviceTreeDropsAddTheirVehiclesToTheMonitorList) {
    const auto drop = [this](UINT format, QByteArray bytes, UINT message) {
        QMimeData mime;
        mime.setData(platform::ui::ClipboardFormatMime(format), bytes);
        COleDataObject data(&mime);
        COleDropInfo info;
        info.m_pDataObject = &data;
        return SendMessage(platform::ui::HwndOf(pane), message, reinterpret_cast<WPARAM>(&info), 0);
    };
    const auto bytesOf = [](const auto& array) {
        return QByteArray(reinterpret_cast<const char*>(array.data()), static_cast<qsizetype>(array.size()));
    };
    const QByteArray channel = bytesOf(shell::MakeDevChnDrag({VehicleId("DVS-7"), 0}));
    const QByteArray group = bytesOf(shell::MakeDevNodeDrag({shell::kDragNodeGroup, 2}));
    const QByteArray root = bytesOf(shell::MakeDevNodeDrag({shell::kDragNodeRoot, 0}));
    const UINT chnFormat = shell::GetDevChnDragFormat();
    const UINT nodeFormat = shell::GetDevNodeDragFormat();
    pane->Tabs()->setCurrentIndex(pane->TabIndex(CDlgPaneEvent::kTabEvents));

    // On another tab a drop is not taken; other data is refused even over the pane.
    EXPECT_EQ(drop(chnFormat, channel, WM_DROPEX_DROP), FALSE);
    EXPECT_EQ(drop(shell::GetChnGroupDragFormat(), QByteArray(32, 'x'), WM_DROPEX_DRAGOVER), DROPEFFECT_NONE);
    EXPECT_EQ(pane->Tabs()->currentIndex(), pane->TabIndex(CDlgPaneEvent::kTabEvents));
    // Dragged over the pane, the monitor tab comes forward and takes it.
    EXPECT_EQ(drop(chnFormat, channel, WM_DROPEX_DRAGOVER), DROPEFFECT_COPY);
    EXPECT_EQ(pane->Tabs()->currentIndex(), pane->TabIndex(CDlgPaneEvent::kTabMonitor));
    EXPECT_EQ(drop(chnFormat, channel, WM_DROPEX_DROP), TRUE);
    EXPECT_TRUE(pane->Monitor().HasVehicle(VehicleId("DVS-7")));
    EXPECT_EQ(pane->Monitor().GetRowCount(), 1);
    // A company brings its vehicles, the root every vehicle of the types the list shows.
    EXPECT_EQ(drop(nodeFormat, group, WM_DROPEX_DROP), TRUE);
    EXPECT_TRUE(pane->Monitor().HasVehicle(VehicleId("BUS-101")));
    EXPECT_EQ(pane->Monitor().GetRowCount(), 2);
    pane->Monitor().ClearMonitorList();
    EXPECT_EQ(drop(nodeFormat, root, WM_DROPEX_DROP), TRUE);
    EXPECT_TRUE(pane->Monitor().HasVehicle(VehicleId("BUS-101")));
    EXPECT_TRUE(pane->Monitor().HasVehicle(VehicleId("DVS-7")));
}

TEST_F(PaneEventListsTest, TheRunningVehiclesWindowListsTheLinesOfItsKind) {
    const auto bus = g_VehicleBaseMgr.FindVehicleById(VehicleId("BUS-101"));
    const auto depot = g_VehicleBaseMgr.FindVehicleById(VehicleId("DVS-7"));
    ASSERT_TRUE(bus && depot);
    pane->AddMonitorVehicle(*bus, 1, 1, 1);
    pane->AddMonitorVehicle(*depot, 1, 1, 1);
    int online = 0;
    for (int i = 0; i < 2; ++i) online += pane->Monitor().Row(i).state != 1 ? 1 : 0;
    pane->ShowRunningVehicles(1);
    CDlgPaneEvenRun* window = pane->RunningWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->List()->GetItemCount(), online);
    EXPECT_EQ(window->windowTitle(), English(19999) + ":" + QString::number(online));
    pane->ShowRunningVehicles(4);  // monitor lines are never confirmed alarms
    EXPECT_EQ(pane->RunningWindow(), window);
    EXPECT_EQ(window->List()->GetItemCount(), 0);
    EXPECT_EQ(window->windowTitle(), English(19996) + ":0");
}

// A monitor list of a whole fleet, every vehicle online.
class RunningVehiclesOfAFleetTest : public fleettest::FleetTest {
protected:
    static constexpr int kVehicles = 1000;
    void SetUp() override {
        fleettest::FleetTest::SetUp();
        platsim::CFleet fleet = platsim::CFleet::Generated(kVehicles, 2);
        for (platsim::Vehicle& vehicle : fleet.vehicles)
            for (platsim::Device& device : vehicle.devices) device.online = true;
        fleettest::LoadFleet(fleet, 2);
        pane = new CDlgPaneEvent(nullptr);
        pane->resize(900, 240);
        SendMessage(platform::ui::HwndOf(pane), WM_EVENTPANE_START, 0, 0);
        pane->Monitor().AddAllMonitorVehicles();
        // The fleet's rows come in slices, their states and counts after them.
        ASSERT_TRUE(fleettest::WaitFor(
            [this] { return !pane->Monitor().IsChanging() && !pane->Monitor().IsRecountDue(); }, 60000));
    }
    void TearDown() override {
        delete pane;
        fleettest::FleetTest::TearDown();
    }
    // The running-vehicles button of a kind (1004 online, 1005 alarm, 1006 offline, 1007 confirmed alarm).
    void Press(int id) const { qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(pane, id))->click(); }

    CDlgPaneEvent* pane = nullptr;
};

// The window of the online vehicles takes the lines as they were when it was asked for, though the monitor list
// empties while its rows are made (in many slices here), and its list is told of them a slice at a time; asked for
// another kind meanwhile, it holds that kind's rows alone.
TEST_F(RunningVehiclesOfAFleetTest, TheWindowKeepsTheLinesAsTheyWereWhenAskedFor) {
    const fleettest::ShortSlices shortSlices;
    std::vector<int> lines;
    for (int line = 0; line < pane->Monitor().GetRowCount(); ++line)
        if (CMonitorListView::RunningKindHolds(1, pane->Monitor().Row(line).state)) lines.push_back(line);
    const int online = static_cast<int>(lines.size());
    ASSERT_GT(online, kVehicles / 2);
    const auto lineTexts = [this](int line) {
        QStringList texts;
        for (int c = 0; c < CMonitorListView::kTextColumns; ++c) texts << pane->MonitorListCtrl()->GetItemText(line, c);
        return texts;
    };
    const QStringList first = lineTexts(lines.front());
    const QStringList last = lineTexts(lines.back());

    Press(1004);
    CDlgPaneEvenRun* window = pane->RunningWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsFilling());
    Press(1007);  // monitor rows are never confirmed alarms
    EXPECT_EQ(window->windowTitle(), English(19996) + ":0");
    ASSERT_TRUE(fleettest::WaitFor([window] { return !window->IsFilling(); }));
    EXPECT_EQ(window->List()->GetItemCount(), 0);

    {
        const testsupport::RowNotices notices(window->List()->model());
        Press(1004);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), English(19999) + ":" + QString::number(online));
        pane->Monitor().ClearMonitorList();
        ASSERT_TRUE(fleettest::WaitFor([window] { return !window->IsFilling(); }));
        EXPECT_LT(notices.Count(), online / 10);
    }
    ASSERT_EQ(window->List()->GetItemCount(), online);
    const auto rowTexts = [window](int row) {
        QStringList texts;
        for (int c = 0; c < CMonitorListView::kTextColumns; ++c) texts << window->List()->GetItemText(row, c);
        return texts;
    };
    EXPECT_EQ(rowTexts(0), first);
    EXPECT_EQ(rowTexts(online - 1), last);
}

// Headings clicked while the window fills are kept, and move neither the arrow nor the lines meanwhile: once every line
// is in, all of them come in the order of the arrow the clicks left, not only those that were in at the click. A
// click then sorts at once; shown again, the window fills in the monitor list's order under no arrow.
TEST_F(RunningVehiclesOfAFleetTest, HeadingsClickedWhileTheWindowFillsSortEveryLineOnceTheyAreIn) {
    const fleettest::ShortSlices shortSlices;
    QStringList names;  // the online lines' vehicles, in the monitor list's order
    for (int line = 0; line < pane->Monitor().GetRowCount(); ++line)
        if (CMonitorListView::RunningKindHolds(1, pane->Monitor().Row(line).state))
            names << pane->MonitorListCtrl()->GetItemText(line, 0);

    Press(1004);
    CDlgPaneEvenRun* window = pane->RunningWindow();
    ASSERT_NE(window, nullptr);
    CXListCtrl* list = window->List();
    const auto shown = [list] {
        QStringList texts;
        for (int row = 0; row < list->GetItemCount(); ++row) texts << list->GetItemText(row, 0);
        return texts;
    };
    ASSERT_TRUE(window->IsFilling());
    shelltest::ClickHeading(list, 0);
    shelltest::ClickHeading(list, 0);  // the second click turns the kept one round: descending
    ASSERT_TRUE(window->IsFilling());
    EXPECT_EQ(list->m_ctlHeader->m_nSortColumn, -1);
    EXPECT_EQ(shown(), names.mid(0, list->GetItemCount()));
    ASSERT_TRUE(fleettest::WaitFor([window] { return !window->IsFilling(); }));
    EXPECT_EQ(list->m_ctlHeader->m_nSortColumn, 0);
    EXPECT_FALSE(list->m_bSortAscending);
    EXPECT_EQ(shown(), SortedAsTheListSorts(names, false));

    shelltest::ClickHeading(list, 0);
    EXPECT_TRUE(list->m_bSortAscending);
    EXPECT_EQ(shown(), SortedAsTheListSorts(names, true));

    Press(1004);
    EXPECT_EQ(list->m_ctlHeader->m_nSortColumn, -1);
    ASSERT_TRUE(fleettest::WaitFor([window] { return !window->IsFilling(); }));
    EXPECT_EQ(shown(), names);
}

// The pane as the main window lays it out on a 1920-pixel screen, from a version-2 server (every tab, the alarm
// list's start and end columns).
class PaneEventColumnsTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        fleettest::FleetTest::SetUp();
        fleettest::LoadFleet(fleettest::SmallFleet(), 2);
        pane = new CDlgPaneEvent(nullptr);
        pane->resize(1672, 234);
        SendMessage(platform::ui::HwndOf(pane), WM_EVENTPANE_START, 0, 0);
        pane->show();
    }
    void TearDown() override {
        delete pane;
        g_SvrVersion.Clear();
        fleettest::FleetTest::TearDown();
    }

    // Every shown column holds its heading and its cells' texts (a check box comes before the first); the
    // columns' total width.
    static int ExpectCellsFit(CXListCtrl* list) {
        const QFontMetrics metrics(g_globalFont.GetNormalFont());
        const bool boxes = (list->GetExtendedStyle() & LVS_EX_CHECKBOXES) != 0;
        const int shown = list->GetColumnCount() - 2;  // the key and status columns stay hidden
        int total = 0;
        for (int c = 0; c < shown; ++c) {
            const int width = list->GetColumnWidth(c);
            total += width;
            if (width == 0) continue;  // a column of another variant
            const QString heading = list->horizontalHeader()->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(width, metrics.horizontalAdvance(heading) + 12) << "heading " << heading.toStdString();
            for (int row = 0; row < list->GetItemCount(); ++row) {
                const QString text = list->GetItemText(row, c);
                const int margins = boxes && c == 0 ? 31 : 8;
                EXPECT_GE(width, metrics.horizontalAdvance(text) + margins)
                    << "column " << heading.toStdString() << " cuts " << text.toStdString();
            }
        }
        return total;
    }
    // The columns end at the list's right edge: the last one takes the rest, with or without a vertical scroll
    // bar.
    static void ExpectColumnsFill(CXListCtrl* list, int total) {
        EXPECT_EQ(total, list->viewport()->width());
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    }

    CDlgPaneEvent* pane = nullptr;
};

TEST_F(PaneEventColumnsTest, EveryListFitsItsTypicalLinesAndFillsThePane) {
    // Vehicles on the move: a fix, ACC on, the disk ready, 33 km/h to the south-west.
    model::GpsRecord gps;
    gps.status1 = 1u | 1u << 1 | 1u << 8;
    gps.speedWord = 330;
    gps.headingWord = 225;
    gps.mileage = 1030100;
    gps.longitude = 113971030;
    gps.latitude = 22528485;
    const char* const devices[] = {"D20001", "D20002", "D30001"};
    for (const char* idno : devices) {
        model::VehiStatusRecord status;
        status.SetDevIdno(idno);
        status.SetGps(gps);
        if (const auto device = g_VMgrDevice.FindDeviceByIdno(idno)) device->UpdateStatus(status, false);
        if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(idno)) vehicle->UpdateStatus(status, false);
    }
    pane->AddAllMonitorVehicles();
    for (const char* idno : {"D20001", "D30001"}) {
        for (int16_t type : {2, 11}) {
            model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(type);
            record.SetDevIdno(idno);
            record.SetGps(gps);
            pane->AddEventRecord(record);
        }
        model::VehiAlarmRecord special = model::VehiAlarmRecord::Make(11);
        special.SetDevIdno(idno);
        pane->AddSpecialAlarmRow(special);
    }
    // More lines than the list shows: its vertical scroll bar comes.
    for (int i = 0; i < 30; ++i)
        pane->AddSystemEvent(
            MakeSystemEvent(kEventCommand, QStringLiteral("BUS-101(Front):Local recording started %1").arg(i), 0));

    const struct {
        CDlgPaneEvent::Tab tab;
        CXListCtrl* list;
    } tabs[] = {{CDlgPaneEvent::kTabMonitor, pane->MonitorListCtrl()},
                {CDlgPaneEvent::kTabAlarms, pane->AlarmListCtrl()},
                {CDlgPaneEvent::kTabEvents, pane->EventListCtrl()},
                {CDlgPaneEvent::kTabSpecial, pane->SpecialListCtrl()}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.tab);
        pane->Tabs()->setCurrentIndex(pane->TabIndex(t.tab));
        QCoreApplication::processEvents();
        ASSERT_GT(t.list->GetItemCount(), 0);
        ExpectColumnsFill(t.list, ExpectCellsFit(t.list));
        if (t.tab == CDlgPaneEvent::kTabEvents) {
            EXPECT_TRUE(t.list->verticalScrollBar()->isVisible());
        }
    }

    // The online vehicles' window shows the same lines whole, every column in sight unless the screen is too
    // narrow for them (the test's screen is 800 pixels wide): then the window is as wide as the screen.
    pane->ShowRunningVehicles(1);
    CDlgPaneEvenRun* window = pane->RunningWindow();
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    ASSERT_GT(window->List()->GetItemCount(), 0);
    const int total = ExpectCellsFit(window->List());
    const int screenWidth = window->screen()->availableGeometry().width();
    if (window->width() < screenWidth) {
        ExpectColumnsFill(window->List(), total);
    } else {
        EXPECT_EQ(window->width(), screenWidth);
    }
}

TEST(MonitorCounterCellsTest, CellsKeepTheirPlacesUnlessATextIsWider) {
    shelltest::PrepareEnvironment();
    MonitorCounts counts;
    counts.total = 12;
    counts.perState[0] = 5;  // state 0
    const auto narrow = [](const QString&) { return 20; };
    const auto cells = CMonitorListView::CounterCells(counts, false, QString(), narrow);
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[0].text, English(10025) + ":12");
    EXPECT_EQ(cells[1].text, English(20012) + ":5");
    EXPECT_EQ(cells[0].rect, QRect(QPoint(3, 8), QPoint(52, 23)));
    EXPECT_EQ(cells[6].rect.left(), 373);
    EXPECT_EQ(cells[1].colour, QColor(0, 153, 0));

    // A 60-pixel text in the first 50-pixel cell pushes every later cell 10 pixels on; the IO cell shows only
    // its name.
    const auto wideFirst = [&](const QString& text) { return text == cells[0].text ? 60 : 20; };
    const auto wide = CMonitorListView::CounterCells(counts, true, QStringLiteral("Door"), wideFirst);
    ASSERT_EQ(wide.size(), 8u);
    EXPECT_EQ(wide[0].rect.right(), 62);
    EXPECT_EQ(wide[1].rect.left(), 68);
    EXPECT_EQ(wide[7].text, QStringLiteral("Door"));
    EXPECT_EQ(wide[7].rect.left(), 458);
}

}  // namespace
