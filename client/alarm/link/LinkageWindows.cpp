#include "alarm/link/LinkageWindows.h"

#include <QCoreApplication>
#include <QTimer>

#include "alarm/link/DlgAlarmSetup.h"
#include "alarm/link/DlgAlarmShiledSet.h"
#include "services/ShellFrame.h"

namespace alarmlink {

namespace {

// Not inside the command that asked: the opener's menu or button is done before the dialog runs.
template <class Dialog>
void OpenLater() {
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        Dialog dialog(shell::FrameOwner());
        dialog.DoModal();
    });
}

}  // namespace

void OpenAlarmSetup() {
    OpenLater<CDlgAlarmSetup>();
}

void OpenAlarmShield() {
    OpenLater<CDlgAlarmShiledSet>();
}

}  // namespace alarmlink
