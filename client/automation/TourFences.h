#pragma once

// The screenshot tour's entries for device fences: the fence list and its menu, the fence parameter dialog,
// and the fence search with the stays of a search.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> FenceTourEntries(CTarnvikApp* app);

}  // namespace shell
