#pragma once

// The screenshot tour's entries for the record search's results pane: the time line and the file list of a
// search of a demo device, the download list under way, and the span picker of a long recording.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> RecResultsTourEntries(CTarnvikApp* app);

}  // namespace shell
