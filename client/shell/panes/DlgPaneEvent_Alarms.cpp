// The event pane's alarm list: clicks, the context menu and its commands, and the export of a tab's list.

#include <QCursor>
#include <QMenu>

#include "alarm/marker/AlarmMarkerManager.h"
#include "alarm/picture/DlgAlarmPic.h"
#include "command/export/ExcelExport.h"
#include "controls/XListCtrl.h"
#include "foundation/StringUtil.h"
#include "foundation/VersionsMgr.h"
#include "foundation/Language.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "model/DevBase.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "panes/DlgPaneCam.h"
#include "panes/DlgPaneDev.h"
#include "panes/DlgPaneEvent.h"
#include "services/HandOver.h"
#include "services/VersionForUndefine.h"

namespace {

// Alarm type whose double click opens the picture dialog. OnAlarmClick tests the same type as a
// literal 38, so a change has to cover both places.
constexpr int kTypePictures = 38;
// The JT/T 808 host's alarm-handling window; its result comes back as WM_ALARM_HANDLE_RESULT.
constexpr int kAlarmHandlingWindow = 11;
// The text/command window's targets: a vehicle, with its own choice.
constexpr int kTargetVehicle = 3;
constexpr int kTargetChoiceAlarm = 2;

// Finds the vehicle a device belongs to by the device's id. The result may be null, so callers
// have to allow for a device without a vehicle.
std::shared_ptr<CVehicleBase> VehicleOfDevice(const CDevBase& device) {
    return g_VehicleBaseMgr.FindVehicleByDevId(device.GetId());
}

}  // namespace

// Turns the list's selection mark into the record behind that row, or null when nothing is
// selected or the mark lies past the last row. The row keeps ownership: do not use the pointer
// after the row is deleted or the list cleared.
const model::VehiAlarmRecord* CDlgPaneEvent::SelectedAlarm() const {
    const int index = m_pAlarmList->GetSelectionMark();
    if (index < 0 || index >= m_alarms.Rows().Count()) return nullptr;
    return m_alarms.Rows().At(index).record.get();
}

// Locates the clicked alarm. Types 35, 36 and 38 are looked up as map markers by their row id and
// stop there, even when no marker is found. Other types go by the device number: the tree selects
// the device, and the monitor list follows if the device has a vehicle.
void CDlgPaneEvent::OnAlarmClick() {
    const model::VehiAlarmRecord* record = SelectedAlarm();
    if (record == nullptr) return;
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    const int type = record->AlarmType();
    if (type == 35 || type == 36 || type == 38) {
        intptr_t marker = 0;
        const int32_t rowId = m_alarms.Rows().At(m_pAlarmList->GetSelectionMark()).id;
        if (g_AlarmMarkerManager.GetMarker(rowId, &marker) != 0 && marker != 0 && main != nullptr)
            if (CDlgPaneMap* map = main->GetPaneMap()) map->SelectAlarmMarker(marker);
        return;
    }
    auto device = g_VMgrDevice.FindDeviceByIdno(record->DevIdno());
    if (!device) return;
    if (CDlgPaneDev* tree = main != nullptr ? main->GetPaneDev() : nullptr) tree->SelectVehicle(device->GetId());
    if (auto vehicle = VehicleOfDevice(*device)) SelectMonitorVehicle(vehicle->GetId());
}

// Opens the pictures of an alarm: type 38 in the alarm picture dialog, type 130 through the main
// window. Other types do nothing on a double click.
void CDlgPaneEvent::OnAlarmDoubleClick() {
    const model::VehiAlarmRecord* record = SelectedAlarm();
    if (record == nullptr) return;
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    if (main == nullptr) return;
    if (record->AlarmType() == kTypePictures)
        main->GetAlarmPicDlg()->OpenFor(*record);
    else if (record->AlarmType() == 130)
        main->ShowAlarmPicture(*record);
}

