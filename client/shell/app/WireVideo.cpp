/*
 * Supplies the live-video code and the channel-group panes with their way to the main dialog, the
 * preview, the tree and the camera pane. Two tables are installed, VideoHost and the default
 * GroupPaneServices. The small lookup helpers run inside the callbacks, so a pane is found when it
 * is needed and a missing one gives a neutral answer. Group actions mostly end in the preview's
 * polling, while showing a group in the grid replaces what its cells hold.
 */
#include "app/WireVideo.h"

#include "devtree/DevTreeMessages.h"
#include "frame/KestovaDlg.h"
#include "model/VehicleBaseMgr.h"
#include "video/panes/DlgPaneCam.h"
#include "devtree/panes/DlgPaneDev.h"
#include "devtree/panes/DlgPaneNav.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "video/panes/DlgPanePreview.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "video/VideoHost.h"
#include "video/grid/DlgPaneView.h"
#include "video/group/GroupPaneServices.h"
#include "video/panes/DlgPaneColor.h"

namespace {

CKestovaDlg* VideoMain() {
    return CKestovaDlg::GetMainDlg();
}

// Looked up per call, and null if either the main dialog or the preview pane is missing.
CDlgPanePreview* Preview() {
    return VideoMain() != nullptr ? VideoMain()->GetPanePreview() : nullptr;
}

CDlgPaneDev* Tree() {
    return VideoMain() != nullptr ? VideoMain()->GetPaneDev() : nullptr;
}

CDlgPaneCam* Cam() {
    return VideoMain() != nullptr ? VideoMain()->GetPaneCam() : nullptr;
}

void WireVideoHost() {
    VideoHost host;
    // With no main dialog there is nobody to ask, so the answer is true and the caller may go on.
    // With one, a non-zero result means consent.
    host.confirmStopVoice = [] { return VideoMain() == nullptr || VideoMain()->ConfirmStopVoice() != 0; };
    host.showTalkbackSetup = [] {
        if (CKestovaDlg* main = VideoMain()) main->ShowTalkbackSetup();
    };
    // The result tells whether a main dialog was there to take the request, not whether the
    // picture changed.
    host.applyAspect = [] {
        if (VideoMain() == nullptr) return false;
        VideoMain()->ApplyVideoAspect();
        return true;
    };
    host.applyStreamMode = [] {
        if (VideoMain() == nullptr) return false;
        VideoMain()->ApplyPreviewStreamMode();
        return true;
    };
    host.setColorOfSelectedCell = [](const int* setting) {
        return VideoMain() != nullptr && VideoMain()->SetColorOfSelectedCell(setting);
    };
    host.colorPaneWindow = []() -> QWidget* { return Cam() != nullptr ? Cam()->GetPaneColor() : nullptr; };
    host.ptzLightWiper = [](int light, int wiper) {
        if (CDlgPaneCam* cam = Cam()) cam->SetPtzLightWiper(light, wiper, 0);
    };
    host.toggleCellTitles = [] {
        if (CDlgPanePreview* preview = Preview()) preview->ToggleCellTitles();
    };
    host.relayoutPlayback = [] {
        if (CKestovaDlg* main = VideoMain()) main->RelayoutPlayback();
    };
    // Works when the camera pane sits directly inside a CDlgPaneNav. With another parent, or none,
    // the cast gives null and false tells the caller that nothing was toggled. The pane passed in
    // must not be null.
    host.expandCamPane = [](QWidget* camPane) {
        auto* nav = qobject_cast<CDlgPaneNav*>(camPane->parentWidget());
        if (nav == nullptr) return false;
        nav->ToggleCamPane();
        return true;
    };
    host.snapshot = [](int vehicleId, int channel) {
        if (CKestovaDlg* main = VideoMain()) main->RequestSnapshot(vehicleId, channel);
    };
    host.pollingSettings = [](CDlgPaneView* grid, int window) {
        if (CKestovaDlg* main = VideoMain()) main->ShowViewMgr(grid, window);
    };
    // The focus must move first: the message carries zeros and no vehicle id, so the id reaches
    // the tree through FocusVehicle alone. SendMessage returns after the tree has handled the
    // message.
    host.clearVehicleAlarm = [](int vehicleId) {
        if (CDlgPaneDev* tree = Tree()) {
            tree->FocusVehicle(vehicleId);
            SendMessage(platform::ui::HwndOf(tree), WM_DEVPANE_CLEARALARM, 0, 0);
        }
    };
    host.startVoice = [](int vehicleId, int kind, int channel) {
        if (CDlgPaneCam* cam = Cam()) cam->StartVoice(vehicleId, kind, channel);
    };
    host.stopVoice = [](int vehicleId) {
        if (CDlgPaneCam* cam = Cam()) cam->StopVoice(vehicleId);
    };
    // The vehicle is fetched from the manager by id at call time, so the tree is updated from the
    // current record. An id the manager does not know leaves the tree as it is.
    host.refreshTreeVehicle = [](int vehicleId, int keepOrder) {
        CDlgPaneDev* tree = Tree();
        if (tree == nullptr) return;
        if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId))
            tree->UpdateVehicleItems(*vehicle, 0, keepOrder);
    };
    host.eventPaneWindow = []() -> QWidget* { return VideoMain() != nullptr ? VideoMain()->GetPaneEvent() : nullptr; };
    SetVideoHost(std::move(host));
}

