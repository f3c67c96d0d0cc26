#pragma once

// The linkage and shield dialogs: the alarm linkage set-up (other-settings pane 1004, top bar 32871) and the
// alarm shield (other-settings pane 1007, event pane 1017, top bar 32938). Each runs modally from the event
// loop right after the call. UI thread only.

namespace alarmlink {

void OpenAlarmSetup();
void OpenAlarmShield();

}  // namespace alarmlink
