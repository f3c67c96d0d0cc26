// The screenshot tour's entries for the main map: platsim's tiles at city and street zoom with the demo
// vehicles, a vehicle's tip and right-click menu, the map-type menu, a marker's pop-up, an alarm marker's menu
// and the resource search it opens (both tabs), and the graticule a map draws where no tile arrives.

#include "automation/Tour.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>

#include <functional>
#include <optional>
#include <utility>

#include <QLineEdit>

#include "alarm/marker/AlarmMarkerManager.h"
#include "app/TarnvikApp.h"
#include "automation/TourAlarmList.h"
#include "automation/TourMenus.h"
#include "controls/CxButton.h"
#include "frame/DlgMain.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "map/MapMonitorFollower.h"
#include "map/MapWindowCalls.h"
#include "map/search/DlgResSearch.h"
#include "map/panes/DlgPaneMapManager.h"
#include "platform/ui/DlgItem.h"
#include "model/GpsText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/Window.h"

namespace shell {

namespace {

using mappane::MapCall;
using mappane::MapWindowCalls;
using mappane::Utf16;

constexpr int kCityZoom = 12;
constexpr int kStreetZoom = 16;
constexpr int kTileWaitMs = 8000;

CDlgPaneMap* MainMap(CTarnvikApp* app) {
    CKestovaDlg* main = app->MainWnd();
    return main != nullptr ? main->GetPaneMap() : nullptr;
}

QWidget* MapWidget(const CDlgPaneMap* pane) {
    return pane->MapHost() != nullptr ? pane->MapHost()->findChild<QWidget*>(QStringLiteral("cartola_map")) : nullptr;
}

// Tiles come over the network after each view change: the picture waits for all the view shows.
void WaitForTiles(void* hMap) {
    CTour::Wait(kTileWaitMs, [hMap] {
        int wanted = 0;
        int loaded = 0;
        return MapCall(&MapWindowCalls::getTileCount, hMap, &wanted, &loaded) == 0 && wanted > 0 && loaded == wanted;
    });
    CTour::Wait(100);  // the frame after the last tile
}

// The first demo video vehicle on the main map with a position (its menu has every entry): its longitude and
// latitude texts.
std::optional<std::pair<QString, QString>> FirstVehiclePosition(const CDlgPaneMap* pane) {
    const CMapMonitorFollower* follower = pane->Follower();
    if (follower == nullptr) return std::nullopt;
    for (int id : follower->PlacedVehicles()) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id);
        if (!vehicle || vehicle->IsMainDevGpsKind()) continue;
        const model::GpsRecord gps = vehicle->GetStatus().Gps();
        if (!gps.IsPositionValid()) continue;
        return std::make_pair(model::GetLongitudeText(gps), model::GetLatitudeText(gps));
    }
    return std::nullopt;
}

// The map page with the main map centred on the first vehicle at the zoom, its tiles arrived.
CDlgPaneMap* ShowMapOnVehicle(CTarnvikApp* app, int zoom) {
    CKestovaDlg* main = app->MainWnd();
    CDlgPaneMap* pane = MainMap(app);
    if (main == nullptr || pane == nullptr || main->GetTopTag() == nullptr) return nullptr;
    main->GetTopTag()->SwitchPage(1, 0);
    if (!CTour::Wait(10000, [pane] { return pane->IsMapLoaded() && FirstVehiclePosition(pane).has_value(); }))
        return nullptr;
    const auto at = FirstVehiclePosition(pane);
    MapCall(&MapWindowCalls::setCenter, pane->MapHandle(), Utf16(at->first), Utf16(at->second), zoom, 0);
    WaitForTiles(pane->MapHandle());
    return pane;
}

