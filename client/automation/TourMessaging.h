#pragma once

// The screenshot tour's entries for texts to devices: the speech window with its results, the preset list
// and its editor, the port-data window, the dispatch window with results and the SMS window.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> MessagingTourEntries(CTarnvikApp* app);

}  // namespace shell
