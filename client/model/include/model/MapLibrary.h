#pragma once

// The map window library's operations that the model calls (geocoder, datum conversion, map server
// address), bound once at start-up: the program installs the library's functions (see
// MapLibraryCartola.h), tests install their own. A call that is not installed fails (result 1). Install
// before other threads use the model: the calls are read without a lock.

#include <cstdint>

#include <QString>

namespace model {

// (found, address, city, request key, reserved, user value), on the library's thread.
using MapGeocoderResultCB = void (*)(int, const char16_t*, const char16_t*, void*, int, void*);

struct MapLibraryCalls {
    int (*openGeocoder)(int nEngine, int nQueueSize, int nMode, void** phGeocoder) = nullptr;
    int (*setGeocoderCBEx)(void* hGeocoder, void* pUser, MapGeocoderResultCB pfn) = nullptr;
    int (*geocoderAddress)(void* hGeocoder, const char16_t* pszFirst, const char16_t* pszSecond, void* pKey) = nullptr;
    int (*getCeoAddress)(void* hGeocoder, const char16_t* pszFirst, const char16_t* pszSecond, char16_t* pBuffer,
                         int nMaxChars) = nullptr;
    int (*getCeoCity)(void* hGeocoder, const char16_t* pszFirst, const char16_t* pszSecond, char16_t* pBuffer,
                      int nMaxChars) = nullptr;
    int (*closeGeocoder)(void* hGeocoder) = nullptr;
    int (*convertGps)(int nKind, double dX, double dY, int nFlag, double* pX, double* pY) = nullptr;
    int (*setMapIPPort)(const char16_t* pszAddress, int nPort) = nullptr;
};

void SetMapLibraryCalls(const MapLibraryCalls& calls);
const MapLibraryCalls& GetMapLibraryCalls();

// MAP_ConvertGps with its arguments unchanged; 1 when not installed.
int MapConvertGps(int nKind, double dX, double dY, int nFlag, double* pX, double* pY);
// MAP_SetMapIPPort; 1 when not installed.
int MapSetMapIPPort(const QString& address, int nPort);

}  // namespace model
