#pragma once

// The screenshot tour's entries for the track replay page: a demo vehicle's track of today searched on
// platsim and replayed (control, map with the track and its markers, the information pane), the loading
// window over the page, and the GPS record list with the file the search saved.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> TrackTourEntries(CTarnvikApp* app);

}  // namespace shell
