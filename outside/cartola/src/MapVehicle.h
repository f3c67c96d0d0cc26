#pragma once

// A vehicle on a map as the MAP_ calls set it, with the entries of its menu.

#include <array>
#include <cstdint>
#include <map>

#include <QPointF>
#include <QString>

#include "GpsDatum.h"
#include "Viewport.h"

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
    LonLat pos;            // set with SetPos
    QPointF world;         // pos in world pixels at zoom 0 (WorldPixel): a paint only scales it
    int nSector = 0;
    int nStateIcon = 1;
    QString speed;
    QString time;
    QString tip;
    std::array<VehicleMenu, kVehicleMenus> menus;

    void SetPos(LonLat p) {
        pos = p;
        world = WorldPixel(p, 0);
    }
};

}  // namespace cartola
