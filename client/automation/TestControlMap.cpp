// The test control's commands on the main map:
//   map                               "ok loaded=<0|1> tileswanted=<n> tilesloaded=<n> areas=<n> points=<n> lines=<n>
//                                     mymap=<n>,<n>,<n> vehicles=<id>:<lng>,<lat>|...": the map loaded or not, the
//                                     user's objects drawn on it, the my-map page's lists and the monitored vehicles
//   mapdraw <kind> <lngs> <lats> <third>   a shape drawn on the map, as the map reports it (its editor opens after
//                                     the answer)
// and the "mapmenu" commands: where things are drawn on the main map, and the operator's mouse on the map window,
// its toolbar and the menu a right click opens there.
//   mapmenu at vehicle <IDNO>         where the vehicle is drawn in the map window: "ok <x> <y> <inside 0|1>"
//   mapmenu at alarm <type>           the same for the newest alarm marker of that alarm type
//   mapmenu mouse <left|right> <x> <y>  a button pressed and released there in the map window
//   mapmenu toolbar <item>            a click on the map toolbar's button of that item
//   mapmenu popup                     the open menu's entries: "ok <text>|<text>|..." (a sub-menu's ends in ">")
//   mapmenu choose <index>            a click on that entry of the open menu (a sub-menu's opens it)
//   mapmenu state                     "ok panel=<0|1> searches=<n> centre=<lng>,<lat> militia=<n> dispatch=<0|1>
//                                     targets=<n> givenid=<0|1>,<id> position=<lng>,<lat>" (the resource panel, the
//                                     dispatch window; position in millionths)

#include "automation/TestControl.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "automation/OperatorInput.h"

#include "alarm/marker/AlarmMarkerManager.h"
#include "command/messaging/DlgSendCMD.h"
#include "controls/XListCtrl.h"
#include "frame/DlgMain.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "map/MapMonitorFollower.h"
#include "map/MapWindowCalls.h"
#include "map/search/DlgResSearch.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "map/panes/DlgPaneMapManager.h"
#include "map/panes/DlgPaneMyMapInfo.h"
#include "devtree/panes/DlgPaneNav.h"

namespace shell {

namespace {

using mappane::MapCall;
using mappane::MapWindowCalls;

CDlgPaneMap* MainMap() {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    return main != nullptr ? main->GetPaneMap() : nullptr;
}

QWidget* MapWindow(const CDlgPaneMap* pane) {
    return pane->MapHost() != nullptr ? pane->MapHost()->findChild<QWidget*>(QStringLiteral("cartola_map")) : nullptr;
}

// "ok <x> <y> <inside>" in the map window's coordinates, or with screen "ok <x> <y>" on the screen when it is
// drawn inside the map window.
QString PointAnswer(const CDlgPaneMap* pane, void* key, bool screen) {
    const QWidget* window = MapWindow(pane);
    int x = 0;
    int y = 0;
    if (window == nullptr || MapCall(&MapWindowCalls::getVehiclePoint, pane->MapHandle(), key, &x, &y) != 0)
        return QStringLiteral("error not drawn");
    const bool inside = window->rect().contains(x, y);
    if (!screen) return QStringLiteral("ok %1 %2 %3").arg(x).arg(y).arg(inside ? 1 : 0);
    if (!inside) return QStringLiteral("error not inside the map");
    const QPoint global = window->mapToGlobal(QPoint(x, y));
    return QStringLiteral("ok %1 %2").arg(global.x()).arg(global.y());
}

template <class T>
T* VisibleTopLevel() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(window); found != nullptr && found->isVisible()) return found;
    return nullptr;
}

QString State(const CDlgPaneMapManager* manager) {
    const CDlgResSearch* panel = manager->GetResSearch();
    const auto* dispatch = VisibleTopLevel<CDlgSendCMD>();
    const QString centre = panel != nullptr ? panel->Longitude() + u',' + panel->Latitude() : QStringLiteral("0,0");
    const QString militia =
        panel != nullptr ? panel->Edit(CDlgResSearch::kIdMilitiaCount)->text() : QStringLiteral("0");
    const CDispatchRun* run = dispatch != nullptr ? &const_cast<CDlgSendCMD*>(dispatch)->Run() : nullptr;
    return QStringLiteral(
               "ok panel=%1 searches=%2 centre=%3 militia=%4 dispatch=%5 targets=%6 givenid=%7,%8 "
               "position=%9,%10")
        .arg(manager->IsPanelShown() ? 1 : 0)
        .arg(panel != nullptr ? panel->SearchCount() : 0)
        .arg(centre, militia)
        .arg(dispatch != nullptr ? 1 : 0)
        .arg(run != nullptr ? run->Rows().size() : 0)
        .arg(run != nullptr && run->UsesGivenId() ? 1 : 0)
        .arg(run != nullptr ? QString::fromStdString(run->GivenId()) : QString())
        .arg(run != nullptr ? run->Longitude() : 0)
        .arg(run != nullptr ? run->Latitude() : 0);
}

}  // namespace

