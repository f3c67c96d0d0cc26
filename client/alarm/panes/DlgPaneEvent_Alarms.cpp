// The event pane's alarm list: clicks, the context menu and its commands, the dispatch at an alarm, and the
// export of a tab's list.

#include <QCursor>
#include <QMenu>

#include "alarm/AlarmHost.h"
#include "alarm/marker/AlarmMarkerManager.h"
#include "alarm/marker/AlarmMarkerMap.h"
#include "controls/XListCtrl.h"
#include "devtree/pickers/DlgDevList.h"
#include "foundation/StringUtil.h"
#include "foundation/VersionsMgr.h"
#include "foundation/Language.h"
#include "model/DevBase.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "services/DispatchWindowHost.h"
#include "services/ExcelExport.h"
#include "services/ShellFrame.h"
#include "services/VersionForUndefine.h"

namespace {

// Turns what the operator does on the selected alarm row into calls on the device tree, the
// monitor list, the map, the dispatch window and the host's hooks. The list's selection mark is
// the shared state: click, double click, menu and commands all read the row from it. Hooks of the
// host are optional and tested before each call, so an action whose hook is not set does nothing.
// Modal windows and menus let alarms keep arriving, so what must outlast one is held as a copied
// record or a row id, not as a pointer or an index.
constexpr int kTypePictures = 38;
constexpr int kTypeReport = 113;
constexpr int kTypeAlarmPicture = 130;
// Dispatch targets: online devices of type 2 in the states of the dispatch window's own list.
constexpr uint32_t kTargetOnline = 0x1;
constexpr uint32_t kTargetType2 = 0x100;
constexpr uint32_t kTargetStates = 0x11;
// The JT/T 808 host's alarm-handling window; its result comes back as WM_ALARM_HANDLE_RESULT.
constexpr int kAlarmHandlingWindow = 11;
// The text/command window's targets: a vehicle, with its own choice.
constexpr int kTargetVehicle = 3;
constexpr int kTargetChoiceAlarm = 2;

// Goes from a device to the vehicle that carries it, since the tree and the monitor list are keyed
// by vehicle id, not device id. The result can be null, so callers test it before use.
std::shared_ptr<CVehicleBase> VehicleOfDevice(const CDevBase& device) {
    return g_VehicleBaseMgr.FindVehicleByDevId(device.GetId());
}

}  // namespace

// The mark is checked against the row count because it can be -1 or lie past the end: mark 4 with
// 3 rows gives null. The pointer belongs to the row and dies with it, so don't hold it across
// anything that can remove rows.
const model::VehiAlarmRecord* CDlgPaneEvent::SelectedAlarm() const {
    const int index = m_pAlarmList->GetSelectionMark();
    if (index < 0 || index >= m_alarms.Rows().Count()) return nullptr;
    return m_alarms.Rows().At(index).record.get();
}

void CDlgPaneEvent::OnAlarmClick() {
    const model::VehiAlarmRecord* record = SelectedAlarm();
    if (record == nullptr) return;
    const AlarmHost& host = GetAlarmHost();
    const int type = record->AlarmType();
    // These types select their marker on the map and stop there, even when no marker is found; the
    // tree and the monitor list keep their selection.
    if (type == 35 || type == 36 || type == 38) {
        intptr_t marker = 0;
        // SelectedAlarm has already proved the mark in range, so At needs no second check. Markers
        // are looked up by row id, which stays the same when the row's index shifts.
        const int32_t rowId = m_alarms.Rows().At(m_pAlarmList->GetSelectionMark()).id;
        if (g_AlarmMarkerManager.GetMarker(rowId, &marker) != 0 && marker != 0 && host.markerMap)
            if (IAlarmMarkerMap* map = host.markerMap()) map->SelectAlarmMarker(marker);
        return;
    }
    auto device = g_VMgrDevice.FindDeviceByIdno(record->DevIdno());
    auto vehicle = device ? VehicleOfDevice(*device) : nullptr;
    if (!vehicle) return;
    // The tree's items are the vehicles: the device's vehicle is selected.
    if (CDlgPaneDev* tree = host.devicePane ? host.devicePane() : nullptr) tree->SelectVehicle(vehicle->GetId());
    SelectMonitorVehicle(vehicle->GetId());
}

