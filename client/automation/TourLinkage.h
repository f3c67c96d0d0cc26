#pragma once

// The screenshot tour's entries for alarm linkage and shields: the per-vehicle linkage dialog, the linkage page
// of the settings, the shield dialog and the shield page.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> LinkageTourEntries(CTarnvikApp* app);

}  // namespace shell
