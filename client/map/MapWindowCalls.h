#pragma once

// The map window library's calls that the map panes make, bound once at start-up: the program installs the
// library's functions (MapWindowCallsCartola.h), tests install a recorder. A call that is not installed
// fails: result 1, out values untouched. UI thread only (the map window lives there).
//
// Texts are zero-terminated UTF-16, coordinates "%f" degrees, longitude first. A vehicle's key is the address
// of its MapVehicleEntry; a marker's key is the int the library handed out; maps and tracks are opaque.

#include <QString>

#include "model/LineMarkers.h"
#include "platform/WinTypes.h"

namespace mappane {

// (vehicle key, menu 0-4, sub-entry, user), on the UI thread.
using MapClickMenuCB = void (*)(void* pVehicleKey, int nMenu, int nSubItem, void* pUser);
// (kind, three texts or null, user), on the UI thread; the texts live only during the call.
using MapMarkerCB = void (*)(int nKind, const char16_t* pszFirst, const char16_t* pszSecond, const char16_t* pszThird,
                             void* pUser);

struct MapWindowCalls {
    int (*isInstallMapInfo)() = nullptr;
    int (*initMap)(int nMapType, HWND hParent, int nZoom, const char16_t* pszLongitude, const char16_t* pszLatitude,
                   int nReserved, const char16_t* pszSkin, int nAutoAddress, const char16_t* pszMapTypes,
                   void** phMap) = nullptr;
    int (*isLoadComplete)(void* hMap) = nullptr;
    int (*getTileCount)(void* hMap, int* pnWanted, int* pnLoaded) = nullptr;
    int (*getVehiclePoint)(void* hMap, void* pKey, int* pnX, int* pnY) = nullptr;
    int (*moveWnd)(void* hMap) = nullptr;
    int (*freeMap)(void* hMap) = nullptr;
    int (*showToolbar)(void* hMap, int nItem, int bShow) = nullptr;
    int (*changeToolbar)(void* hMap, int nItem, int nState) = nullptr;
    int (*setCenter)(void* hMap, const char16_t* pszLongitude, const char16_t* pszLatitude, int nZoom,
                     int nReserved) = nullptr;
    int (*setClickMenuCB)(void* hMap, void* pUser, MapClickMenuCB pfn) = nullptr;
    int (*setMapMarkerCB)(void* hMap, void* pUser, MapMarkerCB pfn) = nullptr;

    int (*insertVehicle)(void* hMap, void* pKey) = nullptr;
    int (*selectVehicle)(void* hMap, void* pKey) = nullptr;
    int (*deleteVehicle)(void* hMap, void* pKey) = nullptr;
    int (*setVehicleName)(void* hMap, void* pKey, const char16_t* pszName) = nullptr;
    int (*setVehiIcon)(void* hMap, void* pKey, int nIcon) = nullptr;
    int (*setVehiMenu)(void* hMap, void* pKey, int nMenu, const char16_t* pszCaption, int bHasSub) = nullptr;
    int (*setVehiPopMenuName)(void* hMap, void* pKey, int nMenu, int nSubItem, const char16_t* pszCaption) = nullptr;
    int (*updateVehicle)(void* hMap, void* pKey, const char16_t* pszLongitude, const char16_t* pszLatitude, int nSector,
                         int nStateIcon, const char16_t* pszSpeed, const char16_t* pszTime,
                         const char16_t* pszTip) = nullptr;

    int (*insertMarker)(void* hMap, int* pnKey) = nullptr;
    int (*selectMarker)(void* hMap, int nKey) = nullptr;
    int (*deleteMarker)(void* hMap, int nKey) = nullptr;
    int (*updateMarker)(void* hMap, int nKey, int nType, const char16_t* pszName, const char16_t* pszLongitudes,
                        const char16_t* pszLatitudes, int nCategory, const char16_t* pszColour,
                        const char16_t* pszPopup, const char16_t* pszRadius) = nullptr;

    int (*tkInsertTrack)(void* hMap, void** phTrack) = nullptr;
    int (*tkDeleteTrack)(void* hTrack) = nullptr;
    int (*tkSetTrackColor)(void* hTrack, const char16_t* pszColour) = nullptr;
    int (*tkPushPoint)(void* hTrack, const char16_t* pszLongitude, const char16_t* pszLatitude) = nullptr;
    int (*tkDrawPoint)(void* hTrack) = nullptr;
    int (*tkInsertMarker)(void* hTrack, int nIndex, int nIcon) = nullptr;
    int (*tkSelectMarker)(void* hTrack, int nIndex) = nullptr;
    int (*tkUpdateMarker)(void* hTrack, int nIndex, const char16_t* pszName, const char16_t* pszLongitude,
                          const char16_t* pszLatitude, int nSector, int nKind, const char16_t* pszEvent,
                          const char16_t* pszTip, int bHighlight, const char16_t* pszSpeed,
                          const char16_t* pszTime) = nullptr;
};

void SetMapWindowCalls(const MapWindowCalls& calls);
const MapWindowCalls& GetMapWindowCalls();
// The bus lines' marker calls (model/LineMarkers.h) over the installed map window calls.
model::LineMarkerCalls LineMarkersOnMap();

// A QString's text as the library takes it (valid while the string lives unchanged).
inline const char16_t* Utf16(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.utf16());
}

}  // namespace mappane

namespace mappane {

// Runs one installed call; 1 when it is not installed.
template <class Fn, class... Args>
int MapCall(Fn MapWindowCalls::*call, Args... args) {
    const Fn fn = GetMapWindowCalls().*call;
    return fn ? fn(args...) : 1;
}

}  // namespace mappane
