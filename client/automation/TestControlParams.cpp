/*
 * Answers the "params" commands by working on windows that are already on screen. RunParamsCommand
 * picks the helper; each helper looks up its own window among the visible top-level widgets and
 * answers with an error when there is none, so the window has to be opened first. "check" ticks
 * vehicles in the selection's tree, and "rows" reads the multi-device application's table back as
 * text.
 */
#include "automation/TestControlParams.h"

#include <QApplication>
#include <QTableWidget>

#include "automation/TestControl.h"
#include "command/parameters/DlgParamerMutConf.h"
#include "command/parameters/DlgPrarmerConfDevSel.h"
#include "controls/DGTreeCtrl.h"
#include "controls/TreeCheck.h"
#include "devtree/DevCtrlMgr.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace shell {

namespace {

template <class Window>
Window* OpenWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(w); window != nullptr && window->isVisible()) return window;
    return nullptr;
}

QString CheckVehicles(const QStringList& vehicles) {
    auto* selection = OpenWindow<CDlgPrarmerConfDevSel>();
    if (selection == nullptr) return QStringLiteral("error no vehicle selection");
    // Every IDNO is resolved before the first tick, so an unknown one leaves the tree unchanged.
    std::vector<int> ids;
    for (const QString& idno : vehicles) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno.trimmed().toStdString());
        if (!vehicle) return QStringLiteral("error no vehicle ") + idno;
        ids.push_back(vehicle->GetId());
    }
    return CheckParamTargets(*selection, ids) ? QStringLiteral("ok") : QStringLiteral("error not in the tree");
}

QString Rows() {
    auto* application = OpenWindow<CDlgParamerMutConf>();
    if (application == nullptr) return QStringLiteral("error no multi-device application");
    QStringList rows;
    for (int r = 0; r < application->RowCount(); ++r) {
        // Cells are joined unescaped, so a ':' or '|' inside a cell would shift the fields for the
        // reader.
        rows << QStringList{application->CellText(r, 0), application->CellText(r, CDlgParamerMutConf::kColumnProgress),
                            application->CellText(r, CDlgParamerMutConf::kColumnState),
                            application->CellText(r, CDlgParamerMutConf::kColumnDone)}
                    .join(u':');
    }
    return QStringLiteral("ok ") + rows.join(u'|');
}

}  // namespace

// Only adds ticks, and stops at the first vehicle without a tree item; those ticked before it stay
// ticked.
bool CheckParamTargets(CDlgPrarmerConfDevSel& selection, const std::vector<int>& vehicleIds) {
    CDGTreeCtrl* tree = selection.Tree();
    for (int id : vehicleIds) {
        HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(tree, id);
        if (item == nullptr) return false;
        // The state image index sits in bits 12 to 15 of the item state, hence the shift.
        tree->SetCheckState(item, controls::kCheckChecked << 12, TVIS_STATEIMAGEMASK, TRUE);
    }
    return true;
}

QString RunParamsCommand(const QStringList& words) {
    const QString sub = words.value(1);
    // Rejoining with spaces keeps an IDNO that contains one: "A 1, B2" yields "A 1" and " B2",
    // trimmed at lookup.
    if (sub == QLatin1String("check") && words.size() > 2) return CheckVehicles(words.mid(2).join(u' ').split(u','));
    if (sub == QLatin1String("rows")) return Rows();
    return QStringLiteral("error usage: params check <vehicle>[,<vehicle>...] | params rows");
}

namespace {
const CTestControl::Verb kParamsVerb("params", &RunParamsCommand);
}  // namespace

}  // namespace shell
