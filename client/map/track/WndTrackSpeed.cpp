/*
 * Feeds the base chart its scale, bar values and point texts from the trackchart rules, rereading
 * the speed unit at each rescale.
 */
#include "map/track/WndTrackSpeed.h"

#include "controls/ControlsEnv.h"
#include "foundation/ConfigLumivoINI.h"
#include "map/track/TrackChartRules.h"

namespace {

constexpr int kTextParked = 63024;

}  // namespace

CWndTrackSpeed::CWndTrackSpeed(QWidget* parent) : CWndTrackBackInfo(parent) {
    ApplyScale();
}

void CWndTrackSpeed::ApplyScale() {
    SetScale(trackchart::SpeedTitle(g_ConfigLumivoINI.GetSpeedUnit()), controls::LangText(kTextParked),
             trackchart::kSpeedTop, trackchart::SpeedLabels());
}

void CWndTrackSpeed::Rescale() {
    // The unit may have changed in the settings since the last replay.
    ApplyScale();
    // Runs last, so the base rescales with the title of the current unit.
    CWndTrackBackInfo::Rescale();
}

QString CWndTrackSpeed::GetPointText(int index) const {
    // Index -1, or one equal to the point count, gives an empty text.
    if (index < 0 || index >= static_cast<int>(Points().size())) return {};
    return trackchart::SpeedPointText(Points()[index]->gps);
}

double CWndTrackSpeed::BarValue(const _VehicleTrack_S& point) const {
    return trackchart::SpeedBarValue(point.gps);
}
