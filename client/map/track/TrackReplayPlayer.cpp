/*
 * Takes a replay through the track one index at a time: StepReplay extends the line, places the
 * markers for the point at m_nReplayIndex and moves the index on. In normal mode a timer tick
 * makes one step; in fast mode PlayAll runs the steps in a loop within a single call. The layer
 * m_hTrack is made when play starts and stays on the map when the track ends, until DeleteMapTrack
 * removes it and resets the line progress in m_lines with it. Timer, sliders and messages to the
 * pane go through the host.
 */
#include "map/track/TrackReplayPlayer.h"

#include <algorithm>

#include "foundation/Language.h"
#include "map/MapWindowCalls.h"
#include "map/track/TrackMessages.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/StatusText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "services/VersionForUndefine.h"

using namespace mappane;
using namespace track;

namespace track {

// Point 999 keeps marker 999, point 1000 gets 1001 and point 1001 gets 1002, so 1000 is never
// returned.
int PointMarkerIndex(int pointIndex) {
    return pointIndex < CTrackReplayPlayer::kCurrentMarker ? pointIndex : pointIndex + 1;
}

// A step supplied by g_VersionForUndefine wins. Otherwise position 5 gives 200 ms and position 10
// gives 100 ms; the lower bound of 1 prevents a division by zero.
int ReplayPeriodForSpeed(int position) {
    int step = 0;
    if (g_VersionForUndefine.GetReplayStep(&step, position)) return step;
    return 1000 / std::max(position, 1);
}

}  // namespace track

namespace {

constexpr uint32_t kParkingBit = 1u << 13;
constexpr int kTextParkingLabel = 63024;
constexpr int kTextParkingValue = 39634;

// What a marker shows of the replayed vehicle.
struct VehicleView {
    QString name;
    int nIconType = 0;
    DevicePtr mainDevice;
};

// An unknown vehicle leaves an empty name, icon type 0 and no device, and Tip then returns an
// empty text.
VehicleView ViewOf(int vehicleId) {
    VehicleView view;
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId)) {
        view.name = vehicle->GetDisplayName();
        view.nIconType = vehicle->GetIconType();
        view.mainDevice = vehicle->GetMainDevice();
    }
    return view;
}

QString ReplayTimeText(const model::GpsRecord& gps) {
    return model::FormatDateTimeText(model::GpsTimeToSystemTime(gps));
}

// Only the low nine bits of headingWord count: 0x25A is reduced to 0x5A, which is 90.
int Sector(const model::GpsRecord& gps) {
    return model::DirectionSector(static_cast<int>(gps.headingWord & 0x1FF));
}

QString Tip(const _VehicleTrack_S& point, const VehicleView& vehicle, float distanceKm, int distanceMode) {
    if (!vehicle.mainDevice) return {};
    return model::FormatStatusTip(point.gps, *vehicle.mainDevice, true, distanceKm, distanceMode != 0);
}

}  // namespace

CTrackReplayPlayer::CTrackReplayPlayer(ITrackReplayHost& host) : m_host(host) {}

// DeleteMapTrack makes no call to the host, so the layer can still be removed while the host
// itself is being destroyed.
CTrackReplayPlayer::~CTrackReplayPlayer() {
    DeleteMapTrack();
}

void CTrackReplayPlayer::SetState(ReplayState state) {
    m_state = state;
    m_host.RefreshControls();
}

// Serves both a fresh start and the end of a pause, so it leaves m_nReplayIndex alone: a normal
// replay goes on from the point where it stood.
void CTrackReplayPlayer::StartPlay() {
    m_host.SetPositionRange(m_host.ReplayExpectedCount());
    // Posted before SetState, because the message carries the state being left, for example 2
    // (paused) when a paused replay goes on.
    m_host.PostToPane(WM_TRACK_PLAYSTATE, static_cast<WPARAM>(m_state), 0);
    SetState(kReplayPlaying);
    EnsureMapTrack();
    if (m_mode == kReplayNormal) {
        m_host.StartReplayTimer(m_nPeriodMs);
    } else {
        PlayAll();
    }
}

void CTrackReplayPlayer::StartReplay() {
    // At least three points are needed; with fewer, nothing is posted and the old layer stays.
    if (m_host.ReplayPoints().size() <= 2) return;
    m_host.PostToPane(WM_TRACK_PLAYSTART, static_cast<WPARAM>(m_host.ReplayDistanceMode()), 0);
    // The old layer goes first so that StartPlay makes an empty one and the line is pushed again
    // from its beginning.
    DeleteMapTrack();
    StartPlay();
}

