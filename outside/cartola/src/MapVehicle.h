#pragma once

// A vehicle on a map as the MAP_ calls set it, with the entries of its menu.

#include <array>
#include <cstdint>
#include <map>

#include <QString>

#include "GpsDatum.h"

namespace cartola {

constexpr int kVehicleMenus = 5;

struct VehicleMenu {
    bool bSet = false;
    QString caption;
    bool bHasSub = false;
    std::map<int, QString> subItems;  // by sub-item index; shown in that order
};

struct MapVehicle {
    void* key = nullptr;
    uint64_t nSerial = 0;  // unique per insertion: a key deleted and inserted again is another vehicle
    QString name;
    int nIcon = 0;
    bool bPlaced = false;  // has a position
    LonLat pos;
    int nSector = 0;
    int nStateIcon = 1;
    QString speed;
    QString time;
    QString tip;
    std::array<VehicleMenu, kVehicleMenus> menus;
};

}  // namespace cartola
