#pragma once

// The screenshot tour's entries for the settings windows: the popup with each of its three pages, the settings
// pane of the skin variant with its six pages, and the all-in-one dialog with and without the map module.
// The entries register themselves (the .cpp); other legs of the tour use what is declared here.

class CDlgSystemSetup;

namespace shell {

// The settings pane of the skin variant, made, laid out and shown (the caller deletes it).
CDlgSystemSetup* ShowSettingsPane();

}  // namespace shell
