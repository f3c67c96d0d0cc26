#pragma once

// The screenshot tour's entries for the event pane and its alarm lists: the pane on each of its tabs, the
// alarm list's context menu, the alarm picture viewer and a device's talk-back request.
// The entries register themselves (the .cpp); other legs of the tour use what is declared here.

namespace shell {

// Until the platform pushed alarms of its own, a few of the demo fleet's kinds (a type-38 alarm with a map
// marker among them) fill the event pane's lists.
void FillAlarmListWhenEmpty();

}  // namespace shell
