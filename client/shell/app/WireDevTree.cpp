/*
 * Gives the device tree its reach into preview, voice, map, tracks, alarms and command windows
 * through a single DevTreeHost. WireDevTree sets the general callbacks itself, lets three helpers
 * add the preview, navigation and command groups, and installs the result last. Callbacks into a
 * pane find it through the main dialog at call time and treat a missing one as nothing to do,
 * false or null. A chosen vehicle is spread to the other panes through FollowChosenVehicle.
 */
#include "app/WireDevTree.h"

#include "services/EventPool.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "command/DlgSendCtrlSet.h"
#include "command/messaging/MessagingWindows.h"
#include "command/messaging/SmsCommandWindows.h"
#include "command/parameters/ParameterWindows.h"
#include "command/statistics/DlgDevCostsTotal.h"
#include "command/statistics/StatisticsWindows.h"
#include "command/transfer/TransferWindows.h"
#include "devtree/DevTreeHost.h"
#include "devtree/panes/DlgPaneDev.h"
#include "devtree/panes/DlgPaneNav.h"
#include "foundation/Language.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "video/panes/DlgPaneCam.h"
#include "map/panes/DlgPaneMyMapInfo.h"
#include "video/panes/DlgPanePreview.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "playback/tasks/RecordTaskWindows.h"
#include "playback/ui/DlgRecSearch.h"
#include "panes/DlgSystemSetup.h"
#include "video/group/DlgPaneChannelGroup.h"
#include "video/group/MgrChannelGroup.h"
#include "video/voice/DlgVoIP.h"

