/*
 * Lists the slots of eight host tables that hold no function. UnwiredHostMembers gets each table
 * from its getter and passes every slot to AddUnwired as a bool, which appends the slot's name
 * when the bool is false. The slots are only tested, never called, so asking triggers none of the
 * actions behind them. The answer describes the moment of the call, so it is meaningful only once
 * the tables have been wired. Size checks at compile time tie each table to the number of slots
 * listed for it.
 */
#include "app/UnwiredHostMembers.h"

#include <functional>

#include "alarm/AlarmHost.h"
#include "command/CommandHost.h"
#include "devtree/DevTreeHost.h"
#include "map/MapPaneHost.h"
#include "services/DispatchWindowHost.h"
#include "services/MenuHost.h"
#include "playback/PlaybackHost.h"
#include "video/VideoHost.h"

namespace {

// Every table holds only function members (MapPaneHost also declares a type): a member added to a table and
// not to its list here fails to compile.
constexpr size_t kFunctionSize = sizeof(std::function<void()>);

// The factor is the number of AddUnwired calls for this table below. A 57th function in the struct
// makes its size 57 * kFunctionSize and stops the build here; raise the number and add the call in
// the same change, since the compiler compares the size with the number, not with the list.
static_assert(sizeof(DevTreeHost) == 56 * kFunctionSize);
// The type declared inside MapPaneHost takes no room in an object, so the size is still that of
// its 22 functions.
static_assert(sizeof(MapPaneHost) == 22 * kFunctionSize);
// A removed or renamed member is caught further down rather than here: its cast in the list names
// it and no longer compiles. So swapping one member for another is noticed even though the size
// stays the same.
static_assert(sizeof(VideoHost) == 17 * kFunctionSize);
static_assert(sizeof(AlarmHost) == 15 * kFunctionSize);
static_assert(sizeof(PlaybackHost) == 1 * kFunctionSize);
// A member that is not a function, such as a flag, breaks this equality as well, because the
// struct grows beyond three function objects. The check would then need a term for it.
static_assert(sizeof(CommandHost) == 3 * kFunctionSize);
static_assert(sizeof(MenuHost) == 2 * kFunctionSize);
static_assert(sizeof(DispatchWindowHost) == 4 * kFunctionSize);

// A wired slot adds nothing, so fully wired tables give an empty list. The first operand is made a
// std::string because two C strings cannot be joined with +. For example "AlarmHost", "snapshot"
// and false append "AlarmHost::snapshot".
void AddUnwired(std::vector<std::string>& out, const char* table, const char* member, bool wired) {
    if (!wired) out.push_back(std::string(table) + "::" + member);
}

}  // namespace

