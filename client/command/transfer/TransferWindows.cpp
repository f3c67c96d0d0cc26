/*
 * Keeps one instance each of three transfer windows and decides which of them opens for which
 * targets. The accessors build a window on demand, ShowFresh either empties it or only raises it,
 * and the Open... functions show first and add targets afterwards; the other order would lose the
 * targets, since showing a hidden window resets it. The Wi-Fi window is the exception: a local
 * object that lives for one modal run.
 */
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
#include "services/ShellFrame.h"

namespace transfer {

namespace {

// A QPointer turns null when its window is deleted, by the parent or by DestroyTransferWindows, so
// the accessors then build a new window instead of using a dead one.
QPointer<CDlgEquipmentPromote> g_promote;
QPointer<CDlgDevUpgrade> g_upgrade;
QPointer<CDlgSendFileToDev> g_sendFile;

// Shows the window emptied when it was hidden (0), or brings it to the front as the operator left it (1): what
// an earlier use left in a closed window (targets, file, state) must not go to the vehicles of the next one.
template <class Window>
int ShowFresh(Window& window) {
    // Read before show(), after which it would be true in either case.
    const bool wasVisible = window.isVisible();
    if (!wasVisible) window.Reset();
    window.show();
    window.raise();
    window.activateWindow();
    return wasVisible ? 1 : 0;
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
    return ShowFresh(SendFileToDevWindow());
}

int ShowEquipmentPromote() {
    return ShowFresh(EquipmentPromoteWindow());
}

int ShowDevUpgrade() {
    return ShowFresh(DevUpgradeWindow());
}

void DestroyTransferWindows() {
    delete g_promote.data();
    delete g_upgrade.data();
    delete g_sendFile.data();
}

void AddEquipmentPromoteTargets(int kind, int value) {
    EquipmentPromoteWindow().AddTargets(kind, value);
}

void OpenSendFile(int vehicleId, int groupId) {
    ShowSendFileToDev();
    // An id the model does not hold falls through: an unknown vehicle with group 12 gives (2, 12),
    // and with group -1 it gives (1, 0).
    if (g_VehicleBaseMgr.FindVehicleById(vehicleId))
        SendFileToDevWindow().AddTargets(3, vehicleId);
    else if (groupId != -1)
        SendFileToDevWindow().AddTargets(2, groupId);
    else
        SendFileToDevWindow().AddTargets(1, 0);
}

void RunWifiAreaSetup() {
    CDlgSendWifiAreaConf window(shell::FrameOwner());
    window.DoModal();
}

bool OpenDevUpgrade(int vehicleId, int groupId) {
    auto deciding = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    int kind = targetvehicles::kVehicle;
    int value = vehicleId;
    if (!deciding) {
        const bool group = groupId != -1;
        kind = group ? targetvehicles::kGroup : targetvehicles::kEveryVehicle;
        value = group ? groupId : 0;
        // The first target alone decides: the fleet is not walked for it.
        const std::vector<int32_t> targets =
            group ? targetvehicles::Collect(kind, value, targetvehicles::kOnline, targetvehicles::kTypes1And3, 1)
                  : targetvehicles::Collect(kind, value, targetvehicles::kOnlineAndOffline, targetvehicles::kEveryType,
                                            1);
        if (!targets.empty()) deciding = g_VehicleBaseMgr.FindVehicleById(targets.front());
    }
    // Reached with null when the vehicle is unknown and the group or fleet gave no target either.
    if (!deciding) return false;
    if (deciding->FindDeviceOfKind6()) {
        ShowDevUpgrade();
        DevUpgradeWindow().AddTargets(kind, value);
        return true;
    }
    const bool wasVisible = ShowEquipmentPromote() == 1;
    CDlgEquipmentPromote& window = EquipmentPromoteWindow();
    // Only a window that was already visible can still hold an earlier choice to compare with; a
    // hidden one was just reset. A refusal also returns true, because a window is showing.
    if (wasVisible && kind == targetvehicles::kVehicle && window.Run().RefuseOtherDevType(vehicleId)) return true;
    window.AddTargets(kind, value);
    return true;
}

}  // namespace transfer
