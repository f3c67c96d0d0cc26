#pragma once

// The screenshot tour's entries for device fences and the map's searches: the fence list and its menu, the
// fence parameter dialog, the fence search with the stays of a search, and the resource search on both tabs.

#include <vector>

#include "app/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> FenceTourEntries(CTarnvikApp* app);

}  // namespace shell
