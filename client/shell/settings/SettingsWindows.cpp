#include "settings/SettingsWindows.h"

#include <QCoreApplication>
#include <QTimer>

#include "services/HandOver.h"
#include "settings/DlgSystem.h"
#include "settings/DlgSystemSet.h"

namespace {

// Runs the dialog from the event loop, not inside the command that asked for it: a restart chosen in it closes
// the main window, and the window whose command opened the dialog must not be on the stack then.
template <class Dialog>
int OpenLater(const shell::HandOverCall&) {
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        Dialog dialog(nullptr);
        dialog.DoModal();
    });
    return 1;
}

}  // namespace

void RegisterSettingsWindows() {
    shell::SetHandOverReceiver("CDlgSystemSet::DoModal", &OpenLater<CDlgSystemSet>);
    shell::SetHandOverReceiver("CDlgSystem::DoModal", &OpenLater<CDlgSystem>);
}
