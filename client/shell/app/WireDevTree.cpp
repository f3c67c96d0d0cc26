#include "app/WireDevTree.h"

#include "devtree/DevTreeHost.h"
#include "frame/KestovaDlg.h"
#include "panes/DlgPaneDev.h"
#include "panes/DlgPaneEvent.h"
#include "panes/DlgPaneNav.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "playback/ui/DlgRecSearch.h"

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
