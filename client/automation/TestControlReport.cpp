// The test control's "report" commands, on the report page of the first plug-in:
//   report open   switches to that page (the pane loads its plug-in once): "ok", or "error no report page"
//   report text   "ok url=<address without its query> text=<the page's text on one line>" once the page
//                 has given its text, "error no report page" / "error no browser" / "error loading" before

#include "automation/TestControl.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "panes/DlgPaneReport.h"

namespace shell {

namespace {

// The last text the page gave; asked for again on every "report text".
QString& PageText() {
    static QString text;
    return text;
}

}  // namespace

QString RunReportCommand(const QStringList& words) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    if (main == nullptr || words.size() < 2) return QStringLiteral("error no report page");
    if (words[1] == QLatin1String("open")) {
        main->GetTopTag()->SwitchPage(7, 0);
        return main->GetReportPane(0) != nullptr ? QStringLiteral("ok") : QStringLiteral("error no report page");
    }
    if (words[1] != QLatin1String("text")) return QStringLiteral("error unknown report command");
    CDlgPaneReport* pane = main->GetReportPane(0);
    if (pane == nullptr) return QStringLiteral("error no report page");
    QWebEngineView* view = pane->findChild<QWebEngineView*>();
    if (view == nullptr) return QStringLiteral("error no browser");
    view->page()->toPlainText([](const QString& text) { PageText() = text.simplified(); });
    if (PageText().isEmpty()) return QStringLiteral("error loading");
    return QStringLiteral("ok url=%1 text=%2").arg(view->url().toString(QUrl::RemoveQuery), PageText());
}

namespace {
const CTestControl::Verb kReportVerb("report", &RunReportCommand);
}  // namespace

}  // namespace shell
