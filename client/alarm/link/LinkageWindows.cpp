#include "alarm/link/LinkageWindows.h"

#include <QCoreApplication>
#include <QTimer>

#include "alarm/link/DlgAlarmSetup.h"
#include "alarm/link/DlgAlarmShiledSet.h"
#include "services/HandOver.h"
#include "services/ShellFrame.h"

namespace alarmlink {

namespace {

// Not inside the command that asked: the opener's menu or button is done before the dialog runs.
template <class Dialog>
int OpenLater(const shell::HandOverCall&) {
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        Dialog dialog(shell::FrameOwner());
        dialog.DoModal();
    });
    return 1;
}

}  // namespace

void RegisterLinkageWindows() {
    shell::SetHandOverReceiver("CDlgAlarmSetup::DoModal", &OpenLater<CDlgAlarmSetup>);
    shell::SetHandOverReceiver("CDlgAlarmShiledSet::DoModal", &OpenLater<CDlgAlarmShiledSet>);
}

}  // namespace alarmlink