// Leaves the map layer in place, so a track played to its end stays visible. OnStop removes the
// layer itself before it calls this.
void CTrackReplayPlayer::StopReplay() {
    m_host.StopReplayTimer();
    SetState(kReplayStopped);
    m_nReplayIndex = 0;
    m_host.SetPositionSlider(0);
    m_host.PostToPane(WM_TRACK_STOPPED, 0, 0);
}

void CTrackReplayPlayer::OnPlay() {
    switch (m_state) {
        case kReplayPaused:
            StartPlay();
            break;
        case kReplayPlaying:
            OnPause();
            break;
        case kReplayStopped:
            StartReplay();
            break;
    }
    // Covers the paths that change no state and so refresh nothing: StartReplay with too few
    // points and OnPause in fast mode.
    m_host.RefreshControls();
}

void CTrackReplayPlayer::OnPause() {
    if (m_mode != kReplayNormal) return;
    m_host.StopReplayTimer();
    SetState(kReplayPaused);
    m_host.PostToPane(WM_TRACK_PLAYSTATE, kReplayPaused, 0);
}

void CTrackReplayPlayer::OnStop() {
    m_host.StopReplayTimer();
    DeleteMapTrack();
    StopReplay();
    m_host.PostToPane(WM_TRACK_PLAYSTATE, kReplayStopped, 0);
}

// OnPlay is a toggle and would pause a replay that is already running, hence the early return. The
// 0 posted here takes back the 1 that OnTimer posts when it runs out of points.
void CTrackReplayPlayer::OnResume() {
    if (m_state == kReplayPlaying) return;
    m_host.PostToPane(WM_TRACK_LOADING, 0, 0);
    OnPlay();
}

// An index equal to the number of points means that all those present have been played: with 300
// points, index 299 is still a step and index 300 is not. While playing, the OnPlay call below
// therefore acts as a pause.
void CTrackReplayPlayer::OnTimer() {
    const int count = static_cast<int>(m_host.ReplayPoints().size());
    if (m_nReplayIndex < count) {
        StepReplay();
    } else if (m_host.ReplaySearchRunning()) {
        // Out of points while the search delivers: pause and wait; the intake resumes the replay.
        OnPlay();
        m_host.PostToPane(WM_TRACK_LOADING, 1, 0);
    } else {
        // The end of the track (also when the position was set beyond the points that came: nothing more will).
        StopReplay();
    }
}

void CTrackReplayPlayer::SetMode(ReplayMode mode) {
    m_mode = mode;
    m_host.RefreshControls();
}

// A new period is stored in any state but reaches the timer only during a normal replay; otherwise
// StartPlay uses it later. An unchanged period returns early so that the running timer is not
// restarted.
void CTrackReplayPlayer::OnSpeedPosition(int position) {
    const int period = ReplayPeriodForSpeed(position);
    if (period == m_nPeriodMs) return;
    m_nPeriodMs = period;
    if (m_state == kReplayPlaying && m_mode == kReplayNormal) m_host.StartReplayTimer(m_nPeriodMs);
}

void CTrackReplayPlayer::OnPositionChanged(int position) {
    if (m_state != kReplayPlaying) {
        // Stored without a limit, so it may lie beyond the points received so far; OnTimer then
        // waits for the search or ends the replay.
        m_nReplayIndex = position;
        return;
    }
    m_host.StopReplayTimer();
    const int last = static_cast<int>(m_host.ReplayPoints().size()) - 1;
    // With 120 points, position 500 becomes 119. With no points, last is -1 and the outer max
    // gives 0.
    m_nReplayIndex = std::max(0, std::min(position, last));
    m_host.StartReplayTimer(m_nPeriodMs);
}

// Needs a layer, and passes over points that are invalid or have a jump value other than 0. The
// replay index is not touched, so a running replay takes the marker back at its next ordinary
// point.
void CTrackReplayPlayer::OnSelectPoint(int index) {
    const VehicleTrackList& points = m_host.ReplayPoints();
    if (index < 0 || index >= static_cast<int>(points.size()) || m_hTrack == nullptr) return;
    const _VehicleTrack_S& point = *points[static_cast<size_t>(index)];
    if (!point.IsValid() || point.jump != 0) return;
    UpdateTrackMarker(kCurrentMarker, point, GetMarkerKind(point));
    MapCall(&MapWindowCalls::tkSelectMarker, m_hTrack, -1);
}

