#pragma once

// The screenshot tour's entries for remote playback: the record search's playback pane playing a demo
// recording, and our record player on a record file downloaded from the same recording.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> RecPlaybackTourEntries(CTarnvikApp* app);

}  // namespace shell
