#pragma once

// The screenshot tour's entry for the report page: the main window on the first plug-in page, with the platform's
// fleet report loaded through the web-browser plug-in.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> ReportTourEntries(CTarnvikApp* app);

}  // namespace shell
