/*
 * Supplies the tour with pictures of the event pane's tabs, its running vehicles window and alarm
 * menu, the alarm picture viewer and the talk-back tip. AlarmListTourEntries builds the entries
 * when the tour asks; their open functions look up the pane, main window and devices only when
 * they run, and return null if something they need is absent, which the tour counts as a failure.
 * The entries that show the pane first go through FillWhenEmpty, so its lists have demo rows if
 * the platform sent none.
 */
#include "automation/TourAlarmList.h"

#include <QMenu>
#include <QTabWidget>

#include "alarm/monitor/DlgPaneEvenRun.h"
#include "alarm/picture/DlgAlarmPic.h"
#include "automation/Tour.h"
#include "automation/TourMenus.h"
#include "controls/CommCtrl.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "frame/KestovaDlg.h"
#include "model/AlarmRecord.h"
#include "model/DevBase.h"
#include "model/ModelRecords.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "tips/TalkbackRequestTips.h"

namespace shell {

namespace {

// Null without a main window, and callers also have to expect null from the main window itself.
CDlgPaneEvent* EventPane() {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    return main != nullptr ? main->GetPaneEvent() : nullptr;
}

// A record of a demo device at the demo city, so that rows show real vehicles.
model::VehiAlarmRecord DemoAlarm(const std::string& devIdno, int16_t type, const char* key, const char* pictures) {
    model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(type);
    record.SetDevIdno(devIdno);
    record.SetText(model::alarm::kAlarmKey, model::alarm::kAlarmKeySize, key);
    // The time is packed into 32 bits, with fields starting at bits 0, 6, 10, 15, 20 and 26. It is
    // built unsigned because the top field reaches bit 31: a value of 32 or more there would make
    // the stored number negative. Being fixed, it gives the same time on every run.
    record.SetI32(model::alarm::kAlarmTime,
                  static_cast<int32_t>((26u) | (3u << 6) | (14u << 10) | (9u << 15) | (41u << 20) | (7u << 26)));
    model::GpsRecord gps;
    gps.status1 = 1;
    gps.longitude = 113950000;
    gps.latitude = 22570000;
    record.SetGps(gps);
    record.SetText(model::alarm::kText2, model::alarm::kText2Size, pictures);
    return record;
}

// Until the platform pushed alarms of its own, a few of the demo fleet's kinds fill the lists; the online
// vehicles are watched and a few notices stand in the system events.
void FillWhenEmpty(CDlgPaneEvent* pane) {
    // The three lists are tested separately and each is filled only while empty, so the entries
    // can call this one after another without piling up rows.
    if (pane->Monitor().GetRowCount() == 0) pane->Monitor().AddMonitorByOnlineState(1);
    if (pane->SystemEvents().empty()) {
        const DeviceIdnoArray devices = g_VMgrDevice.GetIdnoArray();
        for (size_t i = 0; i < devices->size() && i < 3; ++i) {
            const auto device = g_VMgrDevice.FindDeviceByIdno((*devices)[i].data());
            const auto vehicle = device ? g_VehicleBaseMgr.FindVehicleByIdno(device->GetVehicleIdno()) : nullptr;
            // With three known devices the calls carry 0, 7 and 0 as result and 1, 2 and 3 as last
            // argument. A device whose vehicle is not found is skipped, but its number is used up.
            if (vehicle) pane->OnSendResult(i == 1 ? 7 : 0, vehicle->GetId(), static_cast<int>(i) + 1);
        }
    }
    // One alarm row of any origin is enough to leave out all demo alarms, the special row at the
    // end included.
    if (pane->Alarms().Rows().Count() > 0) return;
    const DeviceIdnoArray devices = g_VMgrDevice.GetIdnoArray();
    // Needed before the loop, whose modulo would otherwise divide by zero.
    if (devices->empty()) return;
    const int16_t types[] = {2, 38, 11, 17, 4};
    for (size_t i = 0; i < std::size(types); ++i) {
        // The five types go round the devices: with two devices they fall on 0, 1, 0, 1, 0. The
        // keys run from tour0 to tour4, so no two of these records share one.
        const std::string idno((*devices)[i % devices->size()].data());
        pane->AddEventRecord(DemoAlarm(idno, types[i], ("tour" + std::to_string(i)).c_str(), ""));
    }
    const std::string idno(devices->front().data());
    pane->AddSpecialAlarmRow(DemoAlarm(idno, 116, "tour-special", ""));
}

}  // namespace

// For callers outside this file; without an event pane it does nothing.
void FillAlarmListWhenEmpty() {
    if (CDlgPaneEvent* pane = EventPane()) FillWhenEmpty(pane);
}

namespace {

// The picture shows the whole pane with the tab in front. The pane is the program's own, so the
// close function does nothing; leaving it empty would make the tour close and delete the pane.
CTour::Entry TabEntry(const QString& name, CDlgPaneEvent::Tab tab) {
    return {name,
            [tab]() -> QWidget* {
                CDlgPaneEvent* pane = EventPane();
                if (pane == nullptr || pane->TabIndex(tab) < 0 || pane->Tabs() == nullptr) return nullptr;
                FillWhenEmpty(pane);
                pane->Tabs()->setCurrentIndex(pane->TabIndex(tab));
                return pane;
            },
            150, [](QWidget*) {}};
}

}  // namespace

std::vector<CTour::Entry> AlarmListTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    // The tabs this login has (the monitor tab needs the map, the special tab a version-2 server).
    const struct {
        const char* name;
        CDlgPaneEvent::Tab tab;
    } tabs[] = {{"event_pane_monitor", CDlgPaneEvent::kTabMonitor},
                {"event_pane_alarms", CDlgPaneEvent::kTabAlarms},
                {"event_pane_events", CDlgPaneEvent::kTabEvents},
                {"event_pane_special", CDlgPaneEvent::kTabSpecial}};
    CDlgPaneEvent* pane = EventPane();
    // A tab this login lacks gets no entry, because an entry for it would return null and count as
    // a failure. Without a pane at this moment no tab is listed, while the entries below are added
    // regardless.
    for (const auto& tab : tabs)
        if (pane != nullptr && pane->TabIndex(tab.tab) >= 0)
            entries.push_back(TabEntry(QString::fromLatin1(tab.name), tab.tab));

