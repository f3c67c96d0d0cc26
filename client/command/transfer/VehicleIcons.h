#pragma once

// The device tree's vehicle pictures for the transfer windows' vehicle rows (18 x 16, the vehicle's icon
// and state as the tree shows them), loaded from the current skin once per holder.

#include <QIcon>

#include <cstdint>
#include <memory>

class CImageList;

class CVehicleIcons {
public:
    CVehicleIcons();
    ~CVehicleIcons();
    // The picture of the vehicle now; empty for a vehicle the model does not hold.
    QIcon Of(int32_t vehicleId) const;

private:
    std::unique_ptr<CImageList> m_images;
};