// Demo vehicles move: the map is centred on the vehicle again right before each try of the pointer's event.
QWidget* AtVehicle(CTarnvikApp* app, const std::function<void(QWidget* map)>& send,
                   const std::function<QWidget*()>& shown) {
    CDlgPaneMap* pane = ShowMapOnVehicle(app, kStreetZoom);
    QWidget* map = pane != nullptr ? MapWidget(pane) : nullptr;
    if (map == nullptr) return nullptr;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (const auto at = FirstVehiclePosition(pane))
            MapCall(&MapWindowCalls::setCenter, pane->MapHandle(), Utf16(at->first), Utf16(at->second), kStreetZoom, 0);
        send(map);
        if (CTour::Wait(500, [&shown] { return shown() != nullptr; })) return shown();
    }
    return nullptr;
}

QWidget* TopLevelOfClass(const char* className) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->inherits(className)) return widget;
    return nullptr;
}

CTour::Entry MapViewEntry(CTarnvikApp* app, const QString& name, int zoom) {
    return {name, [app, zoom]() -> QWidget* { return ShowMapOnVehicle(app, zoom); }, 150, [](QWidget*) {}};
}

void CloseMenu(QWidget* menu) {
    menu->close();
}

// A press and a release of the button at the point, as the operator's mouse gives them.
void ClickAt(QWidget* widget, QPoint at, Qt::MouseButton button) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// The demo alarm with pictures (type 38) on the map page, centred, and the menu a right click on its marker
// opens; null when there is none.
QMenu* OpenAlarmMarkerMenu(CTarnvikApp* app) {
    FillAlarmListWhenEmpty();
    CDlgPaneMap* pane = ShowMapOnVehicle(app, kStreetZoom);
    QWidget* map = pane != nullptr ? MapWidget(pane) : nullptr;
    if (map == nullptr) return nullptr;
    for (intptr_t marker : pane->AlarmMarkers()) {
        const model::VehiAlarmRecord* alarm = g_AlarmMarkerManager.RecordOfMarker(marker);
        QString longitude;
        QString latitude;
        if (alarm == nullptr || alarm->AlarmType() != 38 ||
            g_AlarmMarkerManager.GetPositionText(marker, &longitude, &latitude) == 0)
            continue;
        MapCall(&MapWindowCalls::setCenter, pane->MapHandle(), Utf16(longitude), Utf16(latitude), kStreetZoom, 0);
        WaitForTiles(pane->MapHandle());
        int x = 0;
        int y = 0;
        if (MapCall(&MapWindowCalls::getVehiclePoint, pane->MapHandle(), reinterpret_cast<void*>(marker), &x, &y) != 0)
            return nullptr;
        ClickAt(map, QPoint(x, y), Qt::RightButton);
        CTour::Wait(500, [] { return QApplication::activePopupWidget() != nullptr; });
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    return nullptr;
}

CDlgPaneMapManager* MapPage(CTarnvikApp* app) {
    CKestovaDlg* main = app->MainWnd();
    return main != nullptr && main->GetDlgMain() != nullptr ? main->GetDlgMain()->GetMapManager() : nullptr;
}

// The alarm marker's "Resources nearby": the panel beside the map, searched again over a wider radius.
QWidget* ShowResourcesNearAlarm(CTarnvikApp* app, bool extinguishers) {
    QMenu* menu = OpenAlarmMarkerMenu(app);
    CDlgPaneMapManager* page = MapPage(app);
    if (menu == nullptr || page == nullptr) return nullptr;
    const QList<QAction*> entries = menu->actions();
    if (entries.size() < 2) return nullptr;
    const QPoint entry = menu->actionGeometry(entries[1]).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(entry), menu->mapToGlobal(QPointF(entry)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &move);
    ClickAt(menu, entry, Qt::LeftButton);
    if (!CTour::Wait(2000,
                     [page] { return page->GetResSearch() != nullptr && page->GetResSearch()->SearchCount() > 0; }))
        return nullptr;
    CDlgResSearch* panel = page->GetResSearch();
    panel->Edit(CDlgResSearch::kIdRadius)->setText(QStringLiteral("8000"));
    if (auto* again = qobject_cast<CCxButton*>(platform::ui::GetDlgItem(panel, CDlgResSearch::kIdSearchAgain)))
        again->click();
    if (extinguishers) {
        if (auto* tab = qobject_cast<CCxButton*>(platform::ui::GetDlgItem(panel, CDlgResSearch::kIdTabExtinguishers)))
            tab->click();
    }
    WaitForTiles(MainMap(app)->MapHandle());
    return page;
}

CTour::Entry ResourcesEntry(CTarnvikApp* app, const QString& name, bool extinguishers) {
    return {name, [app, extinguishers]() -> QWidget* { return ShowResourcesNearAlarm(app, extinguishers); }, 200,
            [app](QWidget*) {
                if (CDlgPaneMapManager* page = MapPage(app)) page->HidePanel();
            }};
}

// The panel on the video page, where the map is the side pane and the panel takes its place: the main area with
// the panel and its close button.
CTour::Entry ResourcesOnVideoPageEntry(CTarnvikApp* app) {
    return {QStringLiteral("resource_search_video_page"),
            [app]() -> QWidget* {
                CKestovaDlg* main = app->MainWnd();
                if (main == nullptr || main->GetTopTag() == nullptr || ShowResourcesNearAlarm(app, false) == nullptr)
                    return nullptr;
                main->GetTopTag()->SwitchPage(2, 0);
                CDlgPaneMapManager* page = MapPage(app);
                if (!CTour::Wait(2000, [page] { return page->GetPaneMap()->isHidden(); })) return nullptr;
                return main->GetDlgMain();
            },
            200,
            [app](QWidget*) {
                if (CDlgPaneMapManager* page = MapPage(app)) page->HidePanel();
                if (CKestovaDlg* main = app->MainWnd()) main->GetTopTag()->SwitchPage(1, 0);
            }};
}

}  // namespace

