#pragma once

// The screenshot tour's entries for the channel groups and the camera pane: the group pane with a group, the
// group editor, the name entry, the camera pane's tabs, its colour tab and the call-status tab.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> GroupTourEntries(CTarnvikApp* app);

}  // namespace shell
