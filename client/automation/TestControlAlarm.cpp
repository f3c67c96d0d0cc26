// The test control's "alarm" commands, on the event pane's lists:
//   alarm rows       "ok <rows> <markers>|<newest row's texts joined by '|'>" of the alarm list (markers: the
//                    alarm marker table's entries)
//   alarm placed     "ok <row's texts joined by '|'>" of the newest row that shows a place; "error none"
//   alarm find <t>   "ok <row's texts joined by '|'>" of the newest row whose text column contains t; "error
//                    none" when no row does
// The operator's input on the lists (<list>: monitor, alarms, events or special), as real mouse events, posted:
//   alarm tab <list>                     clicks the list's tab
//   alarm press <list> <how> <row>       left, right or double click on a line, or a click on its check box
//                                        (check); <row>: the line, type=<t> or id=<row id> (alarm list),
//                                        vehicle=<IDNO> (monitor list)
//   alarm pressed                        "ok <posted> <given> <missed>": the presses so far, those given to their
//                                        line and those that found it no more where they looked when they came
//   alarm menu                           "ok <command> ..." of the open popup menu
//   alarm pick <command>                 clicks the open menu's entry of the command
//   alarm pickertick root|<IDNO>         clicks the check box of the root or the vehicle in the open vehicle
//                                        picker
// and what they changed: row <id> (its line, -1 when gone, alarm key, device, vehicle), items <id> (the alarm
// menu's commands for the row), lines <list> (count, the first line's first text), monitor <IDNO> (line,
// tracked, checked, on the map, selected), treeselected, dispatch (the dispatch window: shown, given id,
// targets), snapshot (the last snapshot state).

#include "automation/TestControl.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <optional>
#include <QPushButton>

#include "automation/OperatorInput.h"

#include "alarm/dispatch/AlarmSlots.h"
#include "alarm/link/AlarmShieldTree.h"
#include "alarm/link/DlgAlarmShiledSet.h"
#include "alarm/list/AlarmList.h"
#include "alarm/marker/AlarmMarkerManager.h"
#include "alarm/picture/AlarmPictureList.h"
#include "alarm/picture/AlarmPictureShow.h"
#include "alarm/picture/DlgAlarmPic.h"
#include "command/messaging/DlgSendCMD.h"
#include "command/messaging/MessagingWindows.h"
#include "controls/CxTextButton.h"
#include "controls/DGTreeCtrl.h"
#include "controls/XListCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/pickers/DlgDevList.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "map/MapMonitorFollower.h"
#include "model/ArmAction.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "video/panes/DlgPanePreview.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/PictureFile.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/snapshot/DlgSnapshot.h"

