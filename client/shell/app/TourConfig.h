#pragma once

// The screenshot tour's entries for the configuration plug-ins: the type-16 window on each of its eight pages
// and a check message, the type-14 window on each of its six pages. The plug-ins are loaded and hosted as the
// parameter window hosts them, their requests carried to platsim's demo devices.

#include <vector>

#include "app/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> ConfigTourEntries(CTarnvikApp* app);

}  // namespace shell
