#pragma once

// The replay half of the track replay control without its windows: walks the track's points on a timer (or all
// at once in fast mode), moves the current-position marker over a track layer of the map, grows the track line
// in batches, marks the first and last valid points and, when asked, leaves a labelled marker at every replayed
// point. It keeps the replay state (stopped, playing, paused), the mode, the replay index and the timer period;
// the control hands it the track and carries out what needs its windows (timer, sliders, buttons, posts to the
// pane) through ITrackReplayHost. Map calls go through the installed map window call table. UI thread only.

#include <cstdint>

#include "map/track/TrackLineBatches.h"
#include "map/track/TrackReplayControls.h"
#include "map/track/VehicleTrack.h"
#include "platform/WinTypes.h"

class ITrackReplayHost {
public:
    virtual ~ITrackReplayHost() = default;

    // ---- the track, as the intake keeps it
    virtual const VehicleTrackList& ReplayPoints() const = 0;
    virtual int ReplayExpectedCount() const = 0;
    virtual int ReplayFirstValidIndex() const = 0;
    virtual int ReplayLastValidIndex() const = 0;
    virtual int ReplayDistanceMode() const = 0;
    virtual bool ReplaySearchRunning() const = 0;
    // The version-2 device choice for the point at index; asked once per point, in index order, while the line
    // is drawn.
    virtual bool ReplayAcceptPointDevice(int index) = 0;
    virtual int ReplayVehicleId() const = 0;
    // The track's generation, carried by WM_TRACK_PLAYPOS.
    virtual uint32_t ReplayGeneration() const = 0;
    // The replay map's handle (asked when the track layer is first made); null while the map is not up.
    virtual void* ReplayMapHandle() = 0;
    // One of the two display check boxes is checked: every replayed point keeps a labelled marker.
    virtual bool ReplayLabelsShown() const = 0;

    // ---- what the control does for the replay
    virtual void PostToPane(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void StartReplayTimer(int periodMs) = 0;
    virtual void StopReplayTimer() = 0;
    virtual void SetPositionRange(int high) = 0;
    virtual void SetPositionSlider(int position) = 0;
    // The enabled-controls table is to be applied again (state or mode changed).
    virtual void RefreshControls() = 0;
};

class CTrackReplayPlayer {
public:
    // Marker kinds passed to the map.
    static constexpr int kKindOrdinary = 0;
    static constexpr int kKindAlarm = 3;
    static constexpr int kKindParking = 4;
    static constexpr int kKindFirst = 5;
    static constexpr int kKindLast = 6;
    // The moving current-position marker.
    static constexpr int kCurrentMarker = 1000;
    static constexpr int kStartPeriodMs = 200;

    explicit CTrackReplayPlayer(ITrackReplayHost& host);
    ~CTrackReplayPlayer();

    track::ReplayState State() const { return m_state; }
    track::ReplayMode Mode() const { return m_mode; }
    int ReplayIndex() const { return m_nReplayIndex; }
    int PeriodMs() const { return m_nPeriodMs; }
    void* TrackLayer() const { return m_hTrack; }
    int NextLineIndex() const { return m_lines.NextIndex(); }

    // ---- the control's buttons and messages
    // Play/pause: paused → plays on, playing → pauses, stopped → replays from the start.
    void OnPlay();
    // Normal mode only.
    void OnPause();
    // The stop button: the layer goes and the replay stops.
    void OnStop();
    // WM_TRACK_RESUME: enough points lie ahead (or the search finished).
    void OnResume();
    // A timer tick: one replay step, a pause to wait for data, or the end of the track.
    void OnTimer();
    // The mode radios (sets the mode; the control enables the sliders).
    void SetMode(track::ReplayMode mode);
    // The speed slider (1-10): period 1000 / position ms, or the default-customer build's step.
    void OnSpeedPosition(int position);
    // The position slider: where the replay goes on (while playing, at most the last point).
    void OnPositionChanged(int position);
    // WM_TRACK_SELECTPOINT: the current-position marker jumps to the point.
    void OnSelectPoint(int index);

    // ---- used by the track data half of the control
    // From the start, with more than two points.
    void StartReplay();
    void StopReplay();
    void DeleteMapTrack();

private:
    void StartPlay();
    void EnsureMapTrack();
    void PlayAll();
    void StepReplay();
    void PushLineBatch();
    int GetMarkerKind(const _VehicleTrack_S& point) const;
    void UpdateTrackMarker(int index, const _VehicleTrack_S& point, int kind);
    void PlaceLabelMarker(int index, const _VehicleTrack_S& point);
    void SetState(track::ReplayState state);

    ITrackReplayHost& m_host;
    track::ReplayState m_state = track::kReplayStopped;
    track::ReplayMode m_mode = track::kReplayNormal;
    int m_nReplayIndex = 0;
    int m_nPeriodMs = kStartPeriodMs;
    void* m_hMap = nullptr;
    void* m_hTrack = nullptr;
    track::CTrackLineBatches m_lines;
};

namespace track {

// The map's index of a point's own marker: the point index, except that indexes from the current-position
// marker's on move up by one so that no point's marker replaces the moving one.
int PointMarkerIndex(int pointIndex);
// The replay timer's period for a speed slider position (1-10).
int ReplayPeriodForSpeed(int position);

}  // namespace track
