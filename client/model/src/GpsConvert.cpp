#include "model/GpsConvert.h"

#include <cmath>
#include <cstdint>

#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "model/MapLibrary.h"
#include "model/VMgrDevice.h"

CGpsConvert g_GpsConvert;

using namespace model;

namespace {

constexpr double kMicroDegrees = 1000000.0;
constexpr int kCoordWgs = 0;
constexpr int kCoordOther = 2;

// Degrees to millionths, truncated toward zero; false when the value does not fit an int32.
bool ToMicro(double degrees, int32_t& out) {
    double v = std::trunc(degrees * kMicroDegrees);
    if (!std::isfinite(v) || v < static_cast<double>(INT32_MIN) || v > static_cast<double>(INT32_MAX)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// One step: the library converts (x, y) in place; on success the record takes the result. x and y keep what
// the library left in them, for a caller that tries again from there.
bool Step(GpsRecord& gps, int nKind, int nFlag, double& x, double& y) {
    if (MapConvertGps(nKind, x, y, nFlag, &x, &y) != 0) return false;
    int32_t lon = 0, lat = 0;
    if (!ToMicro(x, lon) || !ToMicro(y, lat)) return false;
    gps.longitude = lon;
    gps.latitude = lat;
    return true;
}

bool StepFromRecord(GpsRecord& gps, int nKind, int nFlag) {
    double x = gps.longitude / kMicroDegrees;
    double y = gps.latitude / kMicroDegrees;
    return Step(gps, nKind, nFlag, x, y);
}

// The "%f" text of the coordinate read back: at most six decimals.
double SixDecimals(int32_t micro) {
    return QString::number(micro / kMicroDegrees, 'f', 6).toDouble();
}

}  // namespace

void CGpsConvert::ConvertDevicePosition(std::string_view devIdno, GpsRecord& gps) const {
    if (g_VMgrDevice.FindDeviceByIdno(devIdno)) ConvertPosition(gps);
}

void CGpsConvert::ConvertPosition(GpsRecord& gps) const {
    ConvertPositionFor(gps, g_ConfigLumivoINI.GetMapType(), g_LangMgr.GetCurLang());
}

void CGpsConvert::ConvertPositionFor(GpsRecord& gps, int nMapType, int nLangIndex) {
    const int t = gps.coordKind;
    bool bStageOne = nMapType == 3 || (nMapType == 0 && nLangIndex == 0) || (nMapType == 9 && nLangIndex == 0);
    if (bStageOne) {
        if (t == kCoordWgs) {
            StepFromRecord(gps, 0, 1);
        } else if (t == kCoordOther) {
            double x = gps.longitude / kMicroDegrees;
            double y = gps.latitude / kMicroDegrees;
            if (Step(gps, 2, 0, x, y))
                StepFromRecord(gps, 0, 1);
            else
                Step(gps, 2, 0, x, y);
        }
    }
    if (nMapType == 3 && t != kCoordOther) {
        double x = SixDecimals(gps.longitude);
        double y = SixDecimals(gps.latitude);
        Step(gps, 1, 2, x, y);
    }
}
