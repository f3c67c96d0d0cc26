#pragma once

// The screenshot tour's entries for the track information pane's two charts: a morning's demo track replayed
// two thirds of the way, the mouse over one bar.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> TrackInfoTourEntries(CTarnvikApp* app);

}  // namespace shell
