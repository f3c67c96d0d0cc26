#pragma once

// The screenshot tour's entries for the JT/T 808 plug-in: its window on each of its five pages with the log,
// over platsim's JT/T 808 terminal, and a check message.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> Jt808TourEntries(CTarnvikApp* app);

}  // namespace shell
