// The test control's commands on the model and the device tree pane:
//   model                             "ok vehicles=<n> devices=<n> groups=<n> idnos=<a,b,...>"
//   model device <IDNO>               the registries' look-ups of a device IDNO: "ok id=<id> vehicle=<IDNO>
//   holder=<IDNO>
//                                     subscribed=<0|1>" (the registry's device, the vehicle the device IDNO names, the
//                                     vehicle its id names, whether the status and alarm subscriptions carry it; "-"
//                                     for none)
//   model vehicle <IDNO>              "ok id=<id> byid=<IDNO> group=<id> devices=<IDNO,...>" (byid: the vehicle its id
//                                     names)
//   model shown <vehicle id>          where the vehicle is shown: "ok tree=<0|1> monitor=<0|1> map=<0|1>
//                                     picker=<0|1|->" (the device tree pane, the monitor list, the main map, the open
//                                     vehicle picker, "-" when none is open)
//   tree                              the device tree pane's items, depth first:
//                                     "ok <depth>,<image>,<check>,<text>|..." (check: 0 no box, 1 unchecked,
//                                     2 partly, 3 checked)
//   treemenu <channel> root|<IDNO>    selects the device tree's root, a vehicle (channel -1) or its channel
//                                     (0-based) and lists its context menu's command ids: "ok <id> <id> ..."
//   treecommand <id>                  runs a menu command of the device tree on its selection (posted)
//   treeitems                         "ok <n>": the items of the device tree pane; "ok <n> filling" while its
//                                     vehicles or their counts still come in slices
//   treeroot                          "ok <check>": the check state of the device tree's root (as in tree)
//   treetick root|<IDNO>              the mouse on the check box of the device tree's root or of the vehicle's
//                                     item (posted)

#include <QApplication>
#include <QMenu>

#include <memory>
#include <string>

#include "automation/OperatorInput.h"
#include "automation/TestControl.h"
#include "controls/DGTreeCtrl.h"
#include "controls/TreeCheck.h"
#include "alarm/MonitorList.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/pickers/DlgDevList.h"
#include "map/DlgPaneMap.h"
#include "map/MapMonitorFollower.h"
#include "model/DevBase.h"
#include "frame/KestovaDlg.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"

namespace shell {

namespace {

QString TreeMenu(CDlgPaneDev& pane, const QString& target, int channel) {
    CDGTreeCtrl* tree = pane.GetTree();
    HTREEITEM item = tree->GetRootItem();
    if (target != QLatin1String("root")) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(target.toStdString());
        item = vehicle ? g_DevCtrlMgr.FindVehicleItem(tree, vehicle->GetId()) : nullptr;
        for (HTREEITEM child = item ? tree->GetChildItem(item) : nullptr; channel >= 0 && child != nullptr;
             child = tree->GetNextSiblingItem(child), --channel) {
            if (channel == 0) item = child;
        }
    }
    if (item == nullptr) return QStringLiteral("error no item ") + target;
    tree->SelectItem(item);
    QMenu menu;
    pane.BuildContextMenu(&menu);
    QStringList ids;
    const auto collect = [&ids](auto&& self, const QMenu* m) -> void {
        for (const QAction* action : m->actions()) {
            if (action->menu() != nullptr) {
                self(self, action->menu());
            } else if (!action->isSeparator()) {
                ids << QString::number(action->data().toInt());
            }
        }
    };
    collect(collect, &menu);
    return QStringLiteral("ok ") + ids.join(u' ');
}

QString IdnoText(const std::shared_ptr<CVehicleBase>& vehicle) {
    return vehicle ? QString::fromStdString(vehicle->GetIdno()) : QStringLiteral("-");
}

QString DeviceLookups(const std::string& idno) {
    const auto device = g_VMgrDevice.FindDeviceByIdno(idno);
    bool subscribed = false;
    for (const DeviceIdnoEntry& entry : *g_VMgrDevice.GetIdnoArray()) subscribed = subscribed || entry.data() == idno;
    return QStringLiteral("ok id=%1 vehicle=%2 holder=%3 subscribed=%4")
        .arg(device ? QString::number(device->GetId()) : QStringLiteral("-"),
             IdnoText(g_VehicleBaseMgr.FindVehicleByDevIdno(idno)),
             IdnoText(device ? g_VehicleBaseMgr.FindVehicleByDevId(device->GetId()) : nullptr))
        .arg(subscribed ? 1 : 0);
}

QString VehicleLookups(const std::string& idno) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno);
    if (!vehicle) return QStringLiteral("ok id=- byid=- group=- devices=");
    QStringList devices;
    vehicle->ForEachDevice([&](const DevicePtr& device) { devices << QString::fromStdString(device->GetIdno()); });
    return QStringLiteral("ok id=%1 byid=%2 group=%3 devices=%4")
        .arg(vehicle->GetId())
        .arg(IdnoText(g_VehicleBaseMgr.FindVehicleById(vehicle->GetId())))
        .arg(vehicle->GetGroupId())
        .arg(devices.join(u','));
}

