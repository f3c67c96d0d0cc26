#pragma once

// Makes vehicle objects (one class for every device type).

#include <cstdint>
#include <memory>

#include "foundation/StaticObject.h"

class CVehicleBase;

class CFactoryVehicle : public CStaticObject<CFactoryVehicle> {
public:
    // A new, empty vehicle owned by the caller.
    std::shared_ptr<CVehicleBase> Create(int32_t devType) const;
};

extern CFactoryVehicle g_FactoryVehicle;