namespace {

// Asked anew on each call instead of being kept, so a callback works with the dialog that exists
// at that moment, or gets null.
CKestovaDlg* TreeMain() {
    return CKestovaDlg::GetMainDlg();
}

// Covers both a missing main dialog and a missing preview pane, which leaves the callbacks below
// with one null test.
CDlgPanePreview* TreePreview() {
    return TreeMain() != nullptr ? TreeMain()->GetPanePreview() : nullptr;
}

CDlgPaneCam* TreeCam() {
    return TreeMain() != nullptr ? TreeMain()->GetPaneCam() : nullptr;
}

void WirePreview(DevTreeHost& host) {
    // A non-zero result of FindPreviewWindow counts as shown. Without a preview pane the answer is
    // false, so a caller that opens what is not shown may still go on to ask for a preview.
    host.isPreviewShown = [](int vehicleId, int channel, int stream) {
        CDlgPanePreview* preview = TreePreview();
        return preview != nullptr && preview->FindPreviewWindow(vehicleId, channel, stream, nullptr) != 0;
    };
    // False stands both for a zero result from the pane and for no pane at all.
    host.previewInNextWindow = [](int vehicleId, int channel, int stream) {
        CDlgPanePreview* preview = TreePreview();
        return preview != nullptr && preview->PreviewInNextWindow(vehicleId, channel, stream) != 0;
    };
    // Nothing is reported back here, unlike in previewInNextWindow, so a call made without a
    // preview pane is dropped silently.
    host.previewInFocusWindow = [](int vehicleId, int channel, int stream) {
        if (CDlgPanePreview* preview = TreePreview()) preview->PreviewInFocusWindow(vehicleId, channel, stream);
    };
    host.openChannel = [](int vehicleId, int channel, int stream) {
        if (CDlgPanePreview* preview = TreePreview()) preview->OpenChannel(vehicleId, channel, stream);
    };
    host.stopPreview = [](int vehicleId, int channel, int stream) {
        if (CDlgPanePreview* preview = TreePreview()) preview->StopPreviewAll(vehicleId, channel, stream);
    };
    host.refreshPreviewCells = [] {
        if (CDlgPanePreview* preview = TreePreview()) preview->RefreshCells();
    };
    host.startVoice = [](int vehicleId, int kind, int channel) {
        if (CDlgPaneCam* cam = TreeCam()) cam->StartVoice(vehicleId, kind, channel);
    };
    host.stopVoice = [](int vehicleId) {
        if (CDlgPaneCam* cam = TreeCam()) cam->StopVoice(vehicleId);
    };
    // Returns early when no channel group exists, since there is nothing to bring into line.
    // Otherwise the answer comes from the group manager.
    host.followChannelGroups = [](int vehicleId, int channelCount, const std::vector<int>& renamedChannels) {
        if (g_MgrChannelGroup.GetGroupCount() == 0) return false;
        CDlgPanePreview* preview = TreePreview();
        // The manager is handed a callback that takes a group member out of that group's polling
        // in the preview. The pane is looked up once, before the call, and a missing pane skips
        // the polling removal but not the group work itself.
        return g_MgrChannelGroup.FollowVehicleChannels(
            vehicleId, channelCount, renamedChannels, [preview](const QString& group, const GroupChannel& member) {
                if (preview != nullptr) preview->RemovePollingEntry(member.nVehicleId, member.nChannel, group);
            });
    };
    // Refreshes both views of the groups, the preview's polling and the group pane's tree. Each is
    // tested on its own, so the absence of one does not keep the other out of date.
    host.refreshChannelGroups = [] {
        CKestovaDlg* main = TreeMain();
        if (main == nullptr) return;
        if (CDlgPanePreview* preview = main->GetPanePreview()) preview->RefreshPollingGroups();
        if (CDlgPaneChannelGroup* groups = main->GetPaneChannelGroup()) groups->RefreshTree();
    };
}

// The panes that follow a vehicle (and channel, or -1) the tree or a picker chose.
void FollowChosenVehicle(CKestovaDlg& main, int id, int channel) {
    // The panes are tested one by one, so a missing pane does not stop the rest from following.
    // The channel goes to the record search alone: for vehicle 7 and channel 2 it gets both
    // numbers, while the event, track and camera panes get just 7.
    if (CDlgPaneEvent* pane = main.GetPaneEvent()) pane->SelectMonitorVehicle(id);
    if (CDlgPaneTrackNew* pane = main.GetPaneTrackNew()) pane->SetVehicle(id);
    if (CDlgRecSearch* pane = main.GetRecSearch()) pane->SelectVehicle(id, channel);
    if (CDlgPaneCam* pane = main.GetPaneCam()) pane->SetStatusVehicle(id);
}

void WireNavigationPanes(DevTreeHost& host) {
    // The factories return plain QWidget pointers and pass the given parent to the constructor.
    // Code that holds such a pane can therefore lay it out without knowing its class, and comes
    // back through relayoutCamPane for what needs the real type.
    host.makeChannelGroupPane = [](QWidget* parent) -> QWidget* { return new CDlgPaneChannelGroup(parent); };
    host.makeMyMapPane = [](QWidget* parent) -> QWidget* { return new CDlgPaneMyMapInfo(parent); };
    host.makeCamPane = [](QWidget* parent) -> QWidget* { return new CDlgPaneCam(parent); };
    host.relayoutCamPane = [](QWidget* cam) {
        // The checked cast lets a null pointer or a widget of another class pass through without
        // effect.
        if (auto* pane = qobject_cast<CDlgPaneCam*>(cam)) pane->Relayout();
    };
}

// The tree menu's command windows.
void WireTreeCommandWindows(DevTreeHost& host) {
    // Entries wrapped in a lambda drop whatever the called function may return. Those bound by
    // address pass the table's arguments on unchanged.
    host.showSpeechWindow = [] { messaging::ShowSpeechWindow(); };
    host.addSpeechTargets = &messaging::AddSpeechTargets;
    host.showPortDataWindow = [] { messaging::ShowPortDataWindow(); };
    host.addPortDataTargets = &messaging::AddPortDataTargets;
    host.showDispatchForOnlineVehicles = [] { messaging::ShowDispatchForOnlineVehicles(); };
    host.openParamConfig = [](int deviceId, int encodingFlag) { OpenParamConfig(deviceId, encodingFlag); };
    host.openGpsIntervalSetup = &OpenGpsIntervalSetup;
    host.openDeviceTimeSetup = &OpenDeviceTimeSetup;
    host.openMotionDetectArea = &OpenMotionDetectArea;
    host.open808Window = [](int kind, int vehicleId) { Open808Window(kind, vehicleId); };
    host.openSmsCommandWindow = &OpenSmsCommandWindow;
    host.openSmsNumberCommand = [](int vehicleId, int commandIndex) { OpenSmsNumberCommand(vehicleId, commandIndex); };
    host.openDevUpgrade = [](int vehicleId, int groupId) { transfer::OpenDevUpgrade(vehicleId, groupId); };
    host.openSendFile = &transfer::OpenSendFile;
    host.runWifiAreaSetup = &transfer::RunWifiAreaSetup;
    host.openFlowStatistics = &OpenFlowStatistics;
    host.openCostsTotal = [](int vehicleId, int groupId) { OpenCostsTotal(vehicleId, groupId); };
    host.openFlowSettings = [](int deviceId) { OpenFlowSettings(deviceId); };
    host.setServiceState = &RunServiceState;
}

}  // namespace

