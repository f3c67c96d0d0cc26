#pragma once

// The adapter of a registered vehicle list: each row carries its vehicle's id as item data (the owning dialog
// fills the rows); the adapter keeps the rows' images current and drops rows whose vehicle left the model.

#include "devtree/DevCtrl.h"

class CListCtrl;

class CDevListCtrl : public CDevCtrl {
public:
    CDevListCtrl(CListCtrl* list, QWidget* owner);

    void UpdateVehicle(CDevCtrlMgr& manager, const CVehicleBase& vehicle, int changeFlag, int keepOrder) override;
    void Rebuild(CDevCtrlMgr& manager) override;

    CListCtrl* List() const;
};
