#pragma once

// Converts the coordinates of a GPS block in place for the map the user has chosen (map type of the client
// settings, language index), before the record is stored in the model. The conversion itself is the map
// library's (MapConvertGps). A failed step keeps the coordinates the record had before that step. No state,
// no lock.

#include <string_view>

#include "foundation/StaticObject.h"
#include "model/ModelRecords.h"

class CGpsConvert : public CStaticObject<CGpsConvert> {
public:
    // The device must be registered; an unknown device leaves the record unchanged.
    void ConvertDevicePosition(std::string_view devIdno, model::GpsRecord& gps) const;
    // With the current map type and language index.
    void ConvertPosition(model::GpsRecord& gps) const;
    // With the given map type and language index.
    static void ConvertPositionFor(model::GpsRecord& gps, int nMapType, int nLangIndex);
};

extern CGpsConvert g_GpsConvert;