namespace shell {

namespace {

CDlgAlarmShiledSet* OpenShieldDialog() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CDlgAlarmShiledSet*>(window); dialog != nullptr && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

CXListCtrl* ListNamed(CDlgPaneEvent& pane, const QString& name) {
    if (name == QLatin1String("monitor")) return pane.MonitorListCtrl();
    if (name == QLatin1String("alarms")) return pane.AlarmListCtrl();
    if (name == QLatin1String("events")) return pane.EventListCtrl();
    if (name == QLatin1String("special")) return pane.SpecialListCtrl();
    return nullptr;
}

// The line a row spec names: "type=<t>" the alarm list's newest row of that type, "id=<row id>" the alarm list's
// row of that id, "vehicle=<IDNO>" the monitor list's line of the vehicle, else the line number; -1 when none.
int LineOf(CDlgPaneEvent& pane, const CXListCtrl& list, const QString& spec) {
    const CAlarmRows& rows = pane.Alarms().Rows();
    const QString value = spec.section(u'=', 1);
    if (spec.startsWith(QLatin1String("type=")) || spec.startsWith(QLatin1String("id="))) {
        const bool byType = spec.startsWith(QLatin1String("type="));
        for (int i = 0; i < rows.Count(); ++i) {
            const AlarmRow& row = rows.At(i);
            if (byType ? row.record->AlarmType() == value.toInt() : row.id == value.toInt()) return i;
        }
        return -1;
    }
    if (spec.startsWith(QLatin1String("vehicle="))) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(value.toStdString());
        for (int i = 0; vehicle && i < list.GetItemCount(); ++i)
            if (list.GetItemId(i) == vehicle->GetId()) return i;
        return -1;
    }
    bool number = false;
    const int line = spec.toInt(&number);
    return number && line >= 0 && line < list.GetItemCount() ? line : -1;
}

// The presses posted so far, those given to their line and those that found no line where they looked for it
// when they came.
struct PressCount {
    int posted = 0;
    int given = 0;
    int missed = 0;
};
PressCount& Presses() {
    static PressCount count;
    return count;
}

// alarm press <list> left|right|double|check <row spec>: the mouse on the line (its second column; "check": the
// check box of its first), scrolled into view first. The line is looked for again when the input is sent: rows
// come and go meanwhile.
QString PressLine(CDlgPaneEvent& pane, const QStringList& words) {
    const QString how = words.value(3);
    const bool check = how == QLatin1String("check");
    if (!check && how != QLatin1String("left") && how != QLatin1String("right") && how != QLatin1String("double"))
        return QStringLiteral("error usage: alarm press <list> left|right|double|check <row>");
    CXListCtrl* list = ListNamed(pane, words.value(2));
    if (list == nullptr || !list->isVisible()) return QStringLiteral("error no such list shown");
    const auto where = [pane = QPointer<CDlgPaneEvent>(&pane), list, spec = words.mid(4).join(u' '),
                        check]() -> std::optional<QPoint> {
        const int line = pane ? LineOf(*pane, *list, spec) : -1;
        if (line < 0) return std::nullopt;
        list->EnsureVisible(line, FALSE);
        const int y = list->rowViewportPosition(line) + list->rowHeight(line) / 2;
        // A list whose tab just came forward is laid out by the next turn of the event loop.
        if (y < 0 || y >= list->viewport()->height()) return std::nullopt;
        return QPoint(list->columnViewportPosition(check ? 0 : 1) + 8, y);
    };
    if (!where()) return QStringLiteral("error no such line shown");
    ++Presses().posted;
    const Click click = how == QLatin1String("right")    ? Click::kRight
                        : how == QLatin1String("double") ? Click::kDouble
                                                         : Click::kLeft;
    PostClick(
        list->viewport(),
        [where] {
            const std::optional<QPoint> at = where();
            ++(at ? Presses().given : Presses().missed);
            return at;
        },
        click);
    return QStringLiteral("ok");
}

// alarm tab <list>: the mouse on the tab of the list.
QString ClickTab(CDlgPaneEvent& pane, const QString& name) {
    QTabWidget* tabs = pane.Tabs();
    CXListCtrl* list = ListNamed(pane, name);
    const int index = tabs != nullptr && list != nullptr ? tabs->indexOf(list) : -1;
    if (index < 0) return QStringLiteral("error no such tab");
    PostClick(tabs->tabBar(), tabs->tabBar()->tabRect(index).center(), Click::kLeft);
    return QStringLiteral("ok");
}

// alarm pickertick root|<IDNO>: the mouse on the check box of the root or of the vehicle in the open vehicle
// picker.
QString TickInPicker(const QString& idno) {
    CDlgDevList* picker = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<CDlgDevList*>(window); open != nullptr && open->isVisible()) picker = open;
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno.toStdString());
    CDGTreeCtrl* tree = picker != nullptr ? picker->Tree() : nullptr;
    HTREEITEM item = nullptr;
    if (tree != nullptr && idno == QLatin1String("root")) {
        item = tree->GetRootItem();
    } else if (tree != nullptr && vehicle) {
        item = g_DevCtrlMgr.FindVehicleItem(tree, vehicle->GetId());
    }
    if (item == nullptr) return QStringLiteral("error no picker item");
    const std::optional<QPoint> box = TreeCheckBoxPoint(tree, item);
    if (!box) return QStringLiteral("error no check box");
    PostClick(tree->viewport(), *box, Click::kLeft);
    return QStringLiteral("ok");
}

}  // namespace

