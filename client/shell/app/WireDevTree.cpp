#include "app/WireDevTree.h"

#include "devtree/DevTreeHost.h"
#include "frame/KestovaDlg.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "devtree/panes/DlgPaneNav.h"
#include "panes/DlgPaneTrackNew.h"
#include "panes/DlgRecSearch.h"

void WireDevTree() {
    DevTreeHost host;
    host.vehicleChosen = [](int id) {
        CKestovaDlg* main = CKestovaDlg::GetMainDlg();
        if (main == nullptr) return;
        if (CDlgPaneDev* pane = main->GetPaneDev()) pane->SelectVehicle(id);
        if (CDlgPaneEvent* pane = main->GetPaneEvent()) pane->SelectMonitorVehicle(id);
        if (CDlgPaneTrackNew* pane = main->GetPaneTrackNew()) pane->SetVehicle(id);
        if (CDlgRecSearch* pane = main->GetRecSearch()) pane->SelectVehicle(id, -1);
        if (CDlgPaneNav* pane = main->GetPaneNav()) pane->SelectCamVehicle(id);
    };
    host.trackVehicleChosen = [](int id) {
        CKestovaDlg* main = CKestovaDlg::GetMainDlg();
        if (CDlgPaneTrackNew* track = main != nullptr ? main->GetPaneTrackNew() : nullptr) track->SetVehicle(id);
    };
    SetDevTreeHost(std::move(host));
}
