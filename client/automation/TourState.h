#pragma once

// The screenshot tour's entries for the vehicle state statistics (each of its four pages) and the fuel-sensor
// calibration (the popup with a vehicle's table, its add-point dialog, the settings pane's calibration page).

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> StateTourEntries(CTarnvikApp* app);

}  // namespace shell