    // The window comes from the pane and is only hidden afterwards, not deleted.
    entries.push_back({QStringLiteral("event_pane_running_vehicles"),
                       []() -> QWidget* {
                           CDlgPaneEvent* pane = EventPane();
                           if (pane == nullptr || pane->TabIndex(CDlgPaneEvent::kTabMonitor) < 0) return nullptr;
                           FillWhenEmpty(pane);
                           pane->ShowRunningVehicles(1);
                           return pane->RunningWindow();
                       },
                       150, [](QWidget* window) { window->hide(); }});

    // A shared slot, since the open and close functions each hold their own copy of what they
    // capture: a plain pointer set in open would still be null in close.
    auto menu = std::make_shared<QMenu*>(nullptr);
    entries.push_back({QStringLiteral("event_pane_alarm_menu"),
                       [menu]() -> QWidget* {
                           CDlgPaneEvent* pane = EventPane();
                           if (pane == nullptr || pane->Tabs() == nullptr) return nullptr;
                           FillWhenEmpty(pane);
                           pane->Tabs()->setCurrentIndex(pane->TabIndex(CDlgPaneEvent::kTabAlarms));
                           CXListCtrl* list = pane->AlarmListCtrl();
                           // Happens when there were no alarms and no devices to make demo rows
                           // from; nothing has been created yet, so there is nothing to clean up.
                           if (list->GetItemCount() == 0) return nullptr;
                           // The row selected here is row 0, the same one whose menu items are
                           // asked for below, so picture and menu match.
                           list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
                           list->SetSelectionMark(0);
                           *menu = new QMenu(pane);
                           // Only the texts are added and no action is connected, so choosing an
                           // entry would do nothing. The menu is opened with popup, which returns
                           // at once, where exec would hold the tour.
                           for (const CAlarmList::MenuItem& item : pane->Alarms().ContextMenuItems(0))
                               (*menu)->addAction(CLanguage::Text(item.textId));
                           (*menu)->popup(pane->mapToGlobal(QPoint(200, 80)));
                           return ShowWithPopup(pane, *menu, 640);
                       },
                       150,
                       [menu](QWidget* picture) {
                           // Two things to remove: the menu, which as a child of the pane would
                           // otherwise live as long as the pane, and the widget that was returned
                           // for the grab.
                           if (*menu != nullptr) {
                               (*menu)->hide();
                               delete *menu;
                               *menu = nullptr;
                           }
                           delete picture;
                       }});

    entries.push_back({QStringLiteral("alarm_picture_viewer"),
                       []() -> QWidget* {
                           CKestovaDlg* main = CKestovaDlg::GetMainDlg();
                           const DeviceIdnoArray devices = g_VMgrDevice.GetIdnoArray();
                           if (main == nullptr || devices->empty()) return nullptr;
                           CDlgAlarmPic* viewer = main->GetAlarmPicDlg();
                           viewer->OpenFor(DemoAlarm(std::string(devices->front().data()), 38, "tour-pictures",
                                                     "alarmpic/front.jpg;alarmpic/cabin.jpg"));
                           // The two pictures named in the record get up to 5 s to load. After
                           // that the viewer is shown as it is, and the entry's own 200 ms follow.
                           CTour::Wait(5000, [viewer] { return !viewer->IsBusy(); });
                           return viewer;
                       },
                       200, [](QWidget* viewer) { viewer->hide(); }});

    // A device asks for talk-back (alarm type 127): the modeless tip with its count-down.
    auto tips = std::make_shared<std::unique_ptr<CTalkbackRequestTips>>();
    entries.push_back(
        {QStringLiteral("talkback_request_tip"),
         [tips]() -> QWidget* {
             const DeviceIdnoArray devices = g_VMgrDevice.GetIdnoArray();
             // An empty device list must be caught before front() is called; it and an unknown
             // device both end in the null return below.
             const auto device = devices->empty() ? nullptr : g_VMgrDevice.FindDeviceByIdno(devices->front().data());
             if (!device) return nullptr;
             const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(device->GetVehicleIdno());
             *tips = std::make_unique<CTalkbackRequestTips>();
             (*tips)->SetTalkbackTest({});
             // Only the alarm time of this record is used; the rest of the tip comes from the
             // device and vehicle.
             const model::VehiAlarmRecord request = DemoAlarm(device->GetIdno(), 127, "tour-talk", "");
             // Without a vehicle the device's own number stands in for the display name. The close
             // function ignores the window and destroys the tips object instead, which the shared
             // holder has kept alive since open.
             return (*tips)->Show(device->GetId(), device->GetIdnoText(),
                                  vehicle ? vehicle->GetDisplayName() : device->GetIdnoText(), request.AlarmTime());
         },
         150, [tips](QWidget*) { tips->reset(); }});
    return entries;
}

namespace {
// Built at program start, which is what enters the leg. Its place, 2000, must be unique among the
// legs, and lower places are walked before it.
const CTour::Registration kAlarmListTourEntries(2000, &AlarmListTourEntries);
}  // namespace

}  // namespace shell
