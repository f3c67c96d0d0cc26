/*
 * Lets the map panes start voice, snapshots, controls, previews and command windows that belong to
 * other parts of the shell. The callbacks in MapPaneHost find their pane through the main dialog
 * when called, and do nothing or return an empty value if it is absent. Some entries come in sets,
 * where one makes a widget and others later work on that same widget. WireMap fills the table,
 * adds the command windows and installs it at the end.
 */
#include "app/WireMap.h"

#include "command/messaging/MessagingWindows.h"
#include "command/parameters/ParameterWindows.h"
#include "command/transfer/TransferWindows.h"
#include "devtree/panes/DlgPaneDev.h"
#include "frame/KestovaDlg.h"
#include "map/MapPaneHost.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "map/panes/DlgPaneMyMapInfo.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "model/VehicleBaseMgr.h"
#include "video/panes/DlgPaneCam.h"
#include "video/panes/DlgPanePreview.h"
#include "video/voice/DlgVoIP.h"
#include "playback/ui/DlgVehicleTask.h"
#include "playback/ui/DlgVurResAndBack.h"

namespace {

CKestovaDlg* MapMain() {
    return CKestovaDlg::GetMainDlg();
}

// Shared by addUserObject and addUserLine, which drop the new item when this gives null.
CDlgPaneMyMapInfo* UserObjectsPane() {
    return MapMain() != nullptr ? MapMain()->GetPaneMyMapInfo() : nullptr;
}

// The map commands' windows.
void WireMapCommandWindows(MapPaneHost& host) {
    host.addSmsTarget = [](int vehicleId) { messaging::AddMapTargetToSmsWindow(vehicleId); };
    host.openParamConfig = [](int deviceId, int encodingFlag) { OpenParamConfig(deviceId, encodingFlag); };
    host.showEquipmentPromote = &transfer::ShowEquipmentPromote;
    host.addEquipmentPromoteTargets = &transfer::AddEquipmentPromoteTargets;
}

}  // namespace

void WireMap() {
    MapPaneHost host;
    // The vehicle menu's windows of other subsystems.
    host.startVoice = [](int vehicleId, int kind, int channel) {
        if (CDlgPaneCam* cam = MapMain() != nullptr ? MapMain()->GetPaneCam() : nullptr)
            cam->StartVoice(vehicleId, kind, channel);
    };
    host.callTalkback = [](int vehicleId) { CDlgVoIP::CallTalkback(vehicleId, true); };
    host.snapshot = [](int vehicleId, int channel) {
        if (CKestovaDlg* main = MapMain()) main->RequestSnapshot(vehicleId, channel);
    };
    // Two lookups must succeed before a control is sent: the tree pane that does the sending and
    // the vehicle record for the id. An unknown id ends here without a message to the caller.
    host.sendVehicleControl = [](int vehicleId, int code, int parameter) {
        CDlgPaneDev* tree = MapMain() != nullptr ? MapMain()->GetPaneDev() : nullptr;
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
        if (tree != nullptr && vehicle) tree->SendCtrlToVehicle(*vehicle, code, parameter);
    };
    host.showDeviceInfo = &CKestovaDlg::ShowDevInfoById;

    host.mainMapPane = []() -> CDlgPaneMap* { return MapMain() != nullptr ? MapMain()->GetPaneMap() : nullptr; };
    // Takes two steps, from the main dialog to the track pane and from there to the map inside it.
    // This is a different pane from the one mainMapPane returns.
    host.trackMapPane = []() -> CDlgPaneMap* {
        CDlgPaneTrackNew* track = MapMain() != nullptr ? MapMain()->GetPaneTrackNew() : nullptr;
        return track != nullptr ? track->GetPaneMap() : nullptr;
    };
    // Pairs a pointer to the event pane's monitor with the pane itself. The list holds pointers
    // and no copies, so it should be fetched when needed and not kept beyond the pane's life.
    // Without an event pane both returns keep the same type through an empty FollowedList.
    host.monitorList = [] {
        CDlgPaneEvent* events = MapMain() != nullptr ? MapMain()->GetPaneEvent() : nullptr;
        return events != nullptr ? MapPaneHost::FollowedList{&events->Monitor(), events} : MapPaneHost::FollowedList{};
    };
    host.addUserObject = [](const model::UserMapObject& object) {
        if (CDlgPaneMyMapInfo* pane = UserObjectsPane()) pane->AddObject(object);
    };
    host.addUserLine = [](const model::UserMapLine& line) {
        if (CDlgPaneMyMapInfo* pane = UserObjectsPane()) pane->AddLine(line);
    };
    host.alarmPictures = []() -> CDlgAlarmPic* { return MapMain() != nullptr ? MapMain()->GetAlarmPicDlg() : nullptr; };
    host.showDevicePicture = [](const model::VehiAlarmRecord& alarm) {
        if (CKestovaDlg* main = MapMain()) main->ShowAlarmPicture(alarm);
    };
    host.openPreviewChannel = [](int vehicleId, int channel, int stream) {
        // The stream number is passed through as given, and the call is dropped when there is no
        // preview pane.
        if (CDlgPanePreview* preview = MapMain() != nullptr ? MapMain()->GetPanePreview() : nullptr)
            preview->OpenChannel(vehicleId, channel, stream);
    };
    // The mode is fixed here, so the map code gets a chooser for tracks without naming the class
    // or its modes.
    host.makeTrackChooser = [](QWidget* page) -> QWidget* {
        return new CDlgVurResAndBack(CDlgVurResAndBack::kModeTrack, page);
    };
    // The cast is unchecked, so the widget passed in must be one that makeTrackChooser returned.
    // Another kind of widget, or null, would be undefined behaviour.
    host.placeChooserButtons = [](QWidget* chooser, int left, int width) {
        static_cast<CDlgVurResAndBack*>(chooser)->PlaceButtons(left, width);
    };
    host.makeVehicleTaskList = [](QWidget* page) -> QWidget* { return new CDlgVehicleTask(page); };
    // Works on the widget made by makeVehicleTaskList and relies on that, because the static cast
    // tests nothing.
    host.startVehicleTaskList = [](QWidget* list, const TaskQueryRecord& request) {
        static_cast<CDlgVehicleTask*>(list)->Start(request);
    };
    // Has the same precondition as startVehicleTaskList: the list must come from
    // makeVehicleTaskList.
    host.chosenVehicleTask = [](QWidget* list) { return static_cast<CDlgVehicleTask*>(list)->GetSelectedTask(); };
    WireMapCommandWindows(host);
    SetMapPaneHost(std::move(host));
}
