#pragma once

// The map library calls bound to the cartola library. Header only: include it where cartola is linked (the
// program, tests) and pass the result to model::SetMapLibraryCalls.

#include "cartola/cartola.h"
#include "model/MapLibrary.h"

namespace model {

inline MapLibraryCalls CartolaMapLibraryCalls() {
    MapLibraryCalls calls;
    calls.openGeocoder = &MAP_OpenGeocoder;
    calls.setGeocoderCBEx = &MAP_SetGeocoderCBEx;
    calls.geocoderAddress = &MAP_GeocoderAddress;
    calls.getCeoAddress = &MAP_GetCeoAddress;
    calls.getCeoCity = &MAP_GetCeoCity;
    calls.closeGeocoder = &MAP_CloseGeocoder;
    calls.convertGps = &MAP_ConvertGps;
    calls.setMapIPPort = &MAP_SetMapIPPort;
    return calls;
}

}  // namespace model
