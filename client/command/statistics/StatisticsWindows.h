#pragma once

// Installs the openers of the flow windows and the service-state run that the device tree reaches by handing
// over their calls: "CDlgDev3gFlowStatistic::DoModal" (vehicle id, group id; 68030 when the node holds no
// vehicle), "CDlgDev3gConfig::DoModal" (device id) and "CKestovaDlg::SetVehicleServiceState" (device id,
// state). Once, at start-up.

#include "model/VehicleBaseMgr.h"

void RegisterStatisticsWindows();

// The vehicles of a tree node: the vehicle itself, else every vehicle of the group and its sub-groups (the
// whole fleet for group 0 or -1).
VehicleMap VehiclesOfNode(int vehicleId, int groupId);
