#pragma once

// Stands in for the map window library: installs itself as the map panes' call table, records every call as
// one line of text ("insertVehicle key" ...), hands out maps, markers and tracks, answers as told, and fires
// the two callbacks the panes register, as the library does on the UI thread.

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

#include "map/MapWindowCalls.h"

class CMapCallsRecorder {
public:
    CMapCallsRecorder();
    ~CMapCallsRecorder();

    // Every call, in order; Take() empties the list.
    QStringList calls;
    QStringList Take();
    // The calls whose line starts with the name ("updateMarker").
    QStringList Named(const QString& name) const;

    // Answers.
    int nInitMapResult = 0;
    int nLoadComplete = 0;    // MAP_IsLoadComplete: 0 once ready
    int nInstallMapInfo = 0;  // MAP_IsInstallMapInfo: 1 while offline data is missing
    int nInsertVehicleResult = 0;
    int nInsertMarkerResult = 0;

    // The map handed out by initMap, and its callbacks.
    void* map = nullptr;
    mappane::MapClickMenuCB clickMenu = nullptr;
    void* clickMenuUser = nullptr;
    mappane::MapMarkerCB marker = nullptr;
    void* markerUser = nullptr;
    // Toolbar state per item (last value shown).
    std::map<int, int> toolbar;
    // Points pushed per track.
    std::map<void*, QStringList> trackPoints;
    // The last tip given to each track marker (kept out of the call lines, which it would swamp).
    std::map<int, QString> markerTips;

    void FireClickMenu(void* vehicleKey, int menu, int sub) const;
    void FireMarker(int kind, const QString& first, const QString& second, const QString& third) const;

private:
    static CMapCallsRecorder* s_pCurrent;
    static int Record(const QString& line);
    int m_nNextMarker = 1;
    int m_nNextTrack = 1;
};
