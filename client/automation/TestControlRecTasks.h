#pragma once

// The test control's "rectasks" commands, on the download-task and offline windows that are open:
//   rectasks rows                 the task list: "ok <number>:<label>:<state>|..."
//   rectasks files                the offline files: "ok <file name>:<version number>|..."
//   rectasks localfile <path...>  the upload form's local file, chosen as through its browse button: "ok"
//   rectasks choose <row>         a double click on the offline file list's row: "ok"
//   rectasks task                 the offline task: "ok file=<name> number=<version number> time=<time>"

#include <QString>
#include <QStringList>

namespace shell {

QString RunRecTasksCommand(const QStringList& words);

}  // namespace shell
