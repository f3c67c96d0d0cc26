/*
 * Makes a plain CVehicleBase for any device type it is given.
 */
#include "model/FactoryVehicle.h"

#include "model/VehicleBase.h"

std::shared_ptr<CVehicleBase> CFactoryVehicle::Create(int32_t /*devType*/) const {
    return std::make_shared<CVehicleBase>();
}
