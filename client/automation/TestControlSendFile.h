#pragma once

// The test control's "sendfile" commands, on the picture window (made on first use):
//   sendfile file <path...>   browses to the file as the operator would: "ok"
//   sendfile state            "ok running=<0|1> rows=<name>:<state>:<done>|..." (done: "SUCCESS" once delivered)
// The verbs register themselves (the .cpp); other files of the library use what is declared here.

#include <QString>
#include <QStringList>

#include <functional>

namespace shell {

// "<verb> file <path...>": runs browse with the program's file chooser answering the path; "ok".
QString BrowseToFile(const QStringList& words, const std::function<void()>& browse);

}  // namespace shell
