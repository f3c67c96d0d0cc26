/*
 * Reads the lists of the open statistics windows as text and starts their export. The windows are
 * found by type among the visible top-level widgets, so one must have been opened beforehand.
 */
#include "app/TestControlStatistics.h"

#include <QApplication>
#include <QTimer>

#include "command/statistics/DlgDev3gFlowStatistic.h"
#include "command/statistics/DlgDevCostsTotal.h"
#include "common/FileChooser.h"
#include "controls/XListCtrl.h"

namespace shell {

namespace {

// The first visible window of the type, or null; the caller does not own it.
template <class Window>
Window* OpenWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window != nullptr && window->isVisible()) return window;
    }
    return nullptr;
}

// The rows of a list, visible columns only.
QString Rows(const CXListCtrl& list, int columns) {
    // Cells are joined by ',' and rows by '|', so two rows of two cells read "ok 2 a,b|c,d".
    QStringList rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) cells << list.GetItemText(r, c);
        rows << cells.join(u',');
    }
    return QStringLiteral("ok %1 %2").arg(list.GetItemCount()).arg(rows.join(u'|'));
}

}  // namespace

QString RunStatisticsCommand(const QStringList& words) {
    if (words.value(1) == QLatin1String("export")) {
        // Run from the event loop (its completion tip is modal); the save dialog answers with the given path.
        if (OpenWindow<CDlgDev3gFlowStatistic>() == nullptr && OpenWindow<CDlgDevCostsTotal>() == nullptr)
            return QStringLiteral("error no statistics window");
        const QString path = words.mid(2).join(u' ');
        // The windows are looked up again when this runs, as they may have closed since the check.
        // The chooser lives until the end of the lambda and so covers the whole export; the flow
        // window goes first if both are open.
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
    if (words.value(1) == QLatin1String("flow")) {
        const auto* window = OpenWindow<CDlgDev3gFlowStatistic>();
        if (window == nullptr) return QStringLiteral("error no flow statistics window");
        return Rows(*window->List(), 5);
    }
    bool number = false;
    const int page = words.value(1).toInt(&number);
    // The number flag keeps a missing or misspelt word from passing as page 0.
    if (!number || page < 0 || page > 3) return QStringLiteral("error usage: statistics 0|1|2|3|flow|export <path>");
    auto* window = OpenWindow<CDlgDevCostsTotal>();
    if (window == nullptr) return QStringLiteral("error no state statistics window");
    // The page is selected before its list is read.
    window->SelectPage(page, true);
    // Visible columns: the offline page shows eight, the lost page five, the others three.
    const int columns = page == 1 ? 8 : page == 2 ? 5 : 3;
    return Rows(*window->ListOfPage(page), columns);
}

}  // namespace shell
