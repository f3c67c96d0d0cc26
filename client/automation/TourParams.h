#pragma once

// The screenshot tour's entries for device parameters: the parameter window on-line with the type-16 device's
// plug-in, the multi-device application with its rows, the GPS interval, device time and device login
// prompts, and the motion-detection area over a fresh snapshot.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> ParamTourEntries(CTarnvikApp* app);

}  // namespace shell
