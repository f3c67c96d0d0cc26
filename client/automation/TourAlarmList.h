#pragma once

// The screenshot tour's entries for the event pane and its alarm lists: the pane on each of its tabs, the
// alarm list's context menu, the alarm picture viewer and a device's talk-back request.

#include <vector>

#include "automation/Tour.h"

class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> AlarmListTourEntries(CTarnvikApp* app);
// Until the platform pushed alarms of its own, a few of the demo fleet's kinds (a type-38 alarm with a map
// marker among them) fill the event pane's lists.
void FillAlarmListWhenEmpty();

}  // namespace shell
