#pragma once

// The test control's "report" commands, on the report page of the first plug-in:
//   report open   switches to that page (the pane loads its plug-in once): "ok", or "error no report page"
//   report text   "ok url=<address without its query> text=<the page's text on one line>" once the page
//                 has given its text, "error no report page" / "error no browser" / "error loading" before

#include <QString>
#include <QStringList>

namespace shell {

QString RunReportCommand(const QStringList& words);

}  // namespace shell
