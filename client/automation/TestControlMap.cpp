#include "automation/TestControlMap.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "automation/OperatorInput.h"

#include "alarm/marker/AlarmMarkerManager.h"
#include "command/messaging/DlgSendCMD.h"
#include "frame/DlgMain.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "map/MapMonitorFollower.h"
#include "map/MapWindowCalls.h"
#include "map/search/DlgResSearch.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "panes/DlgPaneMapManager.h"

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

}  // namespace shell
