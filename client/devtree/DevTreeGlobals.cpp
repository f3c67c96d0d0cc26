// The device tree's global objects, built in this order and destroyed in the reverse one.

#include "devtree/DevCtrlMgr.h"
#include "devtree/status/VehicleRunning.h"

CDevCtrlMgr g_DevCtrlMgr;
CVehicleRunning g_VehicleRunning;
