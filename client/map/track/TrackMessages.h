#pragma once

// Private messages of the track replay module: the control (CDlgPaneTrackBackControl) posts to its pane
// (CDlgPaneTrackNew), which relays most of them to the track information pane. Points travel by pointer: they
// stay in the control's pool and remain valid until WM_TRACK_CLEARED, which is sent (and relayed) rather than
// posted, so that every receiver has let go of the points when the control returns them to its pool. A message
// about a track's points also carries the track's generation (CDlgPaneTrackBackControl::GetTrackGeneration):
// one that was still queued when its track was cleared is of an older generation, and its receiver drops it
// without touching the point, which may be freed or lent to another track by then. The points themselves go
// over in batches (WM_TRACK_POINT), one batch per turn of the event loop, so that a long track never holds
// the UI thread: a batch names the control's points by index, and its receiver reads them from the control.

#include "platform/WinTypes.h"

// To the pane (relayed to the information pane unless noted).
constexpr UINT WM_TRACK_COUNT = WM_USER + 0x1200;  // wParam expected number of points
// wParam the number of the track's points lent so far: the batch is the points after those the receiver holds,
// up to that number, in track order; lParam generation.
constexpr UINT WM_TRACK_POINT = WM_USER + 0x1201;
constexpr UINT WM_TRACK_PLAYPOS = WM_USER + 0x1202;      // wParam replay index, lParam generation
constexpr UINT WM_TRACK_SELECTPOINT = WM_USER + 0x1203;  // from the information pane to the control: wParam index
constexpr UINT WM_TRACK_PLAYSTART = WM_USER + 0x1204;    // wParam distance-mode flag
constexpr UINT WM_TRACK_VEHICLE = WM_USER + 0x1205;      // wParam vehicle id
constexpr UINT WM_TRACK_EXPORT = WM_USER + 0x1206;       // the information pane exports its list
constexpr UINT WM_TRACK_LOADING = WM_USER + 0x1207;      // wParam 1 show, 0 hide the loading window (pane only)
constexpr UINT WM_TRACK_PLAYSTATE = WM_USER + 0x1208;    // wParam a replay state
constexpr UINT WM_TRACK_RECEIVED = WM_USER + 0x1209;     // wParam number of points received
constexpr UINT WM_TRACK_STOPPED = WM_USER + 0x1210;      // the replay stopped
constexpr UINT WM_TRACK_CLEARED = WM_USER + 0x1211;      // sent: drop every lent point now
constexpr UINT WM_TRACK_TASKQUERY = WM_USER + 0x1212;    // wParam TaskQueryRecord* (owned by the message)
constexpr UINT WM_TRACK_TASKCHOSEN = WM_USER + 0x1213;   // from the vehicle-task popup

// To the control itself. WM_TRACK_RESUME shares its value with WM_TRACK_PLAYSTART: they go to different windows.
constexpr UINT WM_TRACK_RESUME = WM_USER + 0x1204;
constexpr UINT WM_TRACK_SEARCHMSG = WM_USER + 0x1226;    // wParam kind (1 failed, 3 finished), lParam code
constexpr UINT WM_TRACK_SEARCHPOINT = WM_USER + 0x1227;  // wParam _VehicleTrack_S* taken from the control's pool
constexpr UINT WM_TRACK_SEARCHCOUNT = WM_USER + 0x1228;  // a count record arrived
constexpr UINT WM_TRACK_FILELOADED = WM_USER + 0x1229;   // wParam TrackFileLoaded* (owned by the message)
constexpr UINT WM_TRACK_LENDPOINTS = WM_USER + 0x122A;   // the next batch of points to the pane
