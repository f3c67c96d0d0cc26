#pragma once

// Opens the linkage and shield dialogs for the calls other windows hand over: "CDlgAlarmSetup::DoModal"
// (other-settings pane 1004, top bar 32871) and "CDlgAlarmShiledSet::DoModal" (other-settings pane 1007, event
// pane 1017, top bar 32938). Each runs modally from the event loop right after the call. Call once at
// start-up, on the UI thread.

namespace alarmlink {

void RegisterLinkageWindows();

}  // namespace alarmlink
