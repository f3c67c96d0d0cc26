// The screenshot tour's entries for the track replay page: a demo vehicle's track of today searched on
// platsim and replayed (control, map with the track and its markers, the information pane), the loading
// window over the page, and the GPS record list with the file the search saved.

#include "automation/Tour.h"

#include <algorithm>

#include "app/TarnvikApp.h"
#include "automation/TestControlTrack.h"
#include "common/DlgLoading.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "map/MapWindowCalls.h"
#include "map/track/DlgGPSRecord.h"
#include "map/track/DlgPaneTrackBackControl.h"
#include "model/GpsText.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"

namespace shell {

namespace {

using mappane::MapCall;
using mappane::MapWindowCalls;
using mappane::Utf16;

constexpr int kStreetZoom = 15;

// The track page with today's track of a demo vehicle, replayed for a moment and paused, the map
// centred on the current position with its tiles arrived.
CDlgPaneTrackNew* ShowReplayedTrack(CTarnvikApp* app) {
    CKestovaDlg* main = app->MainWnd();
    CDlgPaneTrackNew* pane = main != nullptr ? main->GetPaneTrackNew() : nullptr;
    if (pane == nullptr || main->GetTopTag() == nullptr) return nullptr;
    main->GetTopTag()->SwitchPage(4, 0);
    CDlgPaneTrackBackControl* control = pane->GetControl();
    CDlgPaneMap* map = pane->GetPaneMap();
    if (!CTour::Wait(10000, [map] { return map->IsMapLoaded(); })) return nullptr;
    if (!control->IsTrackReady()) {
        if (SearchTodaysTrack() < 0) return nullptr;
        if (!CTour::Wait(20000, [control] { return control->IsTrackReady() && control->GetReplayState() != 0; }))
            return nullptr;
    }
    CTrackReplayPlayer& player = control->Player();
    if (player.State() != track::kReplayPlaying) control->OnPlay();
    CTour::Wait(1500);
    if (player.State() == track::kReplayPlaying) control->OnPlay();  // paused: the picture stays put
    const int shown = std::max(0, player.ReplayIndex() - 1);
    if (const _VehicleTrack_S* point = control->GetPoint(shown)) {
        const QString lng = model::GetLongitudeText(point->gps);
        const QString lat = model::GetLatitudeText(point->gps);
        MapCall(&MapWindowCalls::setCenter, map->MapHandle(), Utf16(lng), Utf16(lat), kStreetZoom, 0);
    }
    CTour::Wait(8000, [map] {
        int wanted = 0;
        int loaded = 0;
        return MapCall(&MapWindowCalls::getTileCount, map->MapHandle(), &wanted, &loaded) == 0 && wanted > 0 &&
               loaded == wanted;
    });
    CTour::Wait(200);
    return pane;
}

}  // namespace

std::vector<CTour::Entry> TrackTourEntries(CTarnvikApp* app) {
    std::vector<CTour::Entry> entries;
    entries.push_back(
        {QStringLiteral("track_page"), [app]() -> QWidget* { return ShowReplayedTrack(app); }, 150, [](QWidget*) {}});
    entries.push_back({QStringLiteral("track_loading"),
                       [app]() -> QWidget* {
                           CDlgPaneTrackNew* pane = ShowReplayedTrack(app);
                           if (pane == nullptr) return nullptr;
                           PostMessage(platform::ui::HwndOf(pane), WM_TRACK_LOADING, 1, 0);
                           CTour::Wait(300);
                           return pane;
                       },
                       150,
                       [](QWidget* pane) {
                           if (auto* track = qobject_cast<CDlgPaneTrackNew*>(pane)) track->GetLoading()->HideLoading();
                       }});
    entries.push_back({QStringLiteral("track_gps_records"),
                       [app]() -> QWidget* {
                           CKestovaDlg* main = app->MainWnd();
                           if (main == nullptr || main->GetPaneTrackNew() == nullptr) return nullptr;
                           auto* records = new CDlgGPSRecord(main->GetPaneTrackNew()->GetControl());
                           records->Create();
                           records->show();
                           return records;
                       },
                       150, [](QWidget* records) { delete records; }});
    return entries;
}

namespace {
const CTour::Registration kTrackTourEntries(500, &TrackTourEntries);
}  // namespace

}  // namespace shell
