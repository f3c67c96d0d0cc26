#pragma once

// What the GPS, alarm and status texts ask of the rest of the program besides language texts: the speed
// unit and disk rule of the client settings, names of the user's map objects, the alarm shield, live
// addresses from the geocoder and the texts of the outside alarm plug-in. The program installs its
// providers once at start-up; tests install their own. An empty member falls back to the foundation
// (settings, alarm plug-in) or to a neutral answer (no map object name, nothing shielded, the position
// text as address).

#include <cstdint>
#include <functional>
#include <span>

#include <QString>

namespace model {

struct GpsRecord;

struct FleetTextServices {
    std::function<int()> speedUnit;                    // "SPEEDUNIT": 0 km, 1 miles, 2 nautical miles
    std::function<int()> diskSetting;                  // [CONFIG] Disk (default 1)
    std::function<QString(int32_t id)> mapObjectName;  // name of a user map object; empty when unknown
    std::function<bool(int alarmType)> alarmShielded;  // true when the alarm type is shielded
    // Address of a position (millionths of a degree, the GPS block's order); empty when not known.
    std::function<QString(int32_t first, int32_t second)> liveAddress;
    // Type text and information text of an alarm handled by the alarm plug-in, given the alarm record
    // from offset 32 on. Both stay empty when the plug-in has nothing.
    std::function<void(std::span<const uint8_t> body, QString& type, QString& info)> pluginAlarmTexts;
};

// Replaces the providers. Call before other threads use the texts (the providers are read without a lock).
void SetFleetTextServices(FleetTextServices services);

int SpeedUnit();
int DiskSetting();
QString MapObjectName(int32_t id);
bool IsAlarmShielded(int alarmType);
QString LiveAddress(int32_t first, int32_t second);
void PluginAlarmTexts(std::span<const uint8_t> body, QString& type, QString& info);

}  // namespace model
