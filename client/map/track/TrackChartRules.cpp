/*
 * Turns GPS records into what the two charts show: bar values, axis labels, titles and hover
 * texts. Results depend on the arguments and the language texts, and nothing is kept between
 * calls. The fuel axis takes two calls: FuelScaleStep makes a step from the track's maximum, and
 * FuelLabels multiplies that step out.
 */
#include "map/track/TrackChartRules.h"

#include <cmath>

#include "controls/ControlsEnv.h"
#include "model/GpsText.h"

namespace trackchart {

namespace {

constexpr int kTextSpeed = 20007;
constexpr int kTextFuel = 39665;
constexpr int kTextFuelUnit = 39664;
constexpr int kSpeedUnitTexts[] = {39033, 39034, 39055};
constexpr uint32_t kFuelShift = 14;
constexpr uint32_t kHundredthsPerStepUnit = 900;  // nine labelled steps below the top

QString TimeText(const model::GpsRecord& gps) {
    return model::FormatDateTimeText(model::GpsTimeToSystemTime(gps));
}

}  // namespace

QString SpeedTitle(int speedUnit) {
    if (speedUnit < 0 || speedUnit >= static_cast<int>(std::size(kSpeedUnitTexts))) return {};
    return QStringLiteral("%1(%2)").arg(controls::LangText(kTextSpeed), controls::LangText(kSpeedUnitTexts[speedUnit]));
}

QString FuelTitle() {
    return QStringLiteral("%1(%2)").arg(controls::LangText(kTextFuel), controls::LangText(kTextFuelUnit));
}

std::vector<int> SpeedLabels() {
    std::vector<int> labels;
    for (int k = 1; k <= kGridLines; ++k) labels.push_back(kSpeedTop - k * kSpeedTop / kGridLines);
    return labels;
}

int SpeedBarValue(const model::GpsRecord& gps) {
    // Read back from the text so that the bar and the hover text agree in every
    // unit.
    const QString text = model::FormatGpsSpeed(gps);
    int value = 0;
    // Stops at the first character that is not a digit, so a text that starts with none gives a
    // bar of 0.
    for (QChar c : text) {
        if (!c.isDigit()) break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

uint32_t FuelLevel(const model::GpsRecord& gps) {
    return gps.speedWord >> kFuelShift;
}

int FuelScaleStep(uint32_t scaleMax) {
    const uint32_t top = scaleMax ? scaleMax : kDefaultFuelScaleMax;
    // Rounding up keeps the top label at or above the maximum: 16000 / 900 is 17 with 700 left, so
    // the step is 18 and the top label 9 * 18 = 162, over the 160 units needed.
    return static_cast<int>(top / kHundredthsPerStepUnit + (top % kHundredthsPerStepUnit ? 1 : 0));
}

std::vector<int> FuelLabels(int step) {
    std::vector<int> labels;
    for (int k = kGridLines - 1; k >= 0; --k) labels.push_back(k * step);
    return labels;
}

QString FuelLevelText(uint32_t level) {
    return QString::asprintf("%u.%02u", level / 100, level % 100) + controls::LangText(kTextFuelUnit);
}

QString SpeedPointText(const model::GpsRecord& gps) {
    return TimeText(gps) + u' ' + model::FormatGpsSpeed(gps);
}

QString FuelPointText(const model::GpsRecord& gps) {
    return TimeText(gps) + u' ' + FuelLevelText(FuelLevel(gps));
}

int HoverIndex(double f, int pointCount, int pointsHeld) {
    // With 5 points, 4.4 names point 4, while 4.6 passes this test but rounds to 5 and is refused
    // below. Positions left of the first bar are raised to point 0.
    if (!std::isfinite(f) || f >= pointCount + 0.5) return -1;
    const long nearest = std::max(0L, std::lround(f));
    return nearest < pointCount && nearest < pointsHeld ? static_cast<int>(nearest) : -1;
}

}  // namespace trackchart