QString WhereShown(int vehicleId) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPaneDev* pane = main != nullptr ? main->GetPaneDev() : nullptr;
    CDlgPaneEvent* events = main != nullptr ? main->GetPaneEvent() : nullptr;
    const CDlgPaneMap* map = main != nullptr ? main->GetPaneMap() : nullptr;
    if (pane == nullptr || events == nullptr || map == nullptr) return QStringLiteral("error no main window");
    const bool inTree = g_DevCtrlMgr.FindVehicleItem(pane->GetTree(), vehicleId) != nullptr;
    const bool inMonitor = events->Monitor().FindRow(vehicleId) >= 0;
    bool onMap = false;
    if (const CMapMonitorFollower* follower = map->Follower()) {
        for (const int placed : follower->PlacedVehicles()) onMap = onMap || placed == vehicleId;
    }
    QString inPicker = QStringLiteral("-");
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* picker = qobject_cast<CDlgDevList*>(window);
        if (picker == nullptr || !picker->isVisible()) continue;
        inPicker = g_DevCtrlMgr.FindVehicleItem(picker->Tree(), vehicleId) != nullptr ? QStringLiteral("1")
                                                                                      : QStringLiteral("0");
    }
    return QStringLiteral("ok tree=%1 monitor=%2 map=%3 picker=%4")
        .arg(inTree ? 1 : 0)
        .arg(inMonitor ? 1 : 0)
        .arg(onMap ? 1 : 0)
        .arg(inPicker);
}

QString RunModelCommand(const QStringList& words) {
    const std::string key = words.mid(2).join(u' ').toStdString();
    if (words.value(1) == QLatin1String("device")) return DeviceLookups(key);
    if (words.value(1) == QLatin1String("vehicle")) return VehicleLookups(key);
    if (words.value(1) == QLatin1String("shown")) return WhereShown(words.value(2).toInt());
    VehicleMap vehicles;
    g_VehicleBaseMgr.SearchFields(QString(), QString(), QString(), QString(), vehicles);
    GroupMap groups;
    g_VehicleBaseMgr.GetGroups(groups);
    QStringList list;
    for (const auto& [idno, vehicle] : vehicles) list << QString::fromStdString(idno);
    return QStringLiteral("ok vehicles=%1 devices=%2 groups=%3 idnos=%4")
        .arg(g_VehicleBaseMgr.GetVehicleCount())
        .arg(g_VMgrDevice.GetDeviceCount())
        .arg(groups.size())
        .arg(list.join(u','));
}