void CDlgPaneEvent::OnAlarmContextMenu() {
    const int selected = m_pAlarmList->GetSelectionMark();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("alarmListMenu"));
    for (const CAlarmList::MenuItem& item : m_alarms.ContextMenuItems(selected)) {
        QAction* action = menu.addAction(CLanguage::Text(item.textId));
        action->setData(item.command);
    }
    if (menu.isEmpty()) return;
    // The menu lives on the stack, so the member may point to it only while exec runs; it is reset
    // before the chosen command starts.
    m_pAlarmMenu = &menu;
    QAction* chosen = menu.exec(QCursor::pos());
    m_pAlarmMenu = nullptr;
    // A menu closed without a choice gives null. OnAlarmCommand reads the selection again, so the
    // command applies to the row selected by then, not to the index the menu was built from.
    if (chosen != nullptr) OnAlarmCommand(chosen->data().toInt());
}

// Resolves the selected row step by step, from record to device to vehicle. Each of them may be
// null, because clearing the list needs no selection and an alarm's device may be unknown; each
// case below checks what it needs.
void CDlgPaneEvent::OnAlarmCommand(int command) {
    const int selected = m_pAlarmList->GetSelectionMark();
    const model::VehiAlarmRecord* record = SelectedAlarm();
    auto device = record != nullptr ? g_VMgrDevice.FindDeviceByIdno(record->DevIdno()) : nullptr;
    auto vehicle = device ? VehicleOfDevice(*device) : nullptr;
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    switch (command) {
        case CAlarmList::kCmdClearAll:
            ClearAlarmRows();
            break;
        case CAlarmList::kCmdDelete:
            m_alarms.DeleteRow(selected);
            break;
        case CAlarmList::kCmdClearAlarm:
            // The vehicle may be null here and is passed on as such.
            if (CDlgPaneDev* tree = main != nullptr ? main->GetPaneDev() : nullptr)
                tree->ClearAlarmWithPassword(vehicle.get());
            break;
        case CAlarmList::kCmdListen:
            if (CDlgPaneCam* cam = main != nullptr ? main->GetPaneCam() : nullptr; cam && vehicle)
                cam->StartVoice(vehicle->GetId(), 3, 0);
            break;
        case CAlarmList::kCmdSnapshot:
            if (main != nullptr && vehicle) main->RequestSnapshot(vehicle->GetId(), -1);
            break;
        case CAlarmList::kCmdHandle:
            // An alarm without a known vehicle can still be handled: -1 takes the place of the
            // vehicle id, and the alarm key identifies the alarm.
            if (record != nullptr)
                shell::HandOver("CDlgDB::DoModal", {kAlarmHandlingWindow, vehicle ? vehicle->GetId() : -1},
                                AnsiToQString(record->AlarmKey()));
            break;
        case CAlarmList::kCmdSendText:
            // Client bit 11 selects the other send window, which gets no target. Otherwise the
            // command window is requested first and its target follows as a second call, left out
            // when the alarm has no vehicle.
            if (g_VersionsMgr.TestClientBit(11)) {
                shell::HandOver("CKestovaDlg::ShowSendCmd");
                break;
            }
            shell::HandOver("CKestovaDlg::ShowCmdSend");
            if (vehicle)
                shell::HandOver("CKestovaDlg::CmdSendAction", {kTargetVehicle, vehicle->GetId(), kTargetChoiceAlarm});
            break;
        default:
            // Commands not listed above belong to the customer-specific versions, which get the
            // row index as well as the list.
            g_VersionForUndefine.OnAlarmListCommand(command, m_alarms, selected);
            break;
    }
}

void CDlgPaneEvent::OnExport() {
    // Exports the list of the tab in front; without tabs, or on a tab that has no list, nothing is
    // written.
    CXListCtrl* list = m_pTabs != nullptr ? ListOfTab(m_pTabs->currentIndex()) : nullptr;
    if (list == nullptr) return;
    CExcelExport exporter;
    exporter.ExportListCtrlToExcel(list, CLanguage::Text(35017));
}
