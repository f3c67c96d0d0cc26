/*
 * Each function puts off its modal dialog with a zero timer, so the caller gets control back
 * before the window opens. The id is captured by value because the caller's argument may be gone
 * by then.
 */
#include "playback/tasks/RecordTaskWindows.h"

#include <QCoreApplication>
#include <QTimer>

#include "playback/tasks/DlgOflTask.h"
#include "playback/tasks/DlgTaskQuery.h"

void OpenTaskQuery(int vehicleId) {
    QTimer::singleShot(0, QCoreApplication::instance(), [vehicleId] {
        CDlgTaskQuery dialog(vehicleId);
        dialog.DoModal();
    });
}

void OpenOfflineTask(const std::string& idno) {
    if (idno.empty()) return;
    QTimer::singleShot(0, QCoreApplication::instance(), [idno] {
        CDlgOflTask dialog;
        dialog.SetDeviceId(idno);
        dialog.DoModal();
    });
}
