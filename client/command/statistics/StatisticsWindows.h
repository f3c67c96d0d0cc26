#pragma once

// The flow windows and the service-state run the device tree opens through its host table, each from the event
// loop.

#include "model/VehicleBaseMgr.h"

// The flow statistics of a tree node's vehicles (vehicle id, else group id; -1 for none); text 68030 when the
// node holds no vehicle.
void OpenFlowStatistics(int vehicleId, int groupId);
// The flow settings of a device; false for an unknown device.
bool OpenFlowSettings(int deviceId);
// Sets a device's service state, showing the run's progress; nothing for a device id below 0.
void RunServiceState(int deviceId, int state);

// The vehicles of a tree node: the vehicle itself, else every vehicle of the group and its sub-groups (the
// whole fleet for group 0 or -1).
VehicleMap VehiclesOfNode(int vehicleId, int groupId);
