#pragma once

// The screenshot tour's entries for the small settings dialogs: hot keys, logo set-up with a chosen
// picture, change password, and the other-settings pane with the captions of the default build and of the
// bit-12 build.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> DialogTourEntries(CTarnvikApp* app);

}  // namespace shell