// The map handle is asked for until one arrives and then kept. m_hTrack is set only after the
// insert has returned 0, so after a failure it stays null and the next StartPlay tries again.
void CTrackReplayPlayer::EnsureMapTrack() {
    if (m_hTrack != nullptr) return;
    if (m_hMap == nullptr) m_hMap = m_host.ReplayMapHandle();
    if (m_hMap == nullptr) return;
    void* track = nullptr;
    if (MapCall(&MapWindowCalls::tkInsertTrack, m_hMap, &track) != 0) return;
    m_hTrack = track;
    // Inserted along with the layer because later code only updates this marker.
    MapCall(&MapWindowCalls::tkInsertMarker, m_hTrack, kCurrentMarker, ViewOf(m_host.ReplayVehicleId()).nIconType);
}

// Line progress describes what was pushed to this very layer. Without the reset, a new layer would
// lack the beginning of the line. A second call finds a null handle and makes no map call.
void CTrackReplayPlayer::DeleteMapTrack() {
    if (m_hTrack != nullptr) MapCall(&MapWindowCalls::tkDeleteTrack, m_hTrack);
    m_hTrack = nullptr;
    m_lines.Reset();
}

void CTrackReplayPlayer::PlayAll() {
    m_host.PostToPane(WM_TRACK_LOADING, 1, 0);
    m_state = kReplayPlaying;
    // Fast mode begins at the first point, whatever position the slider had set.
    m_nReplayIndex = 0;
    m_host.RefreshControls();
    const VehicleTrackList& points = m_host.ReplayPoints();
    while (m_nReplayIndex < static_cast<int>(points.size())) StepReplay();
    if (!points.empty()) {
        const int last = static_cast<int>(points.size()) - 1;
        // StepReplay posts no position in fast mode, so the pane gets this single one for the last
        // point.
        m_host.PostToPane(WM_TRACK_PLAYPOS, static_cast<WPARAM>(last), static_cast<LPARAM>(m_host.ReplayGeneration()));
    }
    StopReplay();
    m_host.PostToPane(WM_TRACK_LOADING, 0, 0);
}

// An invalid point moves no position marker but still uses up a step, so the index matches the
// point list. At the first and last valid points the moving marker stays where it was, since those
// points get their own.
void CTrackReplayPlayer::StepReplay() {
    PushLineBatch();
    const int i = m_nReplayIndex;
    const _VehicleTrack_S& point = *m_host.ReplayPoints()[static_cast<size_t>(i)];
    const bool fast = m_mode == kReplayFast;
    // Set once the point has its own first or last marker, which keeps PlaceLabelMarker from
    // inserting the same marker index again.
    bool labelled = false;
    if (point.IsValid()) {
        const bool first = i == m_host.ReplayFirstValidIndex();
        if (first || i == m_host.ReplayLastValidIndex()) {
            // If the track has a single valid point, it is both first and last and is marked as
            // first.
            const int kind = first ? kKindFirst : kKindLast;
            MapCall(&MapWindowCalls::tkInsertMarker, m_hTrack, PointMarkerIndex(i), kind);
            UpdateTrackMarker(PointMarkerIndex(i), point, kind);
            labelled = true;
        } else if (fast) {
            PlaceLabelMarker(i, point);
            m_host.SetPositionSlider(i);
            m_nReplayIndex = i + 1;
            return;
        } else {
            UpdateTrackMarker(kCurrentMarker, point, GetMarkerKind(point));
        }
    }
    if (!fast)
        m_host.PostToPane(WM_TRACK_PLAYPOS, static_cast<WPARAM>(i), static_cast<LPARAM>(m_host.ReplayGeneration()));
    if (!labelled) PlaceLabelMarker(i, point);
    m_host.SetPositionSlider(i);
    m_nReplayIndex = i + 1;
}

// m_lines decides whether a batch is due at this index; most of the work is skipped when Next
// returns false. batch.to is exclusive, and the points pushed are drawn by one call after the
// loop.
void CTrackReplayPlayer::PushLineBatch() {
    const VehicleTrackList& points = m_host.ReplayPoints();
    track::LineBatch batch;
    if (!m_lines.Next(m_nReplayIndex, m_host.ReplayFirstValidIndex(), m_host.ReplayExpectedCount(),
                      static_cast<int>(points.size()), batch)) {
        return;
    }
    for (int i = batch.from; i < batch.to; ++i) {
        const _VehicleTrack_S& point = *points[static_cast<size_t>(i)];
        // Asked for every point so that the device choice sees the track in order.
        if (!m_host.ReplayAcceptPointDevice(i) || !point.IsValid() || point.jump != 0) continue;
        const QString lng = model::GetLongitudeText(point.gps);
        const QString lat = model::GetLatitudeText(point.gps);
        MapCall(&MapWindowCalls::tkPushPoint, m_hTrack, Utf16(lng), Utf16(lat));
    }
    MapCall(&MapWindowCalls::tkDrawPoint, m_hTrack);
}