void CDlgPaneEvent::OnAlarmDoubleClick() {
    const model::VehiAlarmRecord* selected = SelectedAlarm();
    // Without the main window there is nothing to show an alarm with.
    if (selected == nullptr || shell::FrameOwner() == nullptr) return;
    const AlarmHost& host = GetAlarmHost();
    // A copy: alarms go on arriving while a window of the choice is up, and may empty the list.
    const model::VehiAlarmRecord record = *selected;
    const int type = record.AlarmType();
    // A type matched here never falls through to the dispatch, even if its hook is not set. Type
    // 113 with sub-type 3, for example, matches no branch and does go to DispatchAtAlarm.
    if (type == kTypePictures) {
        if (host.showAlarmPictures) host.showAlarmPictures(record);
    } else if (type == kTypeReport && (record.SubType() == 1 || record.SubType() == 2)) {
        if (host.showAlarmReport) host.showAlarmReport(record);
    } else if (type == kTypeAlarmPicture) {
        if (host.showAlarmPicture) host.showAlarmPicture(record);
    } else {
        DispatchAtAlarm(record);
    }
}

void CDlgPaneEvent::DispatchAtAlarm(const model::VehiAlarmRecord& record) {
    CDlgDevList picker(this);
    // Cancelling the picker leaves the dispatch window untouched, its command id included.
    if (picker.DoModal() != IDOK) return;
    // Every command sent from the window now carries the alarm's key as its id.
    const DispatchWindowHost& window = GetDispatchWindowHost();
    // Set before the visibility test, so a window already open takes the new alarm's id too, while
    // it keeps its own position and targets.
    if (window.setCommandId) window.setCommandId(AnsiToQString(record.AlarmKey()), true);
    if (window.isVisible && window.isVisible()) return;
    const AlarmHost& host = GetAlarmHost();
    // Without the position hook both coordinates are 0.
    const auto [longitude, latitude] =
        host.dispatchPosition ? host.dispatchPosition(record.Gps()) : std::pair<int32_t, int32_t>{};
    if (window.setPosition) window.setPosition(longitude, latitude);
    std::vector<std::pair<int32_t, QString>> targets;
    for (int id : picker.m_checkedVehicles) {
        // Ids are resolved again after the picker closes; a vehicle that is not found, has no main
        // device or fails the filter is left out. The window is shown even if no target remains.
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id);
        const DevicePtr device = vehicle ? vehicle->GetMainDevice() : DevicePtr();
        if (!device || !CVMgrDevice::MatchesFilter(*device, kTargetOnline, kTargetType2, kTargetStates)) continue;
        targets.emplace_back(id, vehicle->GetDisplayName());
    }
    if (window.showWithTargets) window.showWithTargets(targets);
}

void CDlgPaneEvent::OnAlarmRightClick(int row) {
    if (row >= 0 && row < m_alarms.Rows().Count()) {
        const model::VehiAlarmRecord& record = *m_alarms.Rows().At(row).record;
        const auto device = g_VMgrDevice.FindDeviceByIdno(record.DevIdno());
        const auto vehicle = device ? VehicleOfDevice(*device) : nullptr;
        const auto& devicePane = GetAlarmHost().devicePane;
        CDlgPaneDev* tree = devicePane ? devicePane() : nullptr;
        if (tree != nullptr && vehicle) tree->FocusVehicle(vehicle->GetId());
    }
    // Runs for row -1 as well. The menu takes its row from the selection mark, not from the row
    // passed in here.
    OnAlarmContextMenu();
}

