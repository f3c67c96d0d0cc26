#pragma once

// The screenshot tour's entries for file transfers to devices: the firmware upgrade window after a run over
// the demo devices, and the upgrade-by-message window with an uploaded file while it tells the vehicles.

#include <vector>

#include "app/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> TransferTourEntries(CTarnvikApp* app);

}  // namespace shell
