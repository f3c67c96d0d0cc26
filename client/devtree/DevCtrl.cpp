/*
 * By default, refreshes a batched vehicle as a single update.
 */
#include "devtree/DevCtrl.h"

// Adds no level, so the caller re-sorts nothing for it.
void CDevCtrl::UpdateVehicleOfMany(CDevCtrlMgr& manager, const CVehicleBase& vehicle, std::set<HTREEITEM>&, int) {
    UpdateVehicle(manager, vehicle, 0, 0);
}
