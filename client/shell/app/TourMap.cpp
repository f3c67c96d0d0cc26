/*
 * Builds the tour entries that photograph the map pane. An entry's first function runs when its
 * turn comes: it brings up the map page, sets the scene and returns the widget to picture, or null
 * if that failed. The last function clears up afterwards.
 */
#include "app/TourMap.h"

#include <QMenu>

#include "app/TarnvikApp.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "map/MapWindowCalls.h"
#include "model/UserMapConfig.h"

namespace shell {

namespace {

constexpr int kMapPage = 1;
constexpr int kLoadWaitMs = 8000;
// Long enough for the visible tiles to arrive from the platform.
constexpr int kTilesWaitMs = 1500;

// Switches to the map page and waits up to eight seconds for the map to load; null when the
// window, its top bar or the pane is missing or the time runs out.
CDlgPaneMap* ShownMap(CTarnvikApp* app) {
    CKestovaDlg* main = app->MainWnd();
    if (main == nullptr || main->GetTopTag() == nullptr) return nullptr;
    main->GetTopTag()->SwitchPage(kMapPage, 0);
    CDlgPaneMap* map = main->GetPaneMap();
    if (map == nullptr || !CTour::Wait(kLoadWaitMs, [map] { return map->IsMapLoaded(); })) return nullptr;
    return map;
}

// The map on the user's view centre at the zoom level.
CTour::Entry ZoomEntry(CTarnvikApp* app, const QString& name, int zoom) {
    return {name,
            [app, zoom]() -> QWidget* {
                CDlgPaneMap* map = ShownMap(app);
                if (map == nullptr) return nullptr;
                // The centre is read when the entry runs, not when the list is built.
                const QString longitude = g_UserMapConfig.GetCenterLongitudeText();
                const QString latitude = g_UserMapConfig.GetCenterLatitudeText();
                mappane::MapCall(&mappane::MapWindowCalls::setCenter, map->MapHandle(), mappane::Utf16(longitude),
                                 mappane::Utf16(latitude), zoom, 0);
                CTour::Wait(kTilesWaitMs);
                return map;
            },
            kTilesWaitMs, [](QWidget*) {}};
}

}  // namespace

std::vector<CTour::Entry> MapTourEntries(CTarnvikApp* app) {
    std::vector<CTour::Entry> entries;
    entries.push_back(ZoomEntry(app, QStringLiteral("map_city"), 12));
    entries.push_back(ZoomEntry(app, QStringLiteral("map_street"), 16));
    entries.push_back({QStringLiteral("map_type_menu"),
                       [app]() -> QWidget* {
                           CDlgPaneMap* map = ShownMap(app);
                           if (map == nullptr) return nullptr;
                           QMenu* menu = map->BuildMapTypeMenu();
                           // popup() returns at once, whereas exec() would block until the menu
                           // closed and no picture could be taken.
                           menu->popup(map->mapToGlobal(QPoint(40, 40)));
                           return menu;
                       },
                       300, [](QWidget* menu) {
                           menu->close();
                           menu->deleteLater();
                       }});
    return entries;
}

}  // namespace shell
