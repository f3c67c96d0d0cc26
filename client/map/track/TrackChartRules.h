#pragma once

// The numbers and texts of the two track charts, apart from their drawing: the
// speed chart's fixed scale (top 200 units, labels 180 to 0), the fuel chart's
// scale derived from the track's largest level, the value of a point's bar, the
// point under the mouse and the texts it shows. Plain functions, UI thread or
// any.

#include <cstdint>
#include <vector>

#include <QString>

#include "model/ModelRecords.h"

namespace trackchart {

constexpr int kGridLines = 10;
constexpr int kSpeedTop = 200;
// The fuel chart's scale maximum (hundredths of the fuel unit) before a track
// has set one.
constexpr uint32_t kDefaultFuelScaleMax = 16000;

// "%s(%s)" of the speed text and the unit of the speed-unit setting (0 km/h, 1
// mph, 2 knots); empty for any other setting.
QString SpeedTitle(int speedUnit);
QString FuelTitle();
// The labels of the grid lines from the first below the top down to the axis:
// 180, 160, ... 0.
std::vector<int> SpeedLabels();
// The speed as the speed texts show it in the unit of the setting, whole part
// only (12.97 km/h counts 12).
int SpeedBarValue(const model::GpsRecord& gps);

// Bits 14-31 of the speed word: the fuel level in hundredths of the fuel unit.
uint32_t FuelLevel(const model::GpsRecord& gps);
// Whole fuel units per grid step: the maximum (16000 when 0) / 900, rounded up.
int FuelScaleStep(uint32_t scaleMax);
// 9 steps, 8 steps, ... 0.
std::vector<int> FuelLabels(int step);
// Whole units, ".", two digits of hundredths and the fuel unit text: 507 ->
// "5.07L".
QString FuelLevelText(uint32_t level);

// "yyyy-mm-dd hh:mm:ss speed" and "yyyy-mm-dd hh:mm:ss fuel" of a point.
QString SpeedPointText(const model::GpsRecord& gps);
QString FuelPointText(const model::GpsRecord& gps);

// The point named by a mouse position f on the index axis (the bar of point i
// stands at f = i): the nearest bar, none (-1) past the last point counted or
// held.
int HoverIndex(double f, int pointCount, int pointsHeld);

}  // namespace trackchart
