#include "playback/tasks/RecordTaskWindows.h"

#include <QCoreApplication>
#include <QTimer>

#include "playback/tasks/DlgOflTask.h"
#include "playback/tasks/DlgTaskQuery.h"
#include "services/HandOver.h"

namespace {

// Each window runs from the event loop, not inside the menu command that asked for it.
template <class Run>
int Later(Run run) {
    QTimer::singleShot(0, QCoreApplication::instance(), run);
    return 1;
}

int TaskQuery(const shell::HandOverCall& call) {
    if (call.values.empty()) return 0;
    const int vehicleId = static_cast<int>(call.values[0]);
    return Later([vehicleId] {
        CDlgTaskQuery dialog(vehicleId);
        dialog.DoModal();
    });
}

int OfflineTask(const shell::HandOverCall& call) {
    if (call.text.isEmpty()) return 0;
    const std::string idno = call.text.toStdString();
    return Later([idno] {
        CDlgOflTask dialog;
        dialog.SetDeviceId(idno);
        dialog.DoModal();
    });
}

}  // namespace

void RegisterRecordTaskWindows() {
    shell::SetHandOverReceiver("CDlgTaskQuery::DoModal", &TaskQuery);
    shell::SetHandOverReceiver("CDlgOflTask::DoModal", &OfflineTask);
}
