/*
 * Fills a call table with the addresses of the cartola library's functions. The table is returned
 * by value and has no effect until it is passed to SetMapWindowCalls.
 */
#pragma once

// The map panes' calls bound to the cartola library. Header only: include it where cartola is linked (the
// program), never in tests, which install a recorder instead.

#include "cartola/cartola.h"
#include "map/MapWindowCalls.h"

namespace mappane {

inline MapWindowCalls CartolaMapWindowCalls() {
    // The members start as null, so one that is added to the table but not assigned here still
    // compiles, and MapCall then answers 1 for it at run time.
    MapWindowCalls c;
    // An assignment compiles only while the library function's parameters and result fit the
    // member's pointer type, so a changed library signature shows up here at build time.
    c.isInstallMapInfo = &MAP_IsInstallMapInfo;
    c.initMap = &MAP_InitMap;
    c.isLoadComplete = &MAP_IsLoadComplete;
    c.getTileCount = &MAP_GetTileCount;
    c.getVehiclePoint = &MAP_GetVehiclePoint;
    c.moveWnd = &MAP_MoveWnd;
    c.freeMap = &MAP_FreeMap;
    c.showToolbar = &MAP_ShowToolbar;
    c.changeToolbar = &MAP_ChangeToolbar;
    c.setCenter = &MAP_SetCenter;
    c.setClickMenuCB = &MAP_SetClickMenuCB;
    c.setMapMarkerCB = &MAP_SetMapMarkerCB;
    c.insertVehicle = &MAP_InsertVehicle;
    c.selectVehicle = &MAP_SelectVehicle;
    c.deleteVehicle = &MAP_DeleteVehicle;
    c.setVehicleName = &MAP_SetVehicleName;
    c.setVehiIcon = &MAP_SetVehiIcon;
    c.setVehiMenu = &MAP_SetVehiMenu;
    c.setVehiPopMenuName = &MAP_SetVehiPopMenuName;
    c.updateVehicle = &MAP_UpdateVehicle;
    c.insertMarker = &MAP_InsertMarker;
    c.selectMarker = &MAP_SelectMarker;
    c.deleteMarker = &MAP_DeleteMarker;
    c.updateMarker = &MAP_UpdateMarker;
    c.tkInsertTrack = &MAP_TKInsertTrack;
    c.tkDeleteTrack = &MAP_TKDeleteTrack;
    c.tkSetTrackColor = &MAP_TKSetTrackColor;
    c.tkPushPoint = &MAP_TKPushPoint;
    c.tkDrawPoint = &MAP_TKDrawPoint;
    c.tkInsertMarker = &MAP_TKInsertMarker;
    c.tkSelectMarker = &MAP_TKSelectMarker;
    c.tkUpdateMarker = &MAP_TKUpdateMarker;
    return c;
}

}  // namespace mappane
