// The test control's statistics commands:
//   statistics <page>  shows that page (0 storage, 1 offline, 2 lost, 3 costs) of the open vehicle state
//                      statistics window: "ok <n> <row>|<row>...", each row its columns joined by ','
//   statistics flow    the open flow statistics window's rows, the same way
//   statistics export <path>  exports the open flow or state statistics window's list into that file (from the
//                      event loop: the completion tip, with the path, follows)

#include "automation/TestControl.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "command/statistics/DlgDev3gFlowStatistic.h"
#include "command/statistics/DlgDevConfig.h"
#include "command/statistics/DlgDevCostsTotal.h"
#include "command/statistics/DlgOilResistance.h"
#include "common/FileChooser.h"
#include "controls/DGTreeCtrl.h"
#include "controls/XListCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/pickers/DlgDevTree.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace shell {

namespace {

template <class Window>
Window* OpenWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window != nullptr && window->isVisible()) return window;
    }
    return nullptr;
}

// The rows of a list, visible columns only.
QString Rows(const CXListCtrl& list, int columns) {
    QStringList rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) cells << list.GetItemText(r, c);
        rows << cells.join(u',');
    }
    return QStringLiteral("ok %1 %2").arg(list.GetItemCount()).arg(rows.join(u'|'));
}

// oilpick <vehicle IDNO>: the vehicle picked in the calibration popup's tree, as the operator clicks it (the page
// keeps the shown table first, or the tree stays). oiltable: the shown table, its two settings and the status.
QString RunCalibrationCommand(const QStringList& words) {
    auto* popup = OpenWindow<CDlgDevConfig>();
    if (popup == nullptr || popup->Page() == nullptr) return QStringLiteral("error no calibration window");
    CDlgOilResistance* page = popup->Page();
    if (words.value(1) == QLatin1String("oilpick")) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(words.mid(2).join(u' ').toStdString());
        CDGTreeCtrl* tree = popup->Tree()->Tree();
        HTREEITEM item = vehicle ? g_DevCtrlMgr.FindVehicleItem(tree, vehicle->GetId()) : nullptr;
        if (item == nullptr) return QStringLiteral("error no vehicle item");
        tree->SelectItem(item);
        return page->CurrentVehicle() == vehicle->GetId() ? QStringLiteral("ok") : QStringLiteral("error kept");
    }
    return Rows(*page->List(), 2) + QStringLiteral(" time=%1 change=%2 status=%3")
                                        .arg(page->TimeEdit()->text(), page->ChangeEdit()->text(), page->StatusText());
}

}  // namespace

QString RunStatisticsCommand(const QStringList& words) {
    if (words.value(1) == QLatin1String("export")) {
        // Run from the event loop (its completion tip is modal); the save dialog answers with the given path.
        if (OpenWindow<CDlgDev3gFlowStatistic>() == nullptr && OpenWindow<CDlgDevCostsTotal>() == nullptr)
            return QStringLiteral("error no statistics window");
        const QString path = words.mid(2).join(u' ');
        QTimer::singleShot(0, qApp, [path] {
            ScopedFileChooser chooser([path](const FileChoiceRequest&) { return path; });
            if (auto* flow = OpenWindow<CDlgDev3gFlowStatistic>()) {
                flow->OnExport();
            } else if (auto* state = OpenWindow<CDlgDevCostsTotal>()) {
                state->OnExport();
            }
        });
        return QStringLiteral("ok");
    }
    if (words.value(1) == QLatin1String("oilpick") || words.value(1) == QLatin1String("oiltable"))
        return RunCalibrationCommand(words);
    if (words.value(1) == QLatin1String("flow")) {
        const auto* window = OpenWindow<CDlgDev3gFlowStatistic>();
        if (window == nullptr) return QStringLiteral("error no flow statistics window");
        return Rows(*window->List(), 5);
    }
    bool number = false;
    const int page = words.value(1).toInt(&number);
    if (!number || page < 0 || page > 3)
        return QStringLiteral("error usage: statistics 0|1|2|3|flow|export <path>|oilpick <vehicle>|oiltable");
    auto* window = OpenWindow<CDlgDevCostsTotal>();
    if (window == nullptr) return QStringLiteral("error no state statistics window");
    window->SelectPage(page, true);
    // Visible columns: the offline page shows eight, the lost page five, the others three.
    const int columns = page == 1 ? 8 : page == 2 ? 5 : 3;
    return Rows(*window->ListOfPage(page), columns);
}

namespace {
const CTestControl::Verb kStatisticsVerb("statistics", &RunStatisticsCommand);
}  // namespace

}  // namespace shell
