#pragma once

// What the event pane needs from the rest of the program, as one table the shell fills at start-up
// (client/shell/app/WireAlarm.cpp). An empty member does nothing and answers "no" (null, false). UI thread only.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CDlgPaneDev;
class IAlarmMarkerMap;

namespace model {
struct GpsRecord;
class VehiAlarmRecord;
}  // namespace model

struct AlarmHost {
    // The device tree pane: the alarm and monitor rows select, focus and refresh its vehicles, and it sends the
    // clear-alarm control.
    std::function<CDlgPaneDev*()> devicePane;
    // The camera pane's status tab takes the vehicle; voice monitoring (kind 3) of a vehicle's channel.
    std::function<void(int vehicleId)> camVehicle;
    std::function<void(int vehicleId, int kind, int channel)> startVoice;
    // A device snapshot of a vehicle's channel (-1: every channel); the vehicle and channel of the last one
    // requested (none without a main window).
    std::function<void(int vehicleId, int channel)> snapshot;
    std::function<std::optional<std::pair<int, int>>()> lastSnapshot;
    // The main map as the alarm markers take it; null without a map.
    std::function<IAlarmMarkerMap*()> markerMap;
    // The main map centres a monitored vehicle it follows.
    std::function<void(int vehicleId)> locateFollowedVehicle;
    // The windows of an alarm's double click: the picture viewer (type 38), the report page with its plug-in (113)
    // and the alarm picture (130).
    std::function<void(const model::VehiAlarmRecord& record)> showAlarmPictures;
    std::function<void(const model::VehiAlarmRecord& record)> showAlarmReport;
    std::function<void(const model::VehiAlarmRecord& record)> showAlarmPicture;
    // The alarm's position converted for the current map, in millionths, for the dispatch command.
    std::function<std::pair<int32_t, int32_t>(const model::GpsRecord& gps)> dispatchPosition;

    // ---- the command windows of the alarm commands (vehicle ids -1 for none)
    // The JT/T 808 set-up window of a kind for a vehicle, with the alarm's key.
    std::function<void(int kind, int vehicleId, const QString& alarmKey)> open808Window;
    // The text-to-speech window, shown, and its targets: (kind 3, vehicle id), with the device choice.
    std::function<void()> showSpeechWindow;
    std::function<void(int kind, int value, int deviceChoice)> addSpeechTargets;
    // The dispatch window of the no-video build, with every online vehicle that takes dispatch commands.
    std::function<void()> showDispatchForOnlineVehicles;
};

void SetAlarmHost(AlarmHost host);
const AlarmHost& GetAlarmHost();
