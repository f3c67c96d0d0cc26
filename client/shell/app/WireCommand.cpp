/*
 * Installs two separate tables: one lets the command code reach the main dialog's panes, the other
 * lets services drive the dispatch window. The pane callbacks look up the main dialog on each call
 * and fall back to null or 0 without one. The dispatch callbacks go straight to the messaging
 * functions and need no main dialog.
 */
#include "app/WireCommand.h"

#include "command/CommandHost.h"
#include "command/messaging/MessagingWindows.h"
#include "frame/KestovaDlg.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "services/DispatchWindowHost.h"

void WireCommand() {
    CommandHost host;
    host.eventPaneWindow = []() -> QWidget* {
        CKestovaDlg* main = CKestovaDlg::GetMainDlg();
        return main != nullptr ? main->GetPaneEvent() : nullptr;
    };
    // The result of SendPtzToSelectedCell is passed back unchanged, so a caller cannot tell a 0
    // from it apart from a missing main dialog.
    host.ptzToSelectedCell = [](int command, int parameter, int speed) {
        CKestovaDlg* main = CKestovaDlg::GetMainDlg();
        return main != nullptr ? main->SendPtzToSelectedCell(command, parameter, speed) : 0;
    };
    host.devLoginKeeper = []() -> IDevLoginKeeper* {
        CKestovaDlg* main = CKestovaDlg::GetMainDlg();
        return main != nullptr ? main->GetPaneDev() : nullptr;
    };
    SetCommandHost(std::move(host));

    DispatchWindowHost dispatch;
    dispatch.isVisible = &messaging::IsDispatchWindowVisible;
    dispatch.setCommandId = &messaging::SetDispatchCommandId;
    dispatch.setPosition = &messaging::SetDispatchPosition;
    dispatch.showWithTargets = [](const std::vector<std::pair<int32_t, QString>>& targets) {
        messaging::ShowDispatchWithTargets(targets);
    };
    SetDispatchWindowHost(std::move(dispatch));
}
