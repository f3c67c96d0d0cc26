#pragma once

// The screenshot tour's entries for the map pane: the map on the demo city at city and street zoom with the
// monitored vehicles, and the map-type menu.

#include <vector>

#include "app/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> MapTourEntries(CTarnvikApp* app);

}  // namespace shell
