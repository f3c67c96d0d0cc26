#pragma once

// A small fleet (vehicle "V1" named "Bus 1" with device "D1") and alarm records for the alarm module's tests,
// and a map that records what the marker table asks of it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <QString>

#include "ModelTestSupport.h"
#include "alarm/marker/AlarmMarkerMap.h"
#include "model/AlarmRecord.h"

namespace alarmtest {

void LoadFleet();
// A record of the device with a key, a packed time and, when valid, a GPS fix.
model::VehiAlarmRecord MakeAlarm(int16_t type, std::string_view key = "K1", bool validGps = true,
                                 std::string_view devIdno = "D1");

class RecordingMap : public IAlarmMarkerMap {
public:
    intptr_t InsertAlarmMarker(const QString&, int, int alarmType) override {
        const intptr_t handle = ++m_last;
        live[handle] = alarmType;
        return handle;
    }
    void UpdateAlarmMarker(intptr_t handle, const QString&, const QString&, const QString&,
                           const QString& html) override {
        popups[handle] = html;
    }
    void SelectAlarmMarker(intptr_t handle) override { selected.push_back(handle); }
    void RemoveAlarmMarker(intptr_t handle) override { live.erase(handle); }

    std::map<intptr_t, int> live;  // handle -> alarm type
    std::map<intptr_t, QString> popups;
    std::vector<intptr_t> selected;

private:
    intptr_t m_last = 0;
};

}  // namespace alarmtest
