#pragma once

// Makes device objects by device type: a CDevDvs for type 3, a CDevMDVR for every other value.

#include <cstdint>
#include <memory>

#include "foundation/StaticObject.h"

class CDevBase;

class CFactoryDevice : public CStaticObject<CFactoryDevice> {
public:
    // A new, empty device owned by the caller (shared, so registries and holders can keep it alive).
    std::shared_ptr<CDevBase> Create(int32_t devType) const;
};

extern CFactoryDevice g_FactoryDevice;
