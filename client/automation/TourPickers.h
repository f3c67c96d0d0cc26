#pragma once

// The screenshot tour's entries for the device windows: the information page, the all-devices and device
// status lists, the vehicle search with results, the selector combo's drop-down and the vehicle pickers.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> PickerTourEntries(CTarnvikApp* app);

}  // namespace shell
