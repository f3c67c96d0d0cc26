#pragma once

// The screenshot tour's entries for the pan-tilt-zoom tab (standard, compact and reduced variants) and the SMS
// device-command windows (the three command kinds, set number and get state).

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> PtzTourEntries(CTarnvikApp* app);

}  // namespace shell
