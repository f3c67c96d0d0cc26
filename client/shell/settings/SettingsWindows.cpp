#include "settings/SettingsWindows.h"

#include <QCoreApplication>
#include <QTimer>

#include <vector>

#include "archivra/archivra.h"
#include "platform/WinTypes.h"
#include "services/HandOver.h"
#include "settings/DlgHotkeySet.h"
#include "settings/DlgLogoSetup.h"
#include "settings/DlgModifyUsrPsw.h"
#include "settings/DlgSystem.h"
#include "settings/DlgSystemSet.h"

namespace {

// What a dialog takes from its call before it runs: nothing, or the logo set-up's window to notify.
template <class Dialog>
void Prepare(Dialog&, const std::vector<int64_t>&) {}
void Prepare(CDlgLogoSetup& dialog, const std::vector<int64_t>& values) {
    if (!values.empty()) dialog.SetNotifyWindow(reinterpret_cast<HWND>(static_cast<quintptr>(values[0])));
}

// Runs the dialog from the event loop, not inside the command that asked for it: a restart chosen in it closes
// the main window, and the window whose command opened the dialog must not be on the stack then.
template <class Dialog>
int OpenLater(const shell::HandOverCall& call) {
    QTimer::singleShot(0, QCoreApplication::instance(), [values = call.values] {
        Dialog dialog(nullptr);
        Prepare(dialog, values);
        dialog.DoModal();
    });
    return 1;
}

// The local recording manager's window, owned by the window of the call's handle; the manager tells whether
// something was deleted, which nothing here needs.
int ManageRecordings(const shell::HandOverCall& call) {
    const auto owner = reinterpret_cast<HWND>(static_cast<quintptr>(call.values.empty() ? 0 : call.values[0]));
    QTimer::singleShot(0, QCoreApplication::instance(), [owner] {
        int deleted = 0;
        ARCHIVRA_ManageRec(owner, &deleted);
    });
    return 1;
}

}  // namespace

void RegisterSettingsWindows() {
    shell::SetHandOverReceiver("ARCHIVRA_ManageRec", &ManageRecordings);
    shell::SetHandOverReceiver("CDlgSystemSet::DoModal", &OpenLater<CDlgSystemSet>);
    shell::SetHandOverReceiver("CDlgSystem::DoModal", &OpenLater<CDlgSystem>);
    shell::SetHandOverReceiver("CDlgHotkeySet::DoModal", &OpenLater<CDlgHotkeySet>);
    shell::SetHandOverReceiver("CDlgLogoSetup::DoModal", &OpenLater<CDlgLogoSetup>);
    shell::SetHandOverReceiver("CDlgModifyUsrPsw::DoModal", &OpenLater<CDlgModifyUsrPsw>);
}
