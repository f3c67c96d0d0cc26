#pragma once

// The screenshot tour's entries for the Wi-Fi area window and the picture window, both in the middle of a
// run against the demo platform.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> SendFileTourEntries(CTarnvikApp* app);

}  // namespace shell
