/*
 * Opens the flow statistics, flow settings and service-state dialogs for a node of the device
 * tree. Each function checks its target at once, so the caller or user hears of a missing one
 * immediately, and then queues the modal dialog on the event loop. The queued work captures its
 * data by value, since the function has returned by the time it runs.
 */
#include "command/statistics/StatisticsWindows.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

#include "command/statistics/DevServiceStateReq.h"
#include "command/statistics/DlgDev3gConfig.h"
#include "command/statistics/DlgDev3gFlowStatistic.h"
#include "common/ShellHelpers.h"
#include "controls/DlgDoDevStatus.h"
#include "model/DevGroup.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"

namespace {

constexpr int kTextNoVehicles = 68030;

// Each window runs from the event loop, not inside the menu command that asked for it.
template <class Run>
void Later(Run run) {
    QTimer::singleShot(0, QCoreApplication::instance(), run);
}

}  // namespace

VehicleMap VehiclesOfNode(int vehicleId, int groupId) {
    VehicleMap all;
    g_VehicleBaseMgr.GetVehicles(all);
    VehicleMap out;
    if (vehicleId >= 0) {
        // The map is keyed by IDNO, so finding a vehicle by its id takes a scan; an unknown id
        // gives an empty map.
        for (const auto& [idno, vehicle] : all)
            if (vehicle->GetId() == vehicleId) out.emplace(idno, vehicle);
        return out;
    }
    if (groupId <= 0) return all;
    model::DevListGroup group;
    GroupRecordMap ancestors, subTree;
    // An unknown group gives an empty map, not the whole fleet.
    if (!g_VehicleBaseMgr.GetGroupTree(groupId, group, ancestors, subTree)) return out;
    for (const auto& [idno, vehicle] : all)
        if (vehicle->GetGroupId() == groupId || subTree.count(vehicle->GetGroupId()) != 0) out.emplace(idno, vehicle);
    return out;
}

void OpenFlowStatistics(int vehicleId, int groupId) {
    VehicleMap vehicles = VehiclesOfNode(vehicleId, groupId);
    if (vehicles.empty()) {
        ShowMsgTipById(kTextNoVehicles, MsgTipOk);
        return;
    }
    // The lambda is mutable because it moves its captured map into the dialog, which works as the
    // timer fires once.
    Later([vehicles = std::move(vehicles)]() mutable {
        CDlgDev3gFlowStatistic dialog(nullptr);
        dialog.SetVehicles(std::move(vehicles));
        dialog.DoModal();
    });
}

bool OpenFlowSettings(int deviceId) {
    DevicePtr device = g_VMgrDevice.FindDeviceById(deviceId);
    if (!device) return false;
    Later([device] {
        CDlgDev3gConfig dialog(nullptr);
        dialog.SetDevice(device);
        dialog.DoModal();
    });
    return true;
}

void RunServiceState(int deviceId, int state) {
    if (deviceId < 0) return;
    Later([deviceId, state] {
        // The request is declared before the dialog that holds its address, so it is destroyed
        // after it; Stop runs once the modal loop has ended, while both still exist.
        CDevServiceStateReq request;
        CDlgDoDevStatus dialog(nullptr);
        dialog.SetDevJob(&request);
        dialog.SetJob(state, deviceId);
        dialog.DoModal();
        request.Stop();
    });
}
