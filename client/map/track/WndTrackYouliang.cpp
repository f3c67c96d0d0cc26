/*
 * Fits the fuel chart to its track: Rescale finds the largest level, ApplyScale derives the step
 * and top from it, and the base then rescales.
 */
#include "map/track/WndTrackYouliang.h"

#include <algorithm>

namespace {

constexpr double kHundredths = 100.0;

}  // namespace

CWndTrackYouliang::CWndTrackYouliang(QWidget* parent) : CWndTrackBackInfo(parent) {
    ApplyScale();
}

void CWndTrackYouliang::ApplyScale() {
    const int step = trackchart::FuelScaleStep(m_nScaleMax);
    SetScale(trackchart::FuelTitle(), QString(), step * trackchart::kGridLines, trackchart::FuelLabels(step));
}

void CWndTrackYouliang::Rescale() {
    // With fewer than two points the previous maximum and scale stay.
    if (Points().size() >= 2) {
        uint32_t largest = 0;
        for (const _VehicleTrack_S* point : Points()) largest = std::max(largest, trackchart::FuelLevel(point->gps));
        m_nScaleMax = largest;
        ApplyScale();
    }
    CWndTrackBackInfo::Rescale();
}

void CWndTrackYouliang::ClearPoints() {
    CWndTrackBackInfo::ClearPoints();
    // Must precede ApplyScale, which reads it; 0 stands for the default scale.
    m_nScaleMax = 0;
    ApplyScale();
}

QString CWndTrackYouliang::GetPointText(int index) const {
    if (index < 0 || index >= static_cast<int>(Points().size())) return {};
    return trackchart::FuelPointText(Points()[index]->gps);
}

double CWndTrackYouliang::BarValue(const _VehicleTrack_S& point) const {
    // Levels are hundredths while the scale counts whole units: 4550 gives 45.5.
    return trackchart::FuelLevel(point.gps) / kHundredths;
}
