// The screenshot tour's entries for the flow windows: the flow settings as read and with monitoring off, the
// usage correction, the flow statistics of the fleet and the service-state progress dialog.

#include "automation/Tour.h"

#include <QComboBox>
#include <QLineEdit>

#include "command/statistics/DevServiceStateReq.h"
#include "command/statistics/Dlg3gFlowManualAdjust.h"
#include "command/statistics/DlgDev3gConfig.h"
#include "command/statistics/DlgDev3gFlowStatistic.h"
#include "command/statistics/StatisticsWindows.h"
#include "controls/DlgDoDevStatus.h"
#include "controls/XListCtrl.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace shell {

namespace {

// The first vehicle's main device (a demo device that answers flow reads).
DevicePtr FirstDevice() {
    // Gives null when no vehicle has a suitable device.
    VehicleMap all;
    g_VehicleBaseMgr.GetVehicles(all);
    // Vehicles are tried in map order. One without such a device, or whose device is a DVS, is
    // passed over: if the first vehicle has only a DVS, the second one's device is returned.
    for (const auto& [idno, vehicle] : all)
        if (const DevicePtr device = vehicle->FindDeviceNotOfKind6(); device && !device->IsDvs()) return device;
    return nullptr;
}

// Without a device there is no window and the entry returns null. Each call makes a new dialog and
// reads the device afresh, so the combo box changed for one picture does not show in the other.
QWidget* FlowSettings(bool monitoringOff) {
    const DevicePtr device = FirstDevice();
    if (!device) return nullptr;
    auto* dialog = new CDlgDev3gConfig(nullptr);
    dialog->SetDevice(device);
    dialog->Create();
    dialog->show();
    // The dialog is busy while it reads the settings from the device. If the limit passes first,
    // it is pictured as it stands.
    CTour::Wait(5000, [dialog] { return !dialog->IsBusy(); });
    // Done after the wait, because settings arriving later could set the combo box again. Index 0
    // is the monitoring-off choice.
    if (monitoringOff) dialog->MonitorCombo()->setCurrentIndex(0);
    return dialog;
}

// The job of the progress picture: it starts nothing, so the dialog stays as it opens.
class IdleJob : public CDevOperationJob {
public:
    // With the notify window ignored and Start empty, the job never reports anything to the
    // dialog.
    void SetNotify(HWND, UINT) override {}
    void Start(int, int) override {}
    void Stop() override {}
};

}  // namespace

std::vector<CTour::Entry> FlowTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back(
        {QStringLiteral("flow_settings"), [] { return FlowSettings(false); }, 150, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("flow_settings_monitoring_off"), [] { return FlowSettings(true); }, 150,
                       &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("flow_correction"),
                       []() -> QWidget* {
                           auto* dialog = new CDlg3gFlowManualAdjust(nullptr);
                           dialog->SetDevice(FirstDevice());
                           dialog->Create();
                           // The value is only typed in; nothing here confirms it, so the entry
                           // itself submits no correction.
                           dialog->ValueEdit()->setText(QStringLiteral("12.5"));
                           dialog->show();
                           return dialog;
                       },
                       150, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("flow_statistics"),
                       []() -> QWidget* {
                           auto* dialog = new CDlgDev3gFlowStatistic(nullptr);
                           dialog->SetVehicles(VehiclesOfNode(-1, -1));
                           dialog->Create();
                           dialog->show();
                           // The wait ends with the first row, so further rows may still be on
                           // their way when the dialog is returned.
                           CTour::Wait(5000, [dialog] { return dialog->List()->GetItemCount() > 0; });
                           return dialog;
                       },
                       300, &CTour::CloseAndDelete});
    entries.push_back({QStringLiteral("service_state_progress"),
                       []() -> QWidget* {
                           // Static because the dialog is given the job's address and stays open
                           // after this function returns; a local job would be gone by then. The
                           // dialog must not delete it.
                           static IdleJob job;
                           auto* dialog = new CDlgDoDevStatus(nullptr);
                           dialog->SetDevJob(&job);
                           dialog->show();
                           return dialog;
                       },
                       150, &CTour::CloseAndDelete});
    return entries;
}

namespace {
const CTour::Registration kFlowTourEntries(3000, &FlowTourEntries);
}  // namespace

}  // namespace shell
