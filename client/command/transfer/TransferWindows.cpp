#include "command/transfer/TransferWindows.h"

#include <QApplication>
#include <QPointer>

#include "command/messaging/TargetVehicles.h"
#include "command/transfer/DlgDevUpgrade.h"
#include "command/transfer/DlgEquipmentPromote.h"
#include "command/transfer/DlgSendFileToDev.h"
#include "command/transfer/DlgSendWifiAreaConf.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "services/HandOver.h"
#include "services/ShellFrame.h"

namespace transfer {

namespace {

QPointer<CDlgEquipmentPromote> g_promote;
QPointer<CDlgDevUpgrade> g_upgrade;
QPointer<CDlgSendFileToDev> g_sendFile;

// Shows the window when hidden (0) or brings it to the front (1).
int ShowWindow(CDlgPopupBase& window) {
    window.Create();
    const bool wasVisible = window.isVisible();
    window.show();
    window.raise();
    window.activateWindow();
    return wasVisible ? 1 : 0;
}

int Value(const shell::HandOverCall& call, size_t index) {
    return index < call.values.size() ? static_cast<int>(call.values[index]) : 0;
}

}  // namespace

CDlgEquipmentPromote& EquipmentPromoteWindow() {
    if (!g_promote) {
        g_promote = new CDlgEquipmentPromote(shell::FrameOwner());
        g_promote->Create();
    }
    return *g_promote;
}

CDlgDevUpgrade& DevUpgradeWindow() {
    if (!g_upgrade) {
        g_upgrade = new CDlgDevUpgrade(shell::FrameOwner());
        g_upgrade->Create();
    }
    return *g_upgrade;
}

CDlgSendFileToDev& SendFileToDevWindow() {
    if (!g_sendFile) {
        g_sendFile = new CDlgSendFileToDev(shell::FrameOwner());
        g_sendFile->Create();
    }
    return *g_sendFile;
}

int ShowSendFileToDev() {
    CDlgSendFileToDev& window = SendFileToDevWindow();
    if (!window.isVisible()) window.Reset();
    return ShowWindow(window);
}

void DestroyTransferWindows() {
    delete g_promote.data();
    delete g_upgrade.data();
    delete g_sendFile.data();
}

void RegisterTransferWindows() {
    shell::SetHandOverReceiver("CKestovaDlg::ShowEquipmentPromote",
                               [](const shell::HandOverCall&) { return ShowWindow(EquipmentPromoteWindow()); });
    shell::SetHandOverReceiver("CKestovaDlg::EquipmentPromoteAction", [](const shell::HandOverCall& call) {
        EquipmentPromoteWindow().AddTargets(Value(call, 0), Value(call, 1));
        return 1;
    });
    // The device tree's send-file command with (vehicle id, group id), -1 for none: the vehicle, else the
    // group's online vehicles, else every vehicle.
    shell::SetHandOverReceiver("CDlgPaneDev::OpenSendFile", [](const shell::HandOverCall& call) {
        ShowSendFileToDev();
        const int vehicleId = Value(call, 0);
        const int groupId = Value(call, 1);
        if (g_VehicleBaseMgr.FindVehicleById(vehicleId))
            SendFileToDevWindow().AddTargets(3, vehicleId);
        else if (groupId != -1)
            SendFileToDevWindow().AddTargets(2, groupId);
        else
            SendFileToDevWindow().AddTargets(1, 0);
        return 1;
    });
    shell::SetHandOverReceiver("CDlgSendWifiAreaConf::DoModal", [](const shell::HandOverCall&) {
        CDlgSendWifiAreaConf window(shell::FrameOwner());
        return window.DoModal();
    });
    // The device tree's upgrade command with (vehicle id, group id), -1 for none: the vehicle, else the group's
    // online vehicles of device types 1 and 3, else every vehicle. The deciding vehicle (the one named, else the
    // first target) chooses the window: one with a kind-6 device is told by message, any other gets the firmware
    // window. No deciding vehicle: nothing opens.
    shell::SetHandOverReceiver("CDlgPaneDev::OpenDevUpgrade", [](const shell::HandOverCall& call) {
        const int vehicleId = Value(call, 0);
        const int groupId = Value(call, 1);
        auto deciding = g_VehicleBaseMgr.FindVehicleById(vehicleId);
        int kind = targetvehicles::kVehicle;
        int value = vehicleId;
        if (!deciding) {
            const bool group = groupId != -1;
            kind = group ? targetvehicles::kGroup : targetvehicles::kEveryVehicle;
            value = group ? groupId : 0;
            const std::vector<int32_t> targets =
                group ? targetvehicles::Collect(kind, value, targetvehicles::kOnline, targetvehicles::kTypes1And3)
                      : targetvehicles::Collect(kind, value);
            if (!targets.empty()) deciding = g_VehicleBaseMgr.FindVehicleById(targets.front());
        }
        if (!deciding) return 0;
        if (deciding->FindDeviceOfKind6()) {
            ShowWindow(DevUpgradeWindow());
            DevUpgradeWindow().AddTargets(kind, value);
        } else {
            ShowWindow(EquipmentPromoteWindow());
            EquipmentPromoteWindow().AddTargets(kind, value);
        }
        return 1;
    });
}

}  // namespace transfer
