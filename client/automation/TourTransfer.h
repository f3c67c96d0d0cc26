#pragma once

// The screenshot tour's entries for file transfers to devices: the firmware upgrade window after a run over
// the demo devices, and the upgrade-by-message window with its targets and an uploaded file ready to send.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> TransferTourEntries(CTarnvikApp* app);

}  // namespace shell
