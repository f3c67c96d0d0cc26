#pragma once

// The screenshot tour's entries for the voice functions: the voice panel idle and listening, and the
// push-to-talk settings window with and without its control.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> VoiceTourEntries(CTarnvikApp* app);

}  // namespace shell
