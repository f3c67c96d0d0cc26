/*
 * Looks a vehicle's picture up afresh at each call: the model supplies the index, which is checked
 * against the image list before use.
 */
#include "command/transfer/VehicleIcons.h"

#include "controls/ImageList.h"
#include "devtree/DevTreeImageList.h"
#include "model/DevTreeImages.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

CVehicleIcons::CVehicleIcons() : m_images(devtree::CreateTreeImages()) {}

// Defined here because unique_ptr needs the complete CImageList to delete it.
CVehicleIcons::~CVehicleIcons() = default;

QIcon CVehicleIcons::Of(int32_t vehicleId) const {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle || !m_images) return {};
    const int index = g_DevTreeImages.GetVehicleImageIndex(*vehicle);
    if (index < 0 || index >= m_images->GetImageCount()) return {};
    return QIcon(m_images->Image(index));
}
