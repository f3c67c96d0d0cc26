#pragma once

// The screenshot tour's entries for the record search module: the conditions for recordings (after a search
// of today on a demo vehicle), for pictures and for device logs, and the track-replay / record-playback
// chooser of the Client bit 18 build, and the track replay page's vehicle task list of a demo bus line.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> RecSearchTourEntries(CTarnvikApp* app);

}  // namespace shell
