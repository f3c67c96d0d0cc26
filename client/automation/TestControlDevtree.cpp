// The test control's commands on the model and the device tree pane:
//   model                             "ok vehicles=<n> devices=<n> groups=<n> idnos=<a,b,...>"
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

#include <QMenu>

#include "automation/OperatorInput.h"
#include "automation/TestControl.h"
#include "controls/DGTreeCtrl.h"
#include "controls/TreeCheck.h"
#include "devtree/DevCtrlMgr.h"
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

QString RunModelCommand(const QStringList&) {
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
