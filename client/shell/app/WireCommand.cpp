#include "app/WireCommand.h"

#include "command/CommandHost.h"
#include "frame/KestovaDlg.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"

void WireCommand() {
    CommandHost host;
    host.eventPaneWindow = []() -> QWidget* {
        CKestovaDlg* main = CKestovaDlg::GetMainDlg();
        return main != nullptr ? main->GetPaneEvent() : nullptr;
    };
    host.ptzToSelectedCell = [](int command, int parameter, int speed) {
        CKestovaDlg* main = CKestovaDlg::GetMainDlg();
        return main != nullptr ? main->SendPtzToSelectedCell(command, parameter, speed) : 0;
    };
    host.devLoginKeeper = []() -> IDevLoginKeeper* {
        CKestovaDlg* main = CKestovaDlg::GetMainDlg();
        return main != nullptr ? main->GetPaneDev() : nullptr;
    };
    SetCommandHost(std::move(host));
}