std::vector<CTour::Entry> MapTourEntries(CTarnvikApp* app) {
    std::vector<CTour::Entry> entries;
    entries.push_back(MapViewEntry(app, QStringLiteral("map_city"), kCityZoom));
    entries.push_back(MapViewEntry(app, QStringLiteral("map_street"), kStreetZoom));
    // The vehicle sits at the map's centre: the tip and the right-click menu as the pointer there brings them.
    entries.push_back({QStringLiteral("map_vehicle_tip"),
                       [app]() -> QWidget* {
                           return AtVehicle(
                               app,
                               [](QWidget* map) {
                                   const QPoint centre = map->rect().center();
                                   QHelpEvent help(QEvent::ToolTip, centre, map->mapToGlobal(centre));
                                   QCoreApplication::sendEvent(map, &help);
                               },
                               [] { return TopLevelOfClass("QTipLabel"); });
                       },
                       150, [](QWidget* tip) { tip->hide(); }});
    entries.push_back({QStringLiteral("map_vehicle_menu"),
                       [app]() -> QWidget* {
                           return AtVehicle(
                               app,
                               [](QWidget* map) {
                                   const QPointF centre = map->rect().center();
                                   QMouseEvent press(QEvent::MouseButtonPress, centre, map->mapToGlobal(centre),
                                                     Qt::RightButton, Qt::RightButton, Qt::NoModifier);
                                   QCoreApplication::sendEvent(map, &press);
                               },
                               [] { return QApplication::activePopupWidget(); });
                       },
                       150, &CloseMenu});
    entries.push_back({QStringLiteral("map_type_menu"),
                       [app]() -> QWidget* {
                           CDlgPaneMap* pane = ShowMapOnVehicle(app, kCityZoom);
                           if (pane == nullptr) return nullptr;
                           QMenu* menu = pane->BuildMapTypeMenu();
                           menu->popup(pane->mapToGlobal(QPoint(120, 40)));
                           return menu;
                       },
                       150, &CloseMenu});
    // A marker with a pop-up at the centre, clicked.
    auto markerKey = std::make_shared<int>(0);
    entries.push_back(
        {QStringLiteral("map_marker_popup"),
         [app, markerKey]() -> QWidget* {
             CDlgPaneMap* pane = ShowMapOnVehicle(app, kCityZoom);
             QWidget* map = pane != nullptr ? MapWidget(pane) : nullptr;
             if (map == nullptr) return nullptr;
             // North of the vehicles, at the map's centre, so the click on its pin reaches the marker.
             const auto at = FirstVehiclePosition(pane);
             if (!at || MapCall(&MapWindowCalls::insertMarker, pane->MapHandle(), markerKey.get()) != 0) return nullptr;
             const QString lat = QString::number(at->second.toDouble() + 0.03, 'f', 6);
             MapCall(&MapWindowCalls::setCenter, pane->MapHandle(), Utf16(at->first), Utf16(lat), kCityZoom, 0);
             const QString popup = QStringLiteral("<b>Depot</b><br>") + at->first + QStringLiteral(", ") + lat;
             MapCall(&MapWindowCalls::updateMarker, pane->MapHandle(), *markerKey, 1, Utf16(QStringLiteral("Depot")),
                     Utf16(at->first), Utf16(lat), 0, Utf16(QStringLiteral("1060C0")), Utf16(popup), Utf16(QString()));
             WaitForTiles(pane->MapHandle());
             const QPoint spot = map->rect().center() + QPoint(0, -16);  // the pin stands above its point
             CTour::Wait(100);
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(spot), map->mapToGlobal(QPointF(spot)), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(map, &press);
             QMouseEvent release(QEvent::MouseButtonRelease, QPointF(spot), map->mapToGlobal(QPointF(spot)),
                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(map, &release);
             return pane;
         },
         150,
         [app, markerKey](QWidget*) {
             if (CDlgPaneMap* pane = MainMap(app))
                 MapCall(&MapWindowCalls::deleteMarker, pane->MapHandle(), *markerKey);
         }});
    // An alarm's marker: the menu a right click on it opens, and its resources nearby.
    auto markerMenu = std::make_shared<QMenu*>(nullptr);
    entries.push_back({QStringLiteral("map_alarm_marker_menu"),
                       [app, markerMenu]() -> QWidget* {
                           *markerMenu = OpenAlarmMarkerMenu(app);
                           CDlgPaneMap* pane = MainMap(app);
                           return *markerMenu != nullptr && pane != nullptr ? ShowWithPopup(pane, *markerMenu, 640)
                                                                            : nullptr;
                       },
                       150,
                       [markerMenu](QWidget* picture) {
                           if (*markerMenu != nullptr) (*markerMenu)->close();
                           picture->close();
                           picture->deleteLater();
                       }});
    entries.push_back(ResourcesEntry(app, QStringLiteral("resource_search_militia"), false));
    entries.push_back(ResourcesEntry(app, QStringLiteral("resource_search_extinguishers"), true));
    entries.push_back(ResourcesOnVideoPageEntry(app));
    // Offline map data (type 1) that is not installed: no tile arrives, the labelled graticule shows.
    auto graticule = std::make_shared<void*>(nullptr);
    entries.push_back(
        {QStringLiteral("map_graticule"),
         [graticule]() -> QWidget* {
             auto* host = new QWidget(nullptr);
             host->resize(900, 560);
             host->show();
             if (MapCall(&MapWindowCalls::initMap, 1, platform::ui::HwndOf(host), kCityZoom,
                         Utf16(QStringLiteral("113.950000")), Utf16(QStringLiteral("22.550000")), 0,
                         Utf16(QStringLiteral("default")), 0, Utf16(QStringLiteral("0,1,3,")), graticule.get()) != 0) {
                 delete host;
                 return nullptr;
             }
             CTour::Wait(300, [graticule] { return MapCall(&MapWindowCalls::isLoadComplete, *graticule) == 0; });
             return host;
         },
         150,
         [graticule](QWidget* host) {
             MapCall(&MapWindowCalls::freeMap, *graticule);
             delete host;
         }});
    return entries;
}

namespace {
const CTour::Registration kMapTourEntries(400, &MapTourEntries);
}  // namespace

}  // namespace shell
