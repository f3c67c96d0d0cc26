/*
 * Creates a CDevDvs for type 3 and a CDevMDVR for any other value.
 */
#include "model/FactoryDevice.h"

#include "model/DevDvs.h"
#include "model/DevMDVR.h"

std::shared_ptr<CDevBase> CFactoryDevice::Create(int32_t devType) const {
    if (devType == 3) return std::make_shared<CDevDvs>();
    return std::make_shared<CDevMDVR>();
}
