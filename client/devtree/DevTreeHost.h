#pragma once

// What the device tree's panes and pickers need from the rest of the program, as one table the shell fills at
// start-up (client/shell/app/WireDevTree.cpp). An empty member does nothing and answers "no" (null, false).
// UI thread only.

#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/VMgrDevice.h"
#include "platform/WinTypes.h"

class IMonitorPane;
class QWidget;
struct LocalRecordKey;

struct DevTreeHost {
    // ---- windows of other subsystems that the tree's menu opens
    // The main map's live track of a vehicle (the map follows vehicles by vehicle id): whether it follows one,
    // start one at the vehicle's position, stop it.
    std::function<bool(int vehicleId)> isVehicleTracked;
    std::function<void(int vehicleId)> addLiveTrack;
    std::function<void(int vehicleId)> removeLiveTrack;
    // The record task windows: the task query of a vehicle, the offline task of a device (its IDNO).
    std::function<void(int vehicleId)> openTaskQuery;
    std::function<void(const std::string& idno)> openOfflineTask;
    // The preview's picture window of a vehicle.
    std::function<void(int vehicleId)> openPicturePreview;
    // Talk-back through the call service, its result shown; the push-to-talk settings window.
    std::function<void(int vehicleId)> callTalkback;
    std::function<void()> showTalkbackSetup;
    // The vehicle information window of a device.
    std::function<void(int deviceId)> showDeviceInfo;

    // The search picker chose a vehicle: the device tree, the monitor list, the track replay, the record search
    // and the camera pane follow it.
    std::function<void(int vehicleId)> vehicleChosen;
    // The track replay's vehicle box chose a vehicle.
    std::function<void(int vehicleId)> trackVehicleChosen;

    // ---- the device tree pane
    // The event pane's monitor list; null without an event pane.
    std::function<IMonitorPane*()> monitorPane;
    // The tree selected a vehicle (with a channel, or -1): the monitor list, the track replay, the record search
    // and the camera pane follow it.
    std::function<void(int vehicleId, int channel)> vehicleSelected;
    // The devices the alarm subscription follows (the device list was handed to the status channel).
    std::function<void(const DeviceIdnoArray& ids)> alarmDevices;
    // A vehicle came online or went offline: the main window's online linkage.
    std::function<void(int vehicleId, bool online)> onlineLinkage;
    // Whether the main map is still loading (the monitor fill waits for it).
    std::function<bool()> mapLoading;
    // The main map's window handle, as the bus lines take it.
    std::function<HWND()> mainMapHandle;
    // The device list changed on the server: a system event for the operator.
    std::function<void()> deviceListChanged;
    // A vehicle event (the tree menu's "event" entry) and a device snapshot of a channel (-1: every channel).
    std::function<void(int vehicleId, int channel)> vehicleEvent;
    std::function<void(int vehicleId, int channel)> snapshot;
    // Starts a local recording, refused with a message at the limit.
    std::function<void(const LocalRecordKey& key)> startLocalRecord;
    // The system setup window while it shows the skin's device page (it takes WM_SETUP_DEVICE_PICKED).
    std::function<QWidget*()> setupWindow;
    // Asks the operator's password for a device control (code, parameter) to a vehicle; false when cancelled.
    std::function<bool(QWidget* parent, int code, int parameter, int vehicleId, QString& password)> controlPassword;

    // ---- the preview pane (stream 1 main, 0 sub)
    // Whether a preview cell shows the channel's stream.
    std::function<bool(int vehicleId, int channel, int stream)> isPreviewShown;
    // The stream in the next free cell; false when none was free. In the focused cell, replacing what it shows.
    std::function<bool(int vehicleId, int channel, int stream)> previewInNextWindow;
    std::function<void(int vehicleId, int channel, int stream)> previewInFocusWindow;
    // The channel's stream in a cell (the one that shows it already, else the next).
    std::function<void(int vehicleId, int channel, int stream)> openChannel;
    // Stops every cell that shows the channel's stream.
    std::function<void(int vehicleId, int channel, int stream)> stopPreview;
    // The cells read the device list again.
    std::function<void()> refreshPreviewCells;
    // Voice with the camera pane: talk-back or monitoring (kind 2 or 3) of a channel (98: all), and its end.
    std::function<void(int vehicleId, int kind, int channel)> startVoice;
    std::function<void(int vehicleId)> stopVoice;
    // The polling groups follow a vehicle's new channel count and renamed channels: members of channels gone
    // leave their groups and polling cells. Whether any group held a changed channel.
    std::function<bool(int vehicleId, int channelCount, const std::vector<int>& renamedChannels)> followChannelGroups;
    // The polling cells and the channel group pane read the groups again.
    std::function<void()> refreshChannelGroups;

    // ---- the navigation pane's panes that other subsystems make (parent: the navigation pane)
    std::function<QWidget*(QWidget* parent)> makeChannelGroupPane;
    std::function<QWidget*(QWidget* parent)> makeMyMapPane;
    std::function<QWidget*(QWidget* parent)> makeCamPane;
    // The camera pane lays out its tabs after the navigation pane gave it its rectangle.
    std::function<void(QWidget* cam)> relayoutCamPane;

    // ---- the command windows of the tree's menu. Targets: (kind 3, vehicle id), (2, group id) or (1, none); the
    // device choice picks among a vehicle's devices. Vehicle and group ids are -1 for none.
    // The text-to-speech window and the port-data window, each shown and given targets.
    std::function<void()> showSpeechWindow;
    std::function<void(int kind, int value, int deviceChoice)> addSpeechTargets;
    std::function<void()> showPortDataWindow;
    std::function<void(int kind, int value, int deviceChoice)> addPortDataTargets;
    // The dispatch window of the no-video build, with every online vehicle that takes dispatch commands.
    std::function<void()> showDispatchForOnlineVehicles;
    // The parameter window of a device, with the encoding flag; the GPS interval and time setups of a device (its
    // IDNO); the motion detection area of a vehicle's channel; the JT/T 808 set-up window of a kind for a vehicle.
    std::function<void(int deviceId, int encodingFlag)> openParamConfig;
    std::function<void(const QString& deviceIdno)> openGpsIntervalSetup;
    std::function<void(const QString& deviceIdno)> openDeviceTimeSetup;
    std::function<void(int vehicleId, int channel)> openMotionDetectArea;
    std::function<void(int kind, int vehicleId)> open808Window;
    // The SMS device-command window with a command kind (0 set number, 1 get state, 2 other) for the tree's node;
    // the set-number (0) or get-state (1) dialog of a vehicle.
    std::function<void(int kind, int vehicleId, int groupId)> openSmsCommandWindow;
    std::function<void(int vehicleId, int commandIndex)> openSmsNumberCommand;
    // The upgrade and send-file windows for the tree's node; the Wi-Fi area window.
    std::function<void(int vehicleId, int groupId)> openDevUpgrade;
    std::function<void(int vehicleId, int groupId)> openSendFile;
    std::function<void()> runWifiAreaSetup;
    // The flow statistics and the costs of the tree's node; the flow settings and the service state of a device.
    std::function<void(int vehicleId, int groupId)> openFlowStatistics;
    std::function<void(int vehicleId, int groupId)> openCostsTotal;
    std::function<void(int deviceId)> openFlowSettings;
    std::function<void(int deviceId, int state)> setServiceState;
};

void SetDevTreeHost(DevTreeHost host);
const DevTreeHost& GetDevTreeHost();
// The installed monitorPane's answer; null when it is empty.
IMonitorPane* HostMonitorPane();