// Parking is tested first, so a parked point with an alarm is shown as parking. The first and last
// kinds do not come from here; StepReplay passes them itself.
int CTrackReplayPlayer::GetMarkerKind(const _VehicleTrack_S& point) const {
    if ((point.gps.status1 & kParkingBit) != 0) return kKindParking;
    const VehicleView vehicle = ViewOf(m_host.ReplayVehicleId());
    QString normal, alarm, extra;
    model::GetVehicleStatusTexts(point.gps, vehicle.mainDevice.get(), normal, alarm, extra, false);
    return alarm.isEmpty() ? kKindOrdinary : kKindAlarm;
}

// The marker has to be inserted beforehand, as this only updates it. The tip's distance comes from
// point.mileage, so 12500 is passed on as 12.5.
void CTrackReplayPlayer::UpdateTrackMarker(int index, const _VehicleTrack_S& point, int kind) {
    const VehicleView vehicle = ViewOf(m_host.ReplayVehicleId());
    QString tip = Tip(point, vehicle, static_cast<float>(point.mileage) / 1000.0f, m_host.ReplayDistanceMode());
    if (kind == kKindParking) {
        model::AppendTipLine(tip, CLanguage::Text(kTextParkingLabel),
                             model::FormatNumbers(CLanguage::Text(kTextParkingValue), {point.gps.stateDuration}));
    }
    const bool highlight = kind == kKindParking || kind == kKindFirst || kind == kKindLast;
    const QString lng = model::GetLongitudeText(point.gps);
    const QString lat = model::GetLatitudeText(point.gps);
    const QString speed = model::FormatSpeedAndDirection(point.gps);
    const QString time = ReplayTimeText(point.gps);
    MapCall(&MapWindowCalls::tkUpdateMarker, m_hTrack, index, Utf16(vehicle.name), Utf16(lng), Utf16(lat),
            Sector(point.gps), kind, u"", Utf16(tip), highlight ? 1 : 0, Utf16(speed), Utf16(time));
    // Selects the first valid point's marker when that one is updated. The moving marker cannot
    // match, because PointMarkerIndex never gives 1000; the check for 0 or more covers a track
    // without a valid point.
    const int first = m_host.ReplayFirstValidIndex();
    if (first >= 0 && index == PointMarkerIndex(first)) MapCall(&MapWindowCalls::tkSelectMarker, m_hTrack, index);
}

// Unlike UpdateTrackMarker, the distance here comes from gps.mileage: 1250000 at the first point
// and 1262500 at this one give 12.5. Both values become doubles before the subtraction, so a lower
// later reading gives a negative distance instead of wrapping round. The first point exists
// because StepReplay calls this for a point of the same list.
void CTrackReplayPlayer::PlaceLabelMarker(int index, const _VehicleTrack_S& point) {
    if (!m_host.ReplayLabelsShown()) return;
    const VehicleTrackList& points = m_host.ReplayPoints();
    const VehicleView vehicle = ViewOf(m_host.ReplayVehicleId());
    // The tip's mileage: what the device counted since the first point.
    const double drivenKm =
        (static_cast<double>(point.gps.mileage) - static_cast<double>(points.front()->gps.mileage)) / 1000.0;
    const QString tip = Tip(point, vehicle, static_cast<float>(drivenKm), m_host.ReplayDistanceMode());
    const int marker = PointMarkerIndex(index);
    const QString lng = model::GetLongitudeText(point.gps);
    const QString lat = model::GetLatitudeText(point.gps);
    const QString speed = model::FormatGpsSpeed(point.gps);
    const QString time = ReplayTimeText(point.gps);
    // Inserted before the update, since each labelled point has a marker of its own that is not on
    // the layer yet.
    MapCall(&MapWindowCalls::tkInsertMarker, m_hTrack, marker, vehicle.nIconType);
    MapCall(&MapWindowCalls::tkUpdateMarker, m_hTrack, marker, Utf16(vehicle.name), Utf16(lng), Utf16(lat),
            Sector(point.gps), GetMarkerKind(point), u"", Utf16(tip), 1, Utf16(speed), Utf16(time));
}
