#pragma once

// The screenshot tour's entries for the device-command windows not pictured elsewhere: the speech window's
// preset-sentence menu.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> CommandsTourEntries(CTarnvikApp* app);

}  // namespace shell