void WireDevTree() {
    DevTreeHost host;
    // The tree menu's windows of other subsystems.
    host.isVehicleTracked = [](int vehicleId) {
        // With no main dialog or no map pane the vehicle counts as not tracked.
        const CDlgPaneMap* map = TreeMain() != nullptr ? TreeMain()->GetPaneMap() : nullptr;
        return map != nullptr && map->IsVehicleTracked(vehicleId);
    };
    host.addLiveTrack = [](int vehicleId) {
        if (CDlgPaneMap* map = TreeMain() != nullptr ? TreeMain()->GetPaneMap() : nullptr)
            map->AddLiveTrackAtVehicle(vehicleId);
    };
    host.removeLiveTrack = [](int vehicleId) {
        if (CDlgPaneMap* map = TreeMain() != nullptr ? TreeMain()->GetPaneMap() : nullptr)
            map->RemoveLiveTrack(vehicleId);
    };
    host.openTaskQuery = &OpenTaskQuery;
    host.openOfflineTask = &OpenOfflineTask;
    host.openPicturePreview = [](int vehicleId) {
        if (CDlgPanePreview* preview = TreePreview()) preview->OpenPicturePreview(vehicleId);
    };
    // Goes directly to the voice module, so it does not depend on the main dialog being there.
    host.callTalkback = [](int vehicleId) { CDlgVoIP::CallTalkback(vehicleId, true); };
    host.showTalkbackSetup = [] {
        if (CKestovaDlg* main = TreeMain()) main->ShowTalkbackSetup();
    };
    host.showDeviceInfo = &CKestovaDlg::ShowDevInfoById;

    // Selects the vehicle in the tree first and then lets the other panes follow. The -1 says that
    // no channel was chosen.
    host.vehicleChosen = [](int id) {
        CKestovaDlg* main = TreeMain();
        if (main == nullptr) return;
        if (CDlgPaneDev* pane = main->GetPaneDev()) pane->SelectVehicle(id);
        FollowChosenVehicle(*main, id, -1);
    };
    // Narrower than vehicleChosen: just the track pane changes its vehicle, and the tree and the
    // other panes keep theirs.
    host.trackVehicleChosen = [](int id) {
        CKestovaDlg* main = TreeMain();
        if (CDlgPaneTrackNew* track = main != nullptr ? main->GetPaneTrackNew() : nullptr) track->SetVehicle(id);
    };
    host.monitorPane = []() -> IMonitorPane* { return TreeMain() != nullptr ? TreeMain()->GetPaneEvent() : nullptr; };
    // Leaves the tree's own selection alone, unlike vehicleChosen, and carries the channel on to
    // the panes.
    host.vehicleSelected = [](int id, int channel) {
        if (CKestovaDlg* main = TreeMain()) FollowChosenVehicle(*main, id, channel);
    };
    host.alarmDevices = [](const DeviceIdnoArray& ids) {
        if (CKestovaDlg* main = TreeMain()) main->SetAlarmDevices(ids);
    };
    host.onlineLinkage = [](int vehicleId, bool online) {
        if (CKestovaDlg* main = TreeMain()) main->RunOnlineLinkage(vehicleId, online);
    };
    // True needs a main dialog whose map is not loaded yet. Without a main dialog the answer is
    // false, so false does not prove that a map is ready.
    host.mapLoading = [] { return TreeMain() != nullptr && !TreeMain()->IsMapLoaded(); };
    // The native handle is read afresh on each call and is null until there is a map pane, so
    // callers must test it before use.
    host.mainMapHandle = []() -> HWND {
        const CDlgPaneMap* map = TreeMain() != nullptr ? TreeMain()->GetPaneMap() : nullptr;
        return map != nullptr ? static_cast<HWND>(map->MapHandle()) : nullptr;
    };
    host.deviceListChanged = [] {
        // The text is looked up when the event is raised, not when the table is filled.
        if (CKestovaDlg* main = TreeMain()) main->RaiseSystemEvent(kEventDeviceListChanged, CLanguage::Text(31064), 0);
    };
    host.vehicleEvent = [](int vehicleId, int channel) {
        if (CKestovaDlg* main = TreeMain()) main->RaiseVehicleEvent(vehicleId, channel);
    };
    host.snapshot = [](int vehicleId, int channel) {
        if (CKestovaDlg* main = TreeMain()) main->RequestSnapshot(vehicleId, channel);
    };
    host.startLocalRecord = [](const LocalRecordKey& key) { CKestovaDlg::StartLocalRecord(key); };
    host.setupWindow = []() -> QWidget* { return TreeMain() != nullptr ? TreeMain()->GetSystemSetup() : nullptr; };
    // Asks for the password in a modal prompt and blocks until it is closed. The command and the
    // vehicle have to be set before DoModal so that the prompt has them while it is open.
    host.controlPassword = [](QWidget* parent, int code, int parameter, int vehicleId, QString& password) {
        CDlgSendCtrlSet prompt(parent);
        prompt.SetCommand(code, parameter);
        prompt.SetVehicleId(vehicleId);
        // Leaving the prompt in another way than OK returns false and keeps the caller's password
        // string as it was.
        if (prompt.DoModal() != IDOK) return false;
        password = prompt.TakePassword();
        return true;
    };
    // The helpers fill different fields of the same table, so their order among themselves is
    // free, but they must run before SetDevTreeHost takes the table.
    WirePreview(host);
    WireNavigationPanes(host);
    WireTreeCommandWindows(host);
    SetDevTreeHost(std::move(host));
}
