#pragma once

// A map that takes alarm markers and draws nothing: each marker gets the next handle, so the alarm marker table
// keeps entries with a position (for the marker's menu) without a map library.

#include <cstdint>

#include <QString>

#include "alarm/marker/AlarmMarkerMap.h"

class CMarkerMapStub : public IAlarmMarkerMap {
public:
    intptr_t InsertAlarmMarker(const QString&, int, int) override { return ++m_last; }
    void UpdateAlarmMarker(intptr_t, const QString&, const QString&, const QString&, const QString&) override {}
    void SelectAlarmMarker(intptr_t) override {}
    void RemoveAlarmMarker(intptr_t) override {}

private:
    intptr_t m_last = 0;
};
