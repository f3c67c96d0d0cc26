#pragma once

// The vehicle page (key 1): five identification texts of the vehicle.

#include "ParamPage.h"

class CDlgVehicleInfoSetup : public CParamPage {
    Q_OBJECT
public:
    explicit CDlgVehicleInfoSetup(QWidget* parent);
};
