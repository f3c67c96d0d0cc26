/*
 * Keeps the rows of a registered list in step with the fleet model, matching them by the vehicle
 * id in their item data. A vehicle's change renews one row's image; a rebuild only removes rows
 * and adds none.
 */
#include "devtree/DevListCtrl.h"

#include "controls/ListCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "model/DevTreeImages.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

CDevListCtrl::CDevListCtrl(CListCtrl* list, QWidget* owner) : CDevCtrl(list, owner) {}

CListCtrl* CDevListCtrl::List() const {
    return static_cast<CListCtrl*>(Control());
}

void CDevListCtrl::UpdateVehicle(CDevCtrlMgr& manager, const CVehicleBase& vehicle, int changeFlag, int) {
    if (!IsLive() || changeFlag != 0) return;
    CListCtrl* list = List();
    // Through uint32_t, so a negative id is not sign-extended: -1 becomes 0xFFFFFFFF, which the
    // casts in Rebuild turn back into -1.
    const DWORD_PTR id = static_cast<DWORD_PTR>(static_cast<uint32_t>(vehicle.GetId()));
    for (int row = 0; row < list->GetItemCount(); ++row) {
        if (list->GetItemData(row) == id) {
            manager.SetListRowImage(list, row, g_DevTreeImages.GetVehicleImageIndex(vehicle));
            return;
        }
    }
}

void CDevListCtrl::Rebuild(CDevCtrlMgr&) {
    if (!IsLive()) return;
    CListCtrl* list = List();
    // From the last row up, so that removing one never skips the next.
    for (int row = list->GetItemCount() - 1; row >= 0; --row) {
        const auto id = static_cast<int32_t>(static_cast<uint32_t>(list->GetItemData(row)));
        if (!g_VehicleBaseMgr.FindVehicleById(id)) list->DeleteItem(row);
    }
}