QString RunTreeCommand(const QStringList&) {
    const CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    const CDlgPaneDev* pane = main != nullptr ? main->GetPaneDev() : nullptr;
    if (pane == nullptr) return QStringLiteral("error no device tree");
    const CDGTreeCtrl* tree = pane->GetTree();
    QStringList items;
    const auto walk = [&](auto&& self, HTREEITEM item, int depth) -> void {
        for (; item != nullptr; item = tree->GetNextSiblingItem(item)) {
            int image = 0;
            int selected = 0;
            tree->GetItemImage(item, image, selected);
            items << QStringLiteral("%1,%2,%3,%4")
                         .arg(depth)
                         .arg(image)
                         .arg(controls::CheckIndexOf(*tree->Model(), item))
                         .arg(CTestControl::Escaped(tree->GetItemText(item)).replace(u'|', u'/'));
            self(self, tree->GetChildItem(item), depth + 1);
        }
    };
    walk(walk, tree->GetRootItem(), 0);
    return QStringLiteral("ok ") + items.join(u'|');
}

QString RunTreeMenuCommand(const QStringList& words) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPaneDev* pane = main != nullptr ? main->GetPaneDev() : nullptr;
    if (pane == nullptr) return QStringLiteral("error no device tree");
    if (words.value(0) == QLatin1String("treecommand")) {
        // Posted: a password prompt it opens must not hold up the answer.
        const bool posted = PostMessage(platform::ui::HwndOf(pane), WM_COMMAND, words.value(1).toUInt(), 0);
        return posted ? QStringLiteral("ok") : QStringLiteral("error not posted");
    }
    // treemenu <channel|-1> root|<vehicle IDNO>: selects the item and lists its menu's command ids.
    return TreeMenu(*pane, words.mid(2).join(u' '), words.value(1).toInt());
}

QString RunTreeItemsCommand(const QStringList&) {
    const CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    const CDlgPaneDev* pane = main != nullptr ? main->GetPaneDev() : nullptr;
    const QString answer = QStringLiteral("ok %1").arg(pane != nullptr ? pane->GetTree()->GetCount() : 0);
    return pane != nullptr && pane->IsTreeLoading() ? answer + QStringLiteral(" filling") : answer;
}

QString RunTreeRootCommand(const QStringList&) {
    const CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    const CDlgPaneDev* pane = main != nullptr ? main->GetPaneDev() : nullptr;
    if (pane == nullptr) return QStringLiteral("error no device tree");
    const CDGTreeCtrl* tree = pane->GetTree();
    const HTREEITEM root = tree->GetRootItem();
    return QStringLiteral("ok %1").arg(root != nullptr ? controls::CheckIndexOf(*tree->Model(), root) : 0);
}

QString RunTreeTickCommand(const QStringList& words) {
    const CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPaneDev* pane = main != nullptr ? main->GetPaneDev() : nullptr;
    if (pane == nullptr) return QStringLiteral("error no device tree");
    CDGTreeCtrl* tree = pane->GetTree();
    const QString target = words.mid(1).join(u' ');
    HTREEITEM item = tree->GetRootItem();
    if (target != QLatin1String("root")) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(target.toStdString());
        item = vehicle ? g_DevCtrlMgr.FindVehicleItem(tree, vehicle->GetId()) : nullptr;
    }
    if (item == nullptr) return QStringLiteral("error no item ") + target;
    const std::optional<QPoint> box = TreeCheckBoxPoint(tree, item);
    if (!box) return QStringLiteral("error no check box");
    PostClick(tree->viewport(), *box, Click::kLeft);
    return QStringLiteral("ok");
}

const CTestControl::Verb kModelVerb("model", &RunModelCommand);
const CTestControl::Verb kTreeVerb("tree", &RunTreeCommand);
const CTestControl::Verb kTreeMenuVerb("treemenu", &RunTreeMenuCommand);
const CTestControl::Verb kTreeCommandVerb("treecommand", &RunTreeMenuCommand);
const CTestControl::Verb kTreeItemsVerb("treeitems", &RunTreeItemsCommand);
const CTestControl::Verb kTreeRootVerb("treeroot", &RunTreeRootCommand);
const CTestControl::Verb kTreeTickVerb("treetick", &RunTreeTickCommand);

}  // namespace

}  // namespace shell