void WireGroupPanes() {
    // Starts from the services already in place, so a field not set below keeps its default.
    GroupPaneServices s = DefaultGroupPaneServices();
    s.isGroupPolled = [](const QString& group) { return Preview() != nullptr && Preview()->IsGroupPolled(group); };
    s.stopGroupPolling = [](const QString& group) {
        if (CDlgPanePreview* preview = Preview()) preview->StopGroupPolling(group);
    };
    // Returns 0 without a preview pane, otherwise the pane's own result.
    s.openGroup = [](const QString& group) { return Preview() != nullptr ? Preview()->OpenGroup(group) : 0; };
    s.addPollingEntry = [](int vehicleId, int channel, const QString& group) {
        if (CDlgPanePreview* preview = Preview()) preview->AddPollingEntry(vehicleId, channel, group);
    };
    s.removePollingEntry = [](int vehicleId, int channel, const QString& group) {
        if (CDlgPanePreview* preview = Preview()) preview->RemovePollingEntry(vehicleId, channel, group);
    };
    // A changed order is taken over by having the preview reload the group's polling entries.
    s.reorderPollingGroup = [](const QString& group) {
        if (CDlgPanePreview* preview = Preview()) preview->ReloadPollingEntries(group);
    };
    s.refreshPollingGroups = [] {
        if (CDlgPanePreview* preview = Preview()) preview->RefreshPollingGroups();
    };
    // Fills the active grid with the group, member 0 in shown cell 0 and so on. The cells are
    // closed first, so an empty group still clears the grid.
    s.showInActiveGrid = [](const std::vector<GroupChannel>& members) {
        CDlgPaneView* grid = Preview() != nullptr ? Preview()->GetActiveView() : nullptr;
        if (grid == nullptr) return;
        grid->CloseAllCells();
        const int shown = grid->GetShownCellCount();
        // Stops at the smaller of the two counts. With 4 shown cells and 6 members the first 4 are
        // opened and the last 2 left out; with 9 cells and 2 members the other 7 stay closed.
        for (int i = 0; i < shown && i < static_cast<int>(members.size()); ++i)
            grid->OpenInShownCell(i, members[i].nVehicleId, members[i].nChannel);
    };
    // Goes through the tree pane and not the preview, so it needs the tree to exist.
    s.openChannelVideo = [](int vehicleId, int channel) {
        if (CDlgPaneDev* dev = Tree()) dev->OpenChannelVideo(vehicleId, channel, 0);
    };
    // Puts the changed set back as the default, which is what a later DefaultGroupPaneServices
    // call should start from.
    SetDefaultGroupPaneServices(std::move(s));
}

}  // namespace

void WireVideo() {
    WireVideoHost();
    WireGroupPanes();
}
