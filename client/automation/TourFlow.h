#pragma once

// The screenshot tour's entries for the flow windows: the flow settings as read and with monitoring off, the
// usage correction, the flow statistics of the fleet and the service-state progress dialog.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> FlowTourEntries(CTarnvikApp* app);

}  // namespace shell