QString RunMapMenuCommand(const QStringList& words) {
    CDlgPaneMap* pane = MainMap();
    QWidget* window = pane != nullptr ? MapWindow(pane) : nullptr;
    if (window == nullptr) return QStringLiteral("error no map");
    const QString verb = words.value(1);
    const bool screen = verb == QLatin1String("screenat");
    if ((verb == QLatin1String("at") || screen) && words.value(2) == QLatin1String("vehicle")) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(words.mid(3).join(u' ').toStdString());
        const CMapMonitorFollower* follower = pane->Follower();
        MapVehicleEntry* entry = vehicle && follower != nullptr ? follower->EntryOf(vehicle->GetId()) : nullptr;
        if (entry == nullptr || entry->mapKey == nullptr) return QStringLiteral("error not on the map");
        return PointAnswer(pane, entry->mapKey, screen);
    }
    if ((verb == QLatin1String("at") || screen) && words.value(2) == QLatin1String("alarm")) {
        const int type = words.value(3).toInt();
        const std::vector<intptr_t> markers = pane->AlarmMarkers();
        for (auto it = markers.rbegin(); it != markers.rend(); ++it) {
            const model::VehiAlarmRecord* record = g_AlarmMarkerManager.RecordOfMarker(*it);
            if (record != nullptr && record->AlarmType() == type)
                return PointAnswer(pane, reinterpret_cast<void*>(*it), screen);
        }
        return QStringLiteral("error no marker");
    }
    if (verb == QLatin1String("mouse")) {
        const Click click = words.value(2) == QLatin1String("right") ? Click::kRight : Click::kLeft;
        PostClick(window, QPoint(words.value(3).toInt(), words.value(4).toInt()), click);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("toolbar")) {
        auto* button = window->findChild<QToolButton*>(QStringLiteral("cartola_item_") + words.value(2));
        if (button == nullptr || !button->isVisible()) return QStringLiteral("error no button");
        PostClick(button, button->rect().center(), Click::kLeft);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("popup") || verb == QLatin1String("choose")) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return QStringLiteral("error no menu");
        QList<QAction*> entries;
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isVisible()) entries << action;
        if (verb == QLatin1String("popup")) {
            QStringList texts;
            for (const QAction* action : entries)
                texts << action->text() + (action->menu() != nullptr ? QStringLiteral(">") : QString());
            return QStringLiteral("ok ") + texts.join(u'|');
        }
        const int index = words.value(2).toInt();
        if (index < 0 || index >= entries.size()) return QStringLiteral("error no entry");
        PostClick(menu, menu->actionGeometry(entries[index]).center(), Click::kLeft);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("state")) {
        CKestovaDlg* main = CKestovaDlg::GetMainDlg();
        const CDlgPaneMapManager* manager =
            main->GetDlgMain() != nullptr ? main->GetDlgMain()->GetMapManager() : nullptr;
        if (manager == nullptr) return QStringLiteral("error no map page");
        return State(manager);
    }
    return QStringLiteral("error usage: mapmenu at|screenat|mouse|toolbar|popup|choose|state ...");
}

namespace {

QString RunMapCommand(const QStringList&) {
    // The main map: loaded or not, the monitored vehicles it shows with their positions in the model, and
    // the user's objects drawn on it, and the tiles it shows: how many it wants and how many arrived.
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    const CDlgPaneMap* map = main != nullptr ? main->GetPaneMap() : nullptr;
    if (map == nullptr) return QStringLiteral("error no map");
    QStringList vehicles;
    if (const CMapMonitorFollower* follower = map->Follower()) {
        for (int id : follower->PlacedVehicles()) {
            const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id);
            if (!vehicle) continue;
            const model::GpsRecord gps = vehicle->GetStatus().Gps();
            vehicles << QStringLiteral("%1:%2,%3").arg(id).arg(gps.longitude).arg(gps.latitude);
        }
    }
    vehicles.sort();
    QStringList myMap;
    const CDlgPaneMyMapInfo* myMapPane = main->GetPaneMyMapInfo();
    for (int tab = 0; tab < 3; ++tab) {
        const CXListCtrl* list = myMapPane != nullptr ? myMapPane->List(tab) : nullptr;
        myMap << QString::number(list != nullptr ? list->GetItemCount() : -1);
    }
    int tilesWanted = 0;
    int tilesLoaded = 0;
    mappane::MapCall(&mappane::MapWindowCalls::getTileCount, map->MapHandle(), &tilesWanted, &tilesLoaded);
    return QStringLiteral("ok loaded=%1 tileswanted=%7 tilesloaded=%8 areas=%2 points=%3 lines=%4 mymap=%6 vehicles=%5")
        .arg(map->IsMapLoaded() ? 1 : 0)
        .arg(map->AreaList().size())
        .arg(map->PointList().size())
        .arg(map->LineList().size())
        .arg(vehicles.join(u'|'))
        .arg(myMap.join(u','))
        .arg(tilesWanted)
        .arg(tilesLoaded);
}

QString RunMapDrawCommand(const QStringList& words) {
    // A shape drawn on the main map (kind, longitudes, latitudes, third text), as the map reports it; the
    // editor it opens is modal, so it runs after this answer.
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPaneMap* map = main != nullptr ? main->GetPaneMap() : nullptr;
    if (map == nullptr || words.size() != 5) return QStringLiteral("error usage: mapdraw <kind> <lngs> <lats> <third>");
    const int kind = words[1].toInt();
    const std::string lngs = words[2].toStdString(), lats = words[3].toStdString(), third = words[4].toStdString();
    QTimer::singleShot(0, map, [map, kind, lngs, lats, third] {
        map->OnMapMarkerEvent(kind, lngs.c_str(), lats.c_str(), third.c_str());
    });
    return QStringLiteral("ok");
}

const CTestControl::Verb kMapVerb("map", &RunMapCommand);
const CTestControl::Verb kMapDrawVerb("mapdraw", &RunMapDrawCommand);
const CTestControl::Verb kMapMenuVerb("mapmenu", &RunMapMenuCommand);

}  // namespace

}  // namespace shell
