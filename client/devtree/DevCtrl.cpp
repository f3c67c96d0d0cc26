#include "devtree/DevCtrl.h"

#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

void CDevCtrl::UpdateVehicles(CDevCtrlMgr& manager, const std::vector<int>& vehicleIds) {
    for (int id : vehicleIds) {
        if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id)) UpdateVehicle(manager, *vehicle, 0, 0);
    }
}