QString RunAlarmCommand(const QStringList& words) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPaneEvent* pane = main != nullptr ? main->GetPaneEvent() : nullptr;
    if (pane == nullptr) return QStringLiteral("error no event pane");
    const CAlarmRows& rows = pane->Alarms().Rows();
    const QString verb = words.value(1);
    if (verb == QLatin1String("sysevents")) {
        // The system events' types and flags, oldest first: "ok 102:0,101:1".
        QStringList events;
        const auto& list = pane->SystemEvents();
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            events << QStringLiteral("%1:%2").arg((*it)->nType).arg((*it)->nFlag);
        return QStringLiteral("ok ") + events.join(u',');
    }
    if (verb == QLatin1String("rows")) {
        QString answer = QStringLiteral("ok %1 %2").arg(rows.Count()).arg(g_AlarmMarkerManager.Count());
        if (rows.Count() > 0) answer += u'|' + rows.At(0).texts.join(u'|');
        return answer;
    }
    if (verb == QLatin1String("placed")) {
        const int column = pane->Alarms().IsVersion2() ? int{CAlarmList::kV2StartPlace} : int{CAlarmList::kV1Address};
        for (const AlarmRow& row : rows.Rows()) {
            if (!row.texts.value(column).isEmpty()) return QStringLiteral("ok ") + row.texts.join(u'|');
        }
        return QStringLiteral("error none");
    }
    if (verb == QLatin1String("find")) {
        const QString part = words.mid(2).join(u' ');
        for (const AlarmRow& row : rows.Rows()) {
            if (row.texts.join(u'|').contains(part)) return QStringLiteral("ok ") + row.texts.join(u'|');
        }
        return QStringLiteral("error none");
    }
    if (verb == QLatin1String("markers")) {
        // The table's entries and the markers the map pane holds.
        const CDlgPaneMap* map = main->GetPaneMap();
        return QStringLiteral("ok %1 %2").arg(g_AlarmMarkerManager.Count()).arg(map ? map->AlarmMarkerCount() : 0);
    }
    if (verb == QLatin1String("press")) return PressLine(*pane, words);
    if (verb == QLatin1String("pressed"))
        return QStringLiteral("ok %1 %2 %3").arg(Presses().posted).arg(Presses().given).arg(Presses().missed);
    if (verb == QLatin1String("tab")) return ClickTab(*pane, words.value(2));
    if (verb == QLatin1String("menu")) {
        // The commands of the open menu's entries, in order.
        const QMenu* menu = OpenPopupMenu();
        if (menu == nullptr) return QStringLiteral("error no menu");
        QStringList commands;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator()) commands << QString::number(action->data().toInt());
        return QStringLiteral("ok ") + commands.join(u' ');
    }
    if (verb == QLatin1String("pick")) {
        // A click on the open menu's entry of the command.
        QMenu* menu = OpenPopupMenu();
        QAction* entry = menu != nullptr ? MenuEntry(menu, words.value(2).toInt()) : nullptr;
        if (entry == nullptr) return QStringLiteral("error no such entry");
        PostClick(menu, menu->actionGeometry(entry).center(), Click::kLeft);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("pickertick")) return TickInPicker(words.mid(2).join(u' '));
    if (verb == QLatin1String("row")) {
        // An alarm row by its id: its line (-1 when it is gone), alarm key, device and the device's vehicle.
        const int id = words.value(2).toInt();
        for (int i = 0; i < rows.Count(); ++i) {
            if (rows.At(i).id != id) continue;
            const model::VehiAlarmRecord& record = *rows.At(i).record;
            const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(record.DevIdno());
            return QStringLiteral("ok %1 %2 %3 %4")
                .arg(i)
                .arg(QString::fromStdString(std::string(record.AlarmKey())),
                     QString::fromStdString(std::string(record.DevIdno())),
                     vehicle ? vehicle->GetDisplayName() : QString());
        }
        return QStringLiteral("ok -1");
    }
    if (verb == QLatin1String("items")) {
        // The commands the alarm list's menu offers for a row (by id), without opening it.
        for (int i = 0; i < rows.Count(); ++i) {
            if (rows.At(i).id != words.value(2).toInt()) continue;
            QStringList commands;
            for (const CAlarmList::MenuItem& item : pane->Alarms().ContextMenuItems(i))
                commands << QString::number(item.command);
            return QStringLiteral("ok ") + commands.join(u' ');
        }
        return QStringLiteral("error no such row");
    }
    if (verb == QLatin1String("lines")) {
        // The list's line count and its first line's first text.
        CXListCtrl* list = ListNamed(*pane, words.value(2));
        if (list == nullptr) return QStringLiteral("error no such list");
        return QStringLiteral("ok %1 %2")
            .arg(list->GetItemCount())
            .arg(list->GetItemCount() > 0 ? list->GetItemText(0, 0) : QString());
    }
    if (verb == QLatin1String("monitor")) {
        // alarm monitor <IDNO>: the vehicle's monitor row: its line, tracked, the line's box, on the map, selected.
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(words.mid(2).join(u' ').toStdString());
        if (!vehicle) return QStringLiteral("error no vehicle");
        const int index = pane->Monitor().FindRow(vehicle->GetId());
        if (index < 0) return QStringLiteral("ok line=-1");
        const CXListCtrl* list = pane->MonitorListCtrl();
        int line = -1;
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemId(i) == vehicle->GetId()) line = i;
        const CDlgPaneMap* map = main->GetPaneMap();
        const CMapMonitorFollower* follower = map != nullptr ? map->Follower() : nullptr;
        return QStringLiteral("ok line=%1 tracked=%2 checked=%3 onmap=%4 selected=%5")
            .arg(line)
            .arg(pane->Monitor().Row(index).tracked ? 1 : 0)
            .arg(list->GetCheck(line) ? 1 : 0)
            .arg(follower != nullptr && follower->EntryOf(vehicle->GetId()) != nullptr ? 1 : 0)
            .arg(list->GetItemState(line, LVIS_SELECTED) != 0 ? 1 : 0);
    }
    if (verb == QLatin1String("treeselected")) {
        // The vehicle of the device tree's selected item ("" when none is a vehicle).
        const CDlgPaneDev* tree = main->GetPaneDev();
        const CDGTreeCtrl* ctrl = tree != nullptr ? tree->GetTree() : nullptr;
        const HTREEITEM item = ctrl != nullptr ? ctrl->GetSelectedItem() : nullptr;
        if (item == nullptr || !CDevCtrlMgr::IsVehicleItem(ctrl, item)) return QStringLiteral("ok ");
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(CDevCtrlMgr::ItemId(ctrl, item));
        return QStringLiteral("ok ") + (vehicle ? vehicle->GetDisplayName() : QString());
    }
    if (verb == QLatin1String("dispatch")) {
        // The dispatch window: shown, whether its commands carry a given id and which, its target rows.
        CDlgSendCMD& window = messaging::DispatchWindow();
        return QStringLiteral("ok visible=%1 given=%2 id=%3 targets=%4")
            .arg(window.isVisible() ? 1 : 0)
            .arg(window.Run().UsesGivenId() ? 1 : 0)
            .arg(QString::fromStdString(window.Run().GivenId()))
            .arg(window.Run().Rows().size());
    }
    if (verb == QLatin1String("snapshot")) return QStringLiteral("ok %1").arg(pane->LastSnapshotEvent());
    if (verb == QLatin1String("viewerstate")) {
        // page, busy, whether the shown picture arrived, the window shown, whether the view shows that picture.
        const CDlgAlarmPic* viewer = main->GetAlarmPicDlg();
        const CAlarmPictureList::Picture* picture = viewer->Pictures().CurrentPicture();
        const bool downloaded = picture != nullptr && picture->downloaded;
        return QStringLiteral("ok %1 %2 %3 %4 %5")
            .arg(viewer->PageText())
            .arg(viewer->IsBusy() ? 1 : 0)
            .arg(downloaded ? 1 : 0)
            .arg(viewer->isVisible() ? 1 : 0)
            .arg(downloaded && viewer->ShownFile() == picture->localFile ? 1 : 0);
    }
    if (verb == QLatin1String("shieldbutton")) {
        auto* button = qobject_cast<QPushButton*>(platform::ui::GetDlgItem(pane, CDlgPaneEvent::kIdShield));
        if (button == nullptr || !button->isVisible()) return QStringLiteral("error no shield button");
        button->click();
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("shieldtick")) {
        // Ticks the item of a text id in the open shield dialog and presses OK.
        CDlgAlarmShiledSet* dialog = OpenShieldDialog();
        if (dialog == nullptr) return QStringLiteral("error no shield dialog");
        alarmlink::CAlarmShieldTree& tree = dialog->ShieldTree();
        const HTREEITEM item = tree.ItemOfText(words.value(2).toInt());
        if (item == nullptr) return QStringLiteral("error no item");
        tree.SetTicked(item, true);
        dialog->OkButton()->click();
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("shielded")) {
        // Whether the shield dialog is gone and the type is in the operator's set.
        const bool shielded = g_VMgrDeviceUserAlarmShield.IsShielded(words.value(2).toInt());
        return QStringLiteral("ok %1 %2").arg(OpenShieldDialog() != nullptr ? 1 : 0).arg(shielded ? 1 : 0);
    }
    if (verb == QLatin1String("newest")) {
        // The id of the newest row of a type (0: none) and the newest row's id.
        int32_t newestOfType = 0;
        for (const AlarmRow& row : rows.Rows()) {
            if (row.record->AlarmType() == words.value(2).toInt()) newestOfType = std::max(newestOfType, row.id);
        }
        return QStringLiteral("ok %1 %2").arg(newestOfType).arg(rows.Count() > 0 ? rows.At(0).id : 0);
    }
    if (verb == QLatin1String("linkage")) {
        // Every vehicle's linkage of a type: channel 1 opens in the preview and closes after the given seconds;
        // 0 seconds: the built-in linkage, which opens nothing.
        const int slot = LinkageItemSlot(words.value(2).toInt());
        if (slot == kNoLinkageSlot) return QStringLiteral("error no linkage for the type");
        model::AlarmAction record{};
        CArmAction::BuildBuiltInDefault(record);
        std::span<uint8_t> item(record.data() + model::AlarmActionItemOffset(static_cast<size_t>(slot)),
                                model::kAlarmActionItemSize);
        const int seconds = words.value(3).toInt();
        if (seconds > 0) {
            model::WriteI32(item, model::arm::kOpenVideo, 1);
            model::WriteI32(item, model::arm::kChannelMask, 1);
            model::WriteI32(item, model::arm::kCloseVideo, 1);
            model::WriteI16(item, model::arm::kCloseSeconds, static_cast<int16_t>(seconds));
        }
        VehicleMap vehicles;
        g_VehicleBaseMgr.GetVehicles(vehicles);
        std::vector<int32_t> ids;
        for (const auto& [idno, vehicle] : vehicles) ids.push_back(vehicle->GetId());
        return g_ArmAction.SetMany(ids.data(), static_cast<int>(ids.size()), record) ? QStringLiteral("ok")
                                                                                     : QStringLiteral("error write");
    }
    if (verb == QLatin1String("cells")) {
        // The active preview grid's cells: live with the alarm colours, and live at all.
        CDlgPanePreview* preview = main->GetPanePreview();
        CDlgPaneView* view = preview != nullptr ? preview->GetActiveView() : nullptr;
        if (view == nullptr) return QStringLiteral("error no preview");
        int alarmed = 0, live = 0;
        for (int i = 0; i < view->GetCellCount(); ++i) {
            const CPVFrameWnd* cell = view->GetCell(i);
            if (cell == nullptr || !cell->IsLive()) continue;
            ++live;
            if (cell->HasAlarmObject()) ++alarmed;
        }
        return QStringLiteral("ok %1 %2").arg(alarmed).arg(live);
    }
    if (verb == QLatin1String("autopicture")) {
        // The type-130 picture: whether its viewer is shown, and the picture's size when its file is one.
        const CAlarmPictureShow* show = main->GetAlarmPictureShow();
        const CDlgSnapshot* viewer = show != nullptr ? show->Viewer() : nullptr;
        if (viewer == nullptr || !viewer->isVisible()) return QStringLiteral("error no viewer");
        const QImage picture = platform::ui::ReadPictureFile(viewer->GetPictureFile(), platform::ui::kDevicePicture);
        return QStringLiteral("ok %1x%2").arg(picture.width()).arg(picture.height());
    }
    if (verb == QLatin1String("counts")) {
        // What became of every record the dispatch received: received listed shielded handled dropped.
        const AlarmCounts& c = main->GetAlarmDispatch().Counts();
        return QStringLiteral("ok %1 %2 %3 %4 %5")
            .arg(c.received)
            .arg(c.listed)
            .arg(c.shielded)
            .arg(c.handled)
            .arg(c.dropped);
    }
    return QStringLiteral(
        "error usage: alarm rows | placed | find <text> | counts | markers | viewerstate | shieldbutton | "
        "shieldtick <text id> | shielded <type> | newest <type> | linkage <type> <seconds> | cells | autopicture | "
        "press <list> left|right|double|check <row> | pressed | tab <list> | menu | pick <command> | pickertick <IDNO> "
        "| "
        "row <id> | items <id> | lines <list> | monitor <IDNO> | treeselected | dispatch | snapshot");
}

namespace {
const CTestControl::Verb kAlarmVerb("alarm", &RunAlarmCommand);
}  // namespace

}  // namespace shell
