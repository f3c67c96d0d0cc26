#pragma once

// The screenshot tour's entries for the user's map objects: the editor for a point, a circle and a line, the
// coordinate list, and the my-map page's three tabs.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> MapObjectTourEntries(CTarnvikApp* app);

}  // namespace shell
