#pragma once

// The screenshot tour's entries for the record search module of two customer builds: the rounded look of
// Client bit 12 and the map-object list of Client bit 20, each a module of its own for the vehicle the record
// search page has chosen.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> RecSearchLooksTourEntries(CTarnvikApp* app);

}  // namespace shell