void CDlgPaneEvent::OnAlarmContextMenu() {
    const int selected = m_pAlarmList->GetSelectionMark();
    // An id of 0 stands for no row, as AddEventRecord returns 0 only for a record it did not list.
    const int32_t rowId = selected >= 0 && selected < m_alarms.Rows().Count() ? m_alarms.Rows().At(selected).id : 0;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("alarmListMenu"));
    for (const CAlarmList::MenuItem& item : m_alarms.ContextMenuItems(selected)) {
        QAction* action = menu.addAction(CLanguage::Text(item.textId));
        action->setData(item.command);
    }
    if (menu.isEmpty()) return;
    // The menu lives on this stack frame, so the pointer is set only while exec runs and must be
    // cleared straight after it.
    m_pAlarmMenu = &menu;
    QAction* chosen = menu.exec(QCursor::pos());
    m_pAlarmMenu = nullptr;
    if (chosen == nullptr) return;
    // Alarms went on arriving while the menu was open: the command acts on the row it was opened on, wherever
    // that row is now (nowhere when the list was emptied meanwhile).
    m_pAlarmList->SetSelectionMark(rowId != 0 ? m_alarms.Rows().IndexOf(rowId) : -1);
    OnAlarmCommand(chosen->data().toInt());
}

void CDlgPaneEvent::OnAlarmCommand(int command) {
    const int selected = m_pAlarmList->GetSelectionMark();
    const model::VehiAlarmRecord* record = SelectedAlarm();
    // With no selected record the device and the vehicle are both null, so the cases below test
    // what they need.
    auto device = record != nullptr ? g_VMgrDevice.FindDeviceByIdno(record->DevIdno()) : nullptr;
    auto vehicle = device ? VehicleOfDevice(*device) : nullptr;
    const AlarmHost& host = GetAlarmHost();
    switch (command) {
        case CAlarmList::kCmdClearAll:
            // This and the delete below destroy rows, so record must not be read after either.
            ClearAlarmRows();
            break;
        case CAlarmList::kCmdDelete:
            m_alarms.DeleteRow(selected);
            break;
        case CAlarmList::kCmdClearAlarm:
            if (CDlgPaneDev* tree = host.devicePane ? host.devicePane() : nullptr)
                tree->ClearAlarmWithPassword(vehicle.get());
            break;
        case CAlarmList::kCmdListen:
            if (host.startVoice && vehicle) host.startVoice(vehicle->GetId(), 3, 0);
            break;
        case CAlarmList::kCmdSnapshot:
            if (host.snapshot && vehicle) host.snapshot(vehicle->GetId(), -1);
            break;
        case CAlarmList::kCmdHandle:
            // Needs the record for its key but not a vehicle: an alarm of an unknown device is
            // passed with vehicle id -1.
            if (record != nullptr && host.open808Window)
                host.open808Window(kAlarmHandlingWindow, vehicle ? vehicle->GetId() : -1,
                                   AnsiToQString(record->AlarmKey()));
            break;
        case CAlarmList::kCmdSendText:
            // With client bit 11 set, the dispatch window for online vehicles replaces the speech
            // window and the alarm's own vehicle is not passed on.
            if (g_VersionsMgr.TestClientBit(11)) {
                if (host.showDispatchForOnlineVehicles) host.showDispatchForOnlineVehicles();
                break;
            }
            // The speech window opens even when the vehicle is unknown; the target is added after
            // it, and only for a known vehicle.
            if (host.showSpeechWindow) host.showSpeechWindow();
            if (vehicle && host.addSpeechTargets)
                host.addSpeechTargets(kTargetVehicle, vehicle->GetId(), kTargetChoiceAlarm);
            break;
        default:
            // Commands not handled above go on with the list and the raw mark, which may be -1.
            g_VersionForUndefine.OnAlarmListCommand(command, m_alarms, selected);
            break;
    }
}

void CDlgPaneEvent::OnExport() {
    // The tabs are null until the pane has started, and a tab without a list exports nothing.
    CXListCtrl* list = m_pTabs != nullptr ? ListOfTab(m_pTabs->currentIndex()) : nullptr;
    if (list == nullptr) return;
    CExcelExport exporter;
    exporter.ExportListCtrlToExcel(list, CLanguage::Text(35017));
}
