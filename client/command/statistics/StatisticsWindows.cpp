#include "command/statistics/StatisticsWindows.h"

#include <QCoreApplication>
#include <QTimer>

#include "command/statistics/DevServiceStateReq.h"
#include "command/statistics/DlgDev3gConfig.h"
#include "command/statistics/DlgDev3gFlowStatistic.h"
#include "common/ShellHelpers.h"
#include "controls/DlgDoDevStatus.h"
#include "model/DevGroup.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "services/HandOver.h"

namespace {

constexpr int kTextNoVehicles = 68030;

// Each window runs from the event loop, not inside the menu command that asked for it.
template <class Run>
int Later(Run run) {
    QTimer::singleShot(0, QCoreApplication::instance(), run);
    return 1;
}

int Value(const shell::HandOverCall& call, size_t index) {
    return index < call.values.size() ? static_cast<int>(call.values[index]) : -1;
}

int FlowStatistics(const shell::HandOverCall& call) {
    VehicleMap vehicles = VehiclesOfNode(Value(call, 0), Value(call, 1));
    if (vehicles.empty()) {
        ShowMsgTipById(kTextNoVehicles, MsgTipOk);
        return 1;
    }
    return Later([vehicles = std::move(vehicles)] {
        CDlgDev3gFlowStatistic dialog(nullptr);
        dialog.SetVehicles(vehicles);
        dialog.DoModal();
    });
}

int FlowSettings(const shell::HandOverCall& call) {
    DevicePtr device = g_VMgrDevice.FindDeviceById(Value(call, 0));
    if (!device) return 0;
    return Later([device] {
        CDlgDev3gConfig dialog(nullptr);
        dialog.SetDevice(device);
        dialog.DoModal();
    });
}

int ServiceState(const shell::HandOverCall& call) {
    const int deviceId = Value(call, 0);
    const int state = Value(call, 1);
    if (deviceId < 0) return 0;
    return Later([deviceId, state] {
        CDevServiceStateReq request;
        CDlgDoDevStatus dialog(nullptr);
        dialog.SetDevJob(&request);
        dialog.SetJob(state, deviceId);
        dialog.DoModal();
        request.Stop();
    });
}

}  // namespace

VehicleMap VehiclesOfNode(int vehicleId, int groupId) {
    VehicleMap all;
    g_VehicleBaseMgr.GetVehicles(all);
    VehicleMap out;
    if (vehicleId >= 0) {
        for (const auto& [idno, vehicle] : all)
            if (vehicle->GetId() == vehicleId) out.emplace(idno, vehicle);
        return out;
    }
    if (groupId <= 0) return all;
    model::DevListGroup group;
    GroupRecordMap ancestors, subTree;
    if (!g_VehicleBaseMgr.GetGroupTree(groupId, group, ancestors, subTree)) return out;
    for (const auto& [idno, vehicle] : all)
        if (vehicle->GetGroupId() == groupId || subTree.count(vehicle->GetGroupId()) != 0) out.emplace(idno, vehicle);
    return out;
}

void RegisterStatisticsWindows() {
    shell::SetHandOverReceiver("CDlgDev3gFlowStatistic::DoModal", &FlowStatistics);
    shell::SetHandOverReceiver("CDlgDev3gConfig::DoModal", &FlowSettings);
    shell::SetHandOverReceiver("CKestovaDlg::SetVehicleServiceState", &ServiceState);
}
