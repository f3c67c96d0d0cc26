#pragma once

// What the map panes need from the rest of the program's windows, as one table the shell fills at start-up
// (client/shell/app/WireMap.cpp). An empty member does nothing and answers "no". UI thread only.

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "model/QueryRecordStore.h"
#include "model/VMgrMyMapInfomation.h"

class CDlgAlarmPic;
class CDlgPaneMap;
class CMonitorList;
class QObject;
class QWidget;
struct TaskQueryRecord;

namespace model {
class VehiAlarmRecord;
}

struct MapPaneHost {
    // ---- windows of other subsystems that the vehicle menu reaches
    // Voice with the camera pane: talk-back or listening (kind 2 or 3) of a channel (98: all).
    std::function<void(int vehicleId, int kind, int channel)> startVoice;
    // Talk-back through the call service, its result shown.
    std::function<void(int vehicleId)> callTalkback;
    // A device snapshot of a vehicle's channel.
    std::function<void(int vehicleId, int channel)> snapshot;
    // The device tree sends a control (code, parameter) to a vehicle.
    std::function<void(int vehicleId, int code, int parameter)> sendVehicleControl;
    // The vehicle information window of a device.
    std::function<void(int deviceId)> showDeviceInfo;

    // The main window's map pane, which the track replay waits for and draws its lines on; null without one.
    std::function<CDlgPaneMap*()> mainMapPane;
    // The track replay page's map, which shows the user's map objects beside the main map; null without one.
    std::function<CDlgPaneMap*()> trackMapPane;
    // The real-time monitor list the main map follows, and the pane it goes with; nulls without one.
    struct FollowedList {
        CMonitorList* list = nullptr;
        QObject* owner = nullptr;
    };
    std::function<FollowedList()> monitorList;
    // The list of the user's map objects and lines takes a new object or line.
    std::function<void(const model::UserMapObject& object)> addUserObject;
    std::function<void(const model::UserMapLine& line)> addUserLine;
    // The alarm picture viewer of the main window (null without one), and the device picture of an alarm shown.
    std::function<CDlgAlarmPic*()> alarmPictures;
    std::function<void(const model::VehiAlarmRecord& alarm)> showDevicePicture;
    // The preview opens the channel's live video in the stream given.
    std::function<void(int vehicleId, int channel, int stream)> openPreviewChannel;
    // The track replay page's parts that are record playback windows. The track-replay / record-playback
    // chooser of the Client bit 18 build, made hidden on the page, and its buttons lined up with a span of it.
    std::function<QWidget*(QWidget* page)> makeTrackChooser;
    std::function<void(QWidget* chooser, int left, int width)> placeChooserButtons;
    // The vehicle task list of the bus-line build, made on the page; started on a task query; the task chosen
    // in it (all zero when none is).
    std::function<QWidget*(QWidget* page)> makeVehicleTaskList;
    std::function<void(QWidget* list, const TaskQueryRecord& request)> startVehicleTaskList;
    std::function<model::QueryRecord(QWidget* list)> chosenVehicleTask;

    // ---- the command windows of the map's commands
    // The map's vehicle into the text-message window, only when that was made before and is hidden now.
    std::function<void(int vehicleId)> addSmsTarget;
    // The parameter window of a device, with the encoding flag.
    std::function<void(int deviceId, int encodingFlag)> openParamConfig;
    // The firmware window, shown, and its targets: (kind 3, vehicle id).
    std::function<void()> showEquipmentPromote;
    std::function<void(int kind, int value)> addEquipmentPromoteTargets;
};

void SetMapPaneHost(MapPaneHost host);
const MapPaneHost& GetMapPaneHost();
