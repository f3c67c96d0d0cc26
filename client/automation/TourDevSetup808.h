#pragma once

// The screenshot tour's entries for the JT/T 808 set-up host: an area window of a demo vehicle, the
// alarm-handling window and the alarm-record page, each with the set-up library's form inside.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> DevSetup808TourEntries(CTarnvikApp* app);

}  // namespace shell
