#pragma once

// What the alarm marker table needs of a map: alarm markers by handle. The map pane implements it; a
// handle of 0 means "no marker". UI thread.

#include <cstdint>

#include <QString>

class IAlarmMarkerMap {
public:
    virtual ~IAlarmMarkerMap() = default;
    // A new marker; 0 when none could be made.
    virtual intptr_t InsertAlarmMarker(const QString& name, int icon, int alarmType) = 0;
    virtual void UpdateAlarmMarker(intptr_t handle, const QString& longitude, const QString& latitude,
                                   const QString& time, const QString& html) = 0;
    virtual void SelectAlarmMarker(intptr_t handle) = 0;
    virtual void RemoveAlarmMarker(intptr_t handle) = 0;
};
