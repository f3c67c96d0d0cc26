#pragma once

// The screenshot tour's entries for pictures of the live preview: the snapshot viewer with a capture of a
// demo cell, and cells in picture and single-picture mode beside live ones.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> PictureTourEntries(CTarnvikApp* app);

}  // namespace shell
