// The test control's "fence" commands, on the device fence list:
//   fence list                        the list opened as the top bar opens it: "ok"
//   fence rows                        "ok rows=<n> status=<status text> list=<row>|<row>..." where a row is
//                                     "<number>:<vehicle>:<area>" as its first three cells show them
//   fence add [<vehicle IDNO>]        after the answer, the list's add entry runs: the fence dialog opens
//                                     (modal); its vehicle choice is answered with the vehicle (default: the
//                                     first of the fleet by IDNO): "ok <vehicle IDNO>"

#include "automation/TestControl.h"

#include <QApplication>
#include <QTimer>

#include "controls/XListCtrl.h"
#include "map/fence/DlgDevFence.h"
#include "map/fence/FenceWindows.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace shell {

namespace {

CDlgDevFence* FindFenceList() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* list = qobject_cast<CDlgDevFence*>(w)) return list;
    return nullptr;
}

VehiclePtr ChosenVehicle(const QString& idno) {
    if (!idno.isEmpty()) return g_VehicleBaseMgr.FindVehicleByIdno(idno.toStdString());
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    return vehicles.empty() ? nullptr : vehicles.begin()->second;
}

}  // namespace

QString RunFenceCommand(const QStringList& words) {
    const QString what = words.value(1);
    if (what == QLatin1String("list")) {
        fence::ShowFenceList();
        return FindFenceList() != nullptr ? QStringLiteral("ok") : QStringLiteral("error no fence list");
    }
    CDlgDevFence* list = FindFenceList();
    if (list == nullptr) return QStringLiteral("error no fence list");
    if (what == QLatin1String("rows")) {
        const CXListCtrl* rows = list->List();
        QStringList cells;
        for (int row = 0; row < rows->GetItemCount(); ++row)
            cells << QStringList{rows->GetItemText(row, 0), rows->GetItemText(row, 1), rows->GetItemText(row, 2)}.join(
                u':');
        return QStringLiteral("ok rows=%1 status=%2 list=%3")
            .arg(rows->GetItemCount())
            .arg(QString(list->StatusText()).replace(u' ', u'_'))
            .arg(cells.join(u'|'));
    }
    if (what == QLatin1String("add")) {
        const VehiclePtr vehicle = ChosenVehicle(words.value(2));
        if (!vehicle) return QStringLiteral("error no vehicle");
        const int32_t id = vehicle->GetId();
        list->SetVehiclePicker(
            [id](QWidget*) { return std::optional<std::vector<int32_t>>(std::vector<int32_t>{id}); });
        // After the answer: the dialog runs modally.
        QTimer::singleShot(0, list, [list] { list->OnCommand(CDlgDevFence::kCmdAdd); });
        return QStringLiteral("ok ") + QString::fromStdString(vehicle->GetIdno());
    }
    return QStringLiteral("error unknown fence command");
}

namespace {
const CTestControl::Verb kFenceVerb("fence", &RunFenceCommand);
}  // namespace

}  // namespace shell
