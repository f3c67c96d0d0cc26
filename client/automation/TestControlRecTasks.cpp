// The test control's "rectasks" commands, on the download-task and offline windows that are open:
//   rectasks rows                 the task list: "ok <number>:<label>:<state>|..."
//   rectasks files                the offline files: "ok <file name>:<version number>|..."
//   rectasks localfile <path...>  the upload form's local file, chosen as through its browse button: "ok"
//   rectasks choose <row>         a double click on the offline file list's row: "ok"
//   rectasks task                 the offline task: "ok file=<name> number=<version number> time=<time>"

#include "automation/TestControl.h"

#include <QLineEdit>

#include "controls/MyEditBrowseCtrl.h"
#include "controls/XListCtrl.h"
#include "playback/tasks/DlgOflFile.h"
#include "playback/tasks/DlgOflFileAdd.h"
#include "playback/tasks/DlgOflTask.h"
#include "playback/tasks/DlgTaskQuery.h"

namespace shell {

namespace {

template <class Window>
Window* Find(const char* name) {
    return qobject_cast<Window*>(CTestControl::FindWindow(QString::fromLatin1(name)));
}

QString TaskRows(const CXListCtrl* list, std::initializer_list<int> columns) {
    QStringList rows;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        QStringList cells;
        for (int column : columns) cells << list->GetItemText(row, column);
        rows << cells.join(u':');
    }
    return QStringLiteral("ok ") + rows.join(u'|');
}

}  // namespace

QString RunRecTasksCommand(const QStringList& words) {
    const QString sub = words.value(1);
    if (sub == QLatin1String("rows")) {
        auto* window = Find<CDlgTaskQuery>("IDD_DLG_TASK_QUERY");
        if (window == nullptr) return QStringLiteral("error no task list");
        if (window->IsBusy()) return QStringLiteral("error busy");
        return TaskRows(window->List(), {0, 2, 6});
    }
    if (sub == QLatin1String("files") || sub == QLatin1String("choose")) {
        auto* window = Find<CDlgOflFile>("IDD_DLG_OFL_FILE");
        if (window == nullptr) return QStringLiteral("error no file list");
        if (window->IsBusy()) return QStringLiteral("error busy");
        if (sub == QLatin1String("files")) return TaskRows(window->List(), {1, 3});
        window->OnRowDoubleClicked(words.value(2).toInt());
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("localfile")) {
        auto* window = Find<CDlgOflFileAdd>("IDD_DLG_OFL_FILE_ADD");
        if (window == nullptr) return QStringLiteral("error no upload form");
        window->PathEdit()->setText(words.mid(2).join(u' '));
        window->OnFileChosen();
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("task")) {
        auto* window = Find<CDlgOflTask>("IDD_DLG_OFL_TASK");
        if (window == nullptr) return QStringLiteral("error no offline task");
        if (window->IsBusy()) return QStringLiteral("error busy");
        return QStringLiteral("ok file=%1 number=%2 time=%3")
            .arg(window->Edit(CDlgOflTask::kIdFileName)->text(), window->Edit(CDlgOflTask::kIdVersionNumber)->text(),
                 window->Edit(CDlgOflTask::kIdTime)->text());
    }
    return QStringLiteral("error usage: rectasks rows|files|localfile <path>|choose <row>|task");
}

namespace {
const CTestControl::Verb kRectasksVerb("rectasks", &RunRecTasksCommand);
}  // namespace

}  // namespace shell
