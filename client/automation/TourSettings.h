#pragma once

// The screenshot tour's entries for the settings windows: the popup with each of its three pages, the settings
// pane of the skin variant with its six pages, and the all-in-one dialog with and without the map module.

#include <vector>

#include "automation/Tour.h"

class CDlgSystemSetup;
class CTarnvikApp;

namespace shell {

std::vector<CTour::Entry> SettingsTourEntries(CTarnvikApp* app);
// The settings pane of the skin variant, made, laid out and shown (the caller deletes it).
CDlgSystemSetup* ShowSettingsPane();

}  // namespace shell
