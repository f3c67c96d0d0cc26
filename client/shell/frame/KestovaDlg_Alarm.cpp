// The main window's alarm dispatch: the vehicle-alarm subscription from the login to the window's end, the
// WM_VEHICLE_ALARM handler and what the dispatch asks of the screen (lists, preview, sound, monitoring,
// recordings, tips). The rules themselves live in CAlarmDispatch.

#include <array>
#include <map>

#include "alarm/dispatch/SubVehi.h"
#include "command/messaging/MessagingWindows.h"
#include "command/parameters/DlgDB.h"
#include "common/ShellHelpers.h"
#include "common/ShellMessages.h"
#include "devtree/status/VehicleRunning.h"
#include "foundation/StringUtil.h"
#include "frame/KestovaDlg.h"
#include "model/AlarmText.h"
#include "model/DevBase.h"
#include "model/FactoryDevice.h"
#include "model/FactoryVehicle.h"
#include "model/ModelRecords.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "video/panes/DlgPanePreview.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/KestovaServices.h"
#include "tips/NoticeTips.h"
#include "tips/TalkbackRequestTips.h"
#include "video/grid/DlgPaneView.h"

namespace {

// The fields of the JT/T 808 host's alarm page.
constexpr size_t kPageIdText = 0;
constexpr size_t kPageValue = 40;
constexpr size_t kPageText = 44;

std::unique_ptr<AlarmCopy> TakeCopy(LPARAM lParam) {
    return std::unique_ptr<AlarmCopy>(reinterpret_cast<AlarmCopy*>(lParam));
}

}  // namespace

void CKestovaDlg::InstallAlarmHandlers() {
    m_pAlarmDispatch = std::make_unique<CAlarmDispatch>(*this);
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_VEHICLE_ALARM, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        OnVehicleAlarm(static_cast<int>(wParam), TakeCopy(lParam));
        return 0;
    });
    // A copy still on its way when the window goes is freed all the same.
    target->SetDiscard(WM_VEHICLE_ALARM, [](WPARAM, LPARAM lParam) { TakeCopy(lParam); });
}

void CKestovaDlg::StartAlarmSubscription() {
    m_pAlarmSubscription = GetKestovaServices().alarmSubscription;
    if (m_pAlarmSubscription == nullptr) return;
    m_pAlarmSubscription->SetNotify(platform::ui::HwndOf(this), WM_VEHICLE_ALARM);
    m_pAlarmSubscription->Start();
    if (m_alarmDevices) SetAlarmDevices(m_alarmDevices);
}

void CKestovaDlg::StopAlarmSubscription() {
    if (m_pAlarmSubscription == nullptr) return;
    m_pAlarmSubscription->Stop();
    m_pAlarmSubscription = nullptr;
}

void CKestovaDlg::SetAlarmDevices(const DeviceIdnoArray& ids) {
    m_alarmDevices = ids;
    if (m_pAlarmSubscription == nullptr || !ids) return;
    m_pAlarmSubscription->SetDevices(ids);
}

void CKestovaDlg::OnVehicleAlarm(int kind, std::unique_ptr<AlarmCopy> copy) {
    m_pAlarmDispatch->SetLoggedIn(m_bLoggedIn);
    m_pAlarmDispatch->OnVehicleAlarm(kind, std::move(copy));
}

IAlarmListSink* CKestovaDlg::AlarmList() {
    return GetPaneEvent();
}

void CKestovaDlg::ApplyVehicleStatus(const CDevBase&, const model::VehiAlarmRecord& record) {
    if (CDlgPaneDev* tree = GetPaneDev()) tree->ApplyVehicleStatus(record);
}

void CKestovaDlg::RefreshRunningDevice(const CDevBase& device, bool online) {
    // A device in state 0x100 is kept out of the running subscription, as an offline one is.
    if (!online || device.HasStateCode256()) {
        g_VehicleRunning.DelDevice(device.GetId());
        return;
    }
    if (auto shared = g_VMgrDevice.FindDeviceByIdno(device.GetIdno())) {
        g_VehicleRunning.AddDevices({{device.GetId(), shared}});
    }
}

void CKestovaDlg::ShowTalkbackRequestTip(const CDevBase& device, const model::VehiAlarmRecord& record) {
    if (!m_pTalkbackTips) m_pTalkbackTips = std::make_unique<CTalkbackRequestTips>();
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(record.DevIdno());
    const QString name = vehicle ? vehicle->GetDisplayName() : device.GetIdnoText();
    if (m_pTalkbackTips->Show(device.GetId(), device.GetIdnoText(), name, record.AlarmTime()) != nullptr &&
        isMinimized())
        showNormal();
}

void CKestovaDlg::DispatchToPreview(const CDevBase& device, const model::VehiAlarmRecord& record) {
    if (CDlgPanePreview* preview = GetPanePreview()) preview->DispatchAlarmRecord(device, record.Bytes());
}

void CKestovaDlg::ShowVehicleText(const CDevBase& device, const model::VehiAlarmRecord& record) {
    messaging::ShowVehicleText(device.GetId(), AnsiToQString(record.Text1()));
}