// The order of the result is fixed: table by table, and within a table in the order of the calls.
// No pair of table and member is listed twice, so the result has no duplicates. An empty result
// says that each slot has some function, not that it is the right one.
std::vector<std::string> UnwiredHostMembers() {
    std::vector<std::string> out;
    // Taken by const reference, as are the tables below: this looks at the live table without
    // copying its functions, and nothing here can change a slot by mistake.
    const DevTreeHost& tree = GetDevTreeHost();
    // std::function converts to bool only explicitly, so the cast is needed to pass it as an
    // argument. The two texts are typed by hand and the compiler does not compare them with the
    // member, so a rename has to be carried into the text as well.
    AddUnwired(out, "DevTreeHost", "isVehicleTracked", static_cast<bool>(tree.isVehicleTracked));
    AddUnwired(out, "DevTreeHost", "addLiveTrack", static_cast<bool>(tree.addLiveTrack));
    AddUnwired(out, "DevTreeHost", "removeLiveTrack", static_cast<bool>(tree.removeLiveTrack));
    AddUnwired(out, "DevTreeHost", "openTaskQuery", static_cast<bool>(tree.openTaskQuery));
    AddUnwired(out, "DevTreeHost", "openOfflineTask", static_cast<bool>(tree.openOfflineTask));
    AddUnwired(out, "DevTreeHost", "openPicturePreview", static_cast<bool>(tree.openPicturePreview));
    AddUnwired(out, "DevTreeHost", "callTalkback", static_cast<bool>(tree.callTalkback));
    AddUnwired(out, "DevTreeHost", "showTalkbackSetup", static_cast<bool>(tree.showTalkbackSetup));
    AddUnwired(out, "DevTreeHost", "showDeviceInfo", static_cast<bool>(tree.showDeviceInfo));
    AddUnwired(out, "DevTreeHost", "vehicleChosen", static_cast<bool>(tree.vehicleChosen));
    AddUnwired(out, "DevTreeHost", "trackVehicleChosen", static_cast<bool>(tree.trackVehicleChosen));
    AddUnwired(out, "DevTreeHost", "monitorPane", static_cast<bool>(tree.monitorPane));
    AddUnwired(out, "DevTreeHost", "vehicleSelected", static_cast<bool>(tree.vehicleSelected));
    AddUnwired(out, "DevTreeHost", "alarmDevices", static_cast<bool>(tree.alarmDevices));
    AddUnwired(out, "DevTreeHost", "onlineLinkage", static_cast<bool>(tree.onlineLinkage));
    AddUnwired(out, "DevTreeHost", "mapLoading", static_cast<bool>(tree.mapLoading));
    AddUnwired(out, "DevTreeHost", "mainMapHandle", static_cast<bool>(tree.mainMapHandle));
    AddUnwired(out, "DevTreeHost", "deviceListChanged", static_cast<bool>(tree.deviceListChanged));
    AddUnwired(out, "DevTreeHost", "vehicleEvent", static_cast<bool>(tree.vehicleEvent));
    AddUnwired(out, "DevTreeHost", "snapshot", static_cast<bool>(tree.snapshot));
    AddUnwired(out, "DevTreeHost", "startLocalRecord", static_cast<bool>(tree.startLocalRecord));
    AddUnwired(out, "DevTreeHost", "setupWindow", static_cast<bool>(tree.setupWindow));
    AddUnwired(out, "DevTreeHost", "controlPassword", static_cast<bool>(tree.controlPassword));
    AddUnwired(out, "DevTreeHost", "isPreviewShown", static_cast<bool>(tree.isPreviewShown));
    AddUnwired(out, "DevTreeHost", "previewInNextWindow", static_cast<bool>(tree.previewInNextWindow));
    AddUnwired(out, "DevTreeHost", "previewInFocusWindow", static_cast<bool>(tree.previewInFocusWindow));
    AddUnwired(out, "DevTreeHost", "openChannel", static_cast<bool>(tree.openChannel));
    AddUnwired(out, "DevTreeHost", "stopPreview", static_cast<bool>(tree.stopPreview));
    AddUnwired(out, "DevTreeHost", "refreshPreviewCells", static_cast<bool>(tree.refreshPreviewCells));
    // startVoice is also a slot of MapPaneHost, VideoHost and AlarmHost. These are separate
    // objects, and filling one leaves the others empty, which is why the reported name carries its
    // table.
    AddUnwired(out, "DevTreeHost", "startVoice", static_cast<bool>(tree.startVoice));
    AddUnwired(out, "DevTreeHost", "stopVoice", static_cast<bool>(tree.stopVoice));
    AddUnwired(out, "DevTreeHost", "followChannelGroups", static_cast<bool>(tree.followChannelGroups));
    AddUnwired(out, "DevTreeHost", "refreshChannelGroups", static_cast<bool>(tree.refreshChannelGroups));
    AddUnwired(out, "DevTreeHost", "makeChannelGroupPane", static_cast<bool>(tree.makeChannelGroupPane));
    AddUnwired(out, "DevTreeHost", "makeMyMapPane", static_cast<bool>(tree.makeMyMapPane));
    AddUnwired(out, "DevTreeHost", "makeCamPane", static_cast<bool>(tree.makeCamPane));
    AddUnwired(out, "DevTreeHost", "relayoutCamPane", static_cast<bool>(tree.relayoutCamPane));
    AddUnwired(out, "DevTreeHost", "showSpeechWindow", static_cast<bool>(tree.showSpeechWindow));
    AddUnwired(out, "DevTreeHost", "addSpeechTargets", static_cast<bool>(tree.addSpeechTargets));
    AddUnwired(out, "DevTreeHost", "showPortDataWindow", static_cast<bool>(tree.showPortDataWindow));
    AddUnwired(out, "DevTreeHost", "addPortDataTargets", static_cast<bool>(tree.addPortDataTargets));
    AddUnwired(out, "DevTreeHost", "showDispatchForOnlineVehicles",
               static_cast<bool>(tree.showDispatchForOnlineVehicles));
    AddUnwired(out, "DevTreeHost", "openParamConfig", static_cast<bool>(tree.openParamConfig));
    AddUnwired(out, "DevTreeHost", "openGpsIntervalSetup", static_cast<bool>(tree.openGpsIntervalSetup));
    AddUnwired(out, "DevTreeHost", "openDeviceTimeSetup", static_cast<bool>(tree.openDeviceTimeSetup));
    AddUnwired(out, "DevTreeHost", "openMotionDetectArea", static_cast<bool>(tree.openMotionDetectArea));
    AddUnwired(out, "DevTreeHost", "open808Window", static_cast<bool>(tree.open808Window));
    AddUnwired(out, "DevTreeHost", "openSmsCommandWindow", static_cast<bool>(tree.openSmsCommandWindow));
    AddUnwired(out, "DevTreeHost", "openSmsNumberCommand", static_cast<bool>(tree.openSmsNumberCommand));
    AddUnwired(out, "DevTreeHost", "openDevUpgrade", static_cast<bool>(tree.openDevUpgrade));
    AddUnwired(out, "DevTreeHost", "openSendFile", static_cast<bool>(tree.openSendFile));
    AddUnwired(out, "DevTreeHost", "runWifiAreaSetup", static_cast<bool>(tree.runWifiAreaSetup));
    AddUnwired(out, "DevTreeHost", "openFlowStatistics", static_cast<bool>(tree.openFlowStatistics));
    AddUnwired(out, "DevTreeHost", "openCostsTotal", static_cast<bool>(tree.openCostsTotal));
    AddUnwired(out, "DevTreeHost", "openFlowSettings", static_cast<bool>(tree.openFlowSettings));
    // This is the 56th call for DevTreeHost, matching the factor in its size check.
    AddUnwired(out, "DevTreeHost", "setServiceState", static_cast<bool>(tree.setServiceState));
    // Several names here repeat those of DevTreeHost, among them callTalkback, snapshot,
    // showDeviceInfo and openParamConfig. When a line is copied between the blocks, change both
    // the table text and the variable: a leftover "tree." would still compile and would test the
    // wrong table.
    const MapPaneHost& map = GetMapPaneHost();
    AddUnwired(out, "MapPaneHost", "startVoice", static_cast<bool>(map.startVoice));
    AddUnwired(out, "MapPaneHost", "callTalkback", static_cast<bool>(map.callTalkback));
    AddUnwired(out, "MapPaneHost", "snapshot", static_cast<bool>(map.snapshot));
    AddUnwired(out, "MapPaneHost", "sendVehicleControl", static_cast<bool>(map.sendVehicleControl));
    AddUnwired(out, "MapPaneHost", "showDeviceInfo", static_cast<bool>(map.showDeviceInfo));
    AddUnwired(out, "MapPaneHost", "mainMapPane", static_cast<bool>(map.mainMapPane));
    AddUnwired(out, "MapPaneHost", "trackMapPane", static_cast<bool>(map.trackMapPane));
    AddUnwired(out, "MapPaneHost", "monitorList", static_cast<bool>(map.monitorList));
    AddUnwired(out, "MapPaneHost", "addUserObject", static_cast<bool>(map.addUserObject));
    AddUnwired(out, "MapPaneHost", "addUserLine", static_cast<bool>(map.addUserLine));
    AddUnwired(out, "MapPaneHost", "alarmPictures", static_cast<bool>(map.alarmPictures));
    AddUnwired(out, "MapPaneHost", "showDevicePicture", static_cast<bool>(map.showDevicePicture));
    AddUnwired(out, "MapPaneHost", "openPreviewChannel", static_cast<bool>(map.openPreviewChannel));
    AddUnwired(out, "MapPaneHost", "makeTrackChooser", static_cast<bool>(map.makeTrackChooser));
    AddUnwired(out, "MapPaneHost", "placeChooserButtons", static_cast<bool>(map.placeChooserButtons));
    AddUnwired(out, "MapPaneHost", "makeVehicleTaskList", static_cast<bool>(map.makeVehicleTaskList));
    AddUnwired(out, "MapPaneHost", "startVehicleTaskList", static_cast<bool>(map.startVehicleTaskList));
    AddUnwired(out, "MapPaneHost", "chosenVehicleTask", static_cast<bool>(map.chosenVehicleTask));
    AddUnwired(out, "MapPaneHost", "addSmsTarget", static_cast<bool>(map.addSmsTarget));
    AddUnwired(out, "MapPaneHost", "openParamConfig", static_cast<bool>(map.openParamConfig));
    AddUnwired(out, "MapPaneHost", "showEquipmentPromote", static_cast<bool>(map.showEquipmentPromote));
    AddUnwired(out, "MapPaneHost", "addEquipmentPromoteTargets", static_cast<bool>(map.addEquipmentPromoteTargets));
    // Starting and stopping are separate slots here, as in DevTreeHost: with startVoice filled and
    // stopVoice empty, only "VideoHost::stopVoice" is reported.
    const VideoHost& video = GetVideoHost();
    AddUnwired(out, "VideoHost", "confirmStopVoice", static_cast<bool>(video.confirmStopVoice));
    AddUnwired(out, "VideoHost", "showTalkbackSetup", static_cast<bool>(video.showTalkbackSetup));
    AddUnwired(out, "VideoHost", "applyAspect", static_cast<bool>(video.applyAspect));
    AddUnwired(out, "VideoHost", "applyStreamMode", static_cast<bool>(video.applyStreamMode));
    AddUnwired(out, "VideoHost", "setColorOfSelectedCell", static_cast<bool>(video.setColorOfSelectedCell));
    AddUnwired(out, "VideoHost", "colorPaneWindow", static_cast<bool>(video.colorPaneWindow));
    AddUnwired(out, "VideoHost", "ptzLightWiper", static_cast<bool>(video.ptzLightWiper));
    AddUnwired(out, "VideoHost", "toggleCellTitles", static_cast<bool>(video.toggleCellTitles));
    AddUnwired(out, "VideoHost", "relayoutPlayback", static_cast<bool>(video.relayoutPlayback));
    AddUnwired(out, "VideoHost", "expandCamPane", static_cast<bool>(video.expandCamPane));
    AddUnwired(out, "VideoHost", "snapshot", static_cast<bool>(video.snapshot));
    AddUnwired(out, "VideoHost", "pollingSettings", static_cast<bool>(video.pollingSettings));
    AddUnwired(out, "VideoHost", "clearVehicleAlarm", static_cast<bool>(video.clearVehicleAlarm));
    AddUnwired(out, "VideoHost", "startVoice", static_cast<bool>(video.startVoice));
    AddUnwired(out, "VideoHost", "stopVoice", static_cast<bool>(video.stopVoice));
    AddUnwired(out, "VideoHost", "refreshTreeVehicle", static_cast<bool>(video.refreshTreeVehicle));
    AddUnwired(out, "VideoHost", "eventPaneWindow", static_cast<bool>(video.eventPaneWindow));
    // Six of these fifteen slots share their names with DevTreeHost: startVoice, snapshot,
    // open808Window, showSpeechWindow, addSpeechTargets and showDispatchForOnlineVehicles. Each
    // has to be wired in both tables to drop out of the list.
    const AlarmHost& alarm = GetAlarmHost();
    AddUnwired(out, "AlarmHost", "devicePane", static_cast<bool>(alarm.devicePane));
    AddUnwired(out, "AlarmHost", "camVehicle", static_cast<bool>(alarm.camVehicle));
    AddUnwired(out, "AlarmHost", "startVoice", static_cast<bool>(alarm.startVoice));
    AddUnwired(out, "AlarmHost", "snapshot", static_cast<bool>(alarm.snapshot));
    AddUnwired(out, "AlarmHost", "lastSnapshot", static_cast<bool>(alarm.lastSnapshot));
    AddUnwired(out, "AlarmHost", "markerMap", static_cast<bool>(alarm.markerMap));
    AddUnwired(out, "AlarmHost", "locateFollowedVehicle", static_cast<bool>(alarm.locateFollowedVehicle));
    AddUnwired(out, "AlarmHost", "showAlarmPictures", static_cast<bool>(alarm.showAlarmPictures));
    AddUnwired(out, "AlarmHost", "showAlarmReport", static_cast<bool>(alarm.showAlarmReport));
    AddUnwired(out, "AlarmHost", "showAlarmPicture", static_cast<bool>(alarm.showAlarmPicture));
    AddUnwired(out, "AlarmHost", "dispatchPosition", static_cast<bool>(alarm.dispatchPosition));
    AddUnwired(out, "AlarmHost", "open808Window", static_cast<bool>(alarm.open808Window));
    AddUnwired(out, "AlarmHost", "showSpeechWindow", static_cast<bool>(alarm.showSpeechWindow));
    AddUnwired(out, "AlarmHost", "addSpeechTargets", static_cast<bool>(alarm.addSpeechTargets));
    AddUnwired(out, "AlarmHost", "showDispatchForOnlineVehicles",
               static_cast<bool>(alarm.showDispatchForOnlineVehicles));
    const PlaybackHost& playback = GetPlaybackHost();
    AddUnwired(out, "PlaybackHost", "replayChosenTask", static_cast<bool>(playback.replayChosenTask));
    const CommandHost& command = GetCommandHost();
    // VideoHost has a slot of this name too, so an unwired pair shows up as two entries with
    // different prefixes.
    AddUnwired(out, "CommandHost", "eventPaneWindow", static_cast<bool>(command.eventPaneWindow));
    AddUnwired(out, "CommandHost", "ptzToSelectedCell", static_cast<bool>(command.ptzToSelectedCell));
    AddUnwired(out, "CommandHost", "devLoginKeeper", static_cast<bool>(command.devLoginKeeper));
    // Both slots are questions. An empty one would look just like a truthful "no" to whoever asks,
    // so this list is where the difference shows.
    const MenuHost& menu = GetMenuHost();
    AddUnwired(out, "MenuHost", "isTalkingWith", static_cast<bool>(menu.isTalkingWith));
    AddUnwired(out, "MenuHost", "isListeningTo", static_cast<bool>(menu.isListeningTo));
    // As the last table, its entries end the result. If only setPosition and showWithTargets were
    // empty, the result would be those two names in that order.
    const DispatchWindowHost& dispatch = GetDispatchWindowHost();
    AddUnwired(out, "DispatchWindowHost", "isVisible", static_cast<bool>(dispatch.isVisible));
    AddUnwired(out, "DispatchWindowHost", "setCommandId", static_cast<bool>(dispatch.setCommandId));
    AddUnwired(out, "DispatchWindowHost", "setPosition", static_cast<bool>(dispatch.setPosition));
    AddUnwired(out, "DispatchWindowHost", "showWithTargets", static_cast<bool>(dispatch.showWithTargets));
    // With nothing wired the list has 56 + 22 + 17 + 15 + 1 + 3 + 2 + 4 = 120 entries, from
    // "DevTreeHost::isVehicleTracked" to "DispatchWindowHost::showWithTargets".
    return out;
}
