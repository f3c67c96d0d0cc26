// The screenshot tour's entry for the report page: the main window on the first plug-in page, with the platform's
// fleet report loaded through the web-browser plug-in.

#include "automation/Tour.h"

#include <QWebEngineView>

#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "panes/DlgPaneReport.h"

namespace shell {

std::vector<CTour::Entry> ReportTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("report_page"),
                       []() -> QWidget* {
                           CKestovaDlg* main = CKestovaDlg::GetMainDlg();
                           if (main == nullptr) return nullptr;
                           main->GetTopTag()->SwitchPage(7, 0);
                           CDlgPaneReport* pane = main->GetReportPane(0);
                           QWebEngineView* view = pane ? pane->findChild<QWebEngineView*>() : nullptr;
                           if (view == nullptr) return nullptr;
                           bool loaded = false;
                           const QMetaObject::Connection c = QObject::connect(view, &QWebEngineView::loadFinished,
                                                                              [&loaded](bool) { loaded = true; });
                           CTour::Wait(8000, [&loaded] { return loaded; });
                           QObject::disconnect(c);
                           // The engine paints its first frame a little after the load.
                           CTour::Wait(500);
                           return main;
                       },
                       200,
                       [](QWidget*) {
                           // The main window stays: back to the first page.
                           if (CKestovaDlg* main = CKestovaDlg::GetMainDlg()) main->GetTopTag()->SwitchPage(0, 0);
                       }});
    return entries;
}

namespace {
const CTour::Registration kReportTourEntries(3400, &ReportTourEntries);
}  // namespace

}  // namespace shell