// The alarm's page in the JT/T 808 set-up host: the record's id text, value and text, each cut to leave its
// field's closing NUL. One host at a time, modal without an event loop of its own (the alarm handling never
// runs inside it): a later page refills the open host and raises it.
void CKestovaDlg::ShowJt808Page(const model::VehiAlarmRecord& record) {
    std::array<uint8_t, CDlgDB::kPageBytes> page{};
    model::WriteText(page, kPageIdText, kPageValue - kPageIdText - 1, record.Text1());
    model::WriteI32(page, kPageValue, record.Param2());
    model::WriteText(page, kPageText, CDlgDB::kPageBytes - kPageText - 1, record.Text2());
    // A host the operator closed is hidden until its deletion comes: the page goes to a new one.
    if (!m_pJt808Host || !m_pJt808Host->isVisible()) {
        m_pJt808Host = new CDlgDB(CDlgDB::kPageKind, this);
        m_pJt808Host->setAttribute(Qt::WA_DeleteOnClose);
        m_pJt808Host->setModal(true);
    }
    m_pJt808Host->SetPageRecord(page);
    m_pJt808Host->show();
    m_pJt808Host->raise();
    m_pJt808Host->activateWindow();
}

void CKestovaDlg::OnVehicleInfoRecord(std::span<const uint8_t> block) {
    const auto change = model::ParseRecord<model::DevChangeVehicle>(block);
    if (!change) return;
    const auto existing = g_VehicleBaseMgr.FindVehicleByIdno(change->Idno());
    if (!existing) return;
    // The changed vehicle as a temporary object first: the tree compares old and new names and channels.
    const auto changed = g_FactoryVehicle.Create(change->DevType());
    changed->SetInfo(existing->GetInfo());
    changed->MergeNetInfo(*change);
    const DevicePtr mainDevice = existing->GetMainDevice();
    if (g_SvrVersion.IsNotVersion2() && mainDevice) {
        // Servers before version 2 keep the device's values in the vehicle's record. The main device keeps its
        // own id and IDNO: the device registry finds it by them.
        model::DevListDevice info;
        FillDeviceInfo(info, changed->GetInfo());
        const DevicePtr changedDevice = g_FactoryDevice.Create(change->DevType());
        changedDevice->SetDevInfo(info);
        changed->AddDevice(*changedDevice);
        info.SetText(model::dev::kVehicleIdno, model::dev::kVehicleIdnoSize, change->Idno());
        info.SetI32(model::dev::kId, mainDevice->GetId());
        info.SetText(model::dev::kIdno, model::dev::kIdnoSize, mainDevice->GetIdno());
        mainDevice->SetDevInfo(info);
    }
    if (CDlgPaneDev* tree = GetPaneDev()) tree->MoveVehicleItem(*existing, *changed);
    existing->MergeNetInfo(*change);
    if (CDlgPaneEvent* pane = GetPaneEvent(); pane != nullptr && pane->Monitor().RenameMonitorVehicle(*existing) >= 0) {
        pane->RemoveMonitorVehicle(*existing);
        pane->AddMonitorVehicle(*existing, 1, 1, 1);
    }
    if (mainDevice) RefreshRunningDevice(*mainDevice, true);
    changed->ClearDevices();
}

void CKestovaDlg::OpenLinkedChannel(const CVehicleBase& vehicle, const CDevBase& device,
                                    const model::VehiAlarmRecord& record, int channel, const LinkageItem& item) {
    CDlgPanePreview* preview = GetPanePreview();
    CDlgPaneView* view = preview ? preview->GetActiveView() : nullptr;
    if (view == nullptr) return;
    model::AlarmTextResult text;
    QString detail;
    model::FormatAlarmText(record, text, detail, device);
    view->OpenLinkedChannel(vehicle.GetId(), channel, item.previewValue, item.closeVideo ? 1 : 0, item.closeSeconds,
                            text.text, true);
}

void CKestovaDlg::CloseSound() {
    const KestovaServices& services = GetKestovaServices();
    if (services.closeSound) services.closeSound();
}

void CKestovaDlg::MonitorVehicle(const CVehicleBase& vehicle) {
    CDlgPaneEvent* pane = GetPaneEvent();
    if (pane == nullptr) return;
    pane->AddMonitorVehicle(vehicle, 1, 1, 1);
    pane->SelectMonitorVehicle(vehicle.GetId());
}

void CKestovaDlg::UpdateMonitorVehicle(const CVehicleBase& vehicle) {
    if (CDlgPaneEvent* pane = GetPaneEvent()) pane->UpdateMonitorVehicle(vehicle);
}

void CKestovaDlg::StartLinkageRecord(int vehicleId, int channel, int seconds) {
    RecordChannel(vehicleId, channel, 1);
    ShowRecordTip(vehicleId, channel, seconds, 1);
}

void CKestovaDlg::StopLinkageRecord(int vehicleId, int channel) {
    RecordChannel(vehicleId, channel, 0);
}

void CKestovaDlg::ShowMsgTip(const QString& text) {
    if (!m_pNoticeTips) m_pNoticeTips = std::make_unique<CNoticeTips>();
    m_pNoticeTips->Show(text);
}
