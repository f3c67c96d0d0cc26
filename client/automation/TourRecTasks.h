#pragma once

// The screenshot tour's entries for the download-task list and its add form, the offline files and their
// upload form, and the offline task, for Bus 101 against the demo platform.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> RecTasksTourEntries(CTarnvikApp* app);

}  // namespace shell
