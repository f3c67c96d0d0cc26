#pragma once

// The screenshot tour's entries for the main map: platsim's tiles at city and street zoom with the demo
// vehicles, a vehicle's tip and right-click menu, the map-type menu, a marker's pop-up, an alarm marker's menu
// and the resource search it opens (both tabs), and the graticule a map draws where no tile arrives.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> MapTourEntries(CTarnvikApp* app);

}  // namespace shell
