#pragma once

// The screenshot tour's entry for the local recordings' management window, after a short recording of a
// demo channel so that it lists a file.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> RecordingTourEntries(CTarnvikApp* app);

}  // namespace shell
