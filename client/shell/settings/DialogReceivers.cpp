/*
 * Registers three handlers by name; each builds its dialog on the stack without a parent, runs it
 * modally and returns the DoModal result to the caller. The dialog is gone once the handler
 * returns.
 */
#include "settings/DialogReceivers.h"

#include "services/HandOver.h"
#include "settings/DlgHotkeySet.h"
#include "settings/DlgLogoSetup.h"
#include "settings/DlgModifyUsrPsw.h"

namespace settings {

void InstallDialogReceivers() {
    shell::SetHandOverReceiver("CDlgHotkeySet::DoModal", [](const shell::HandOverCall&) {
        CDlgHotkeySet dialog(nullptr);
        return dialog.DoModal();
    });
    shell::SetHandOverReceiver("CDlgLogoSetup::DoModal", [](const shell::HandOverCall& call) {
        CDlgLogoSetup dialog(nullptr);
        // The window handle travels as a plain number, hence the casts; a call without values sets
        // no window.
        if (!call.values.empty()) dialog.SetNotifyWindow(reinterpret_cast<HWND>(static_cast<quintptr>(call.values[0])));
        return dialog.DoModal();
    });
    shell::SetHandOverReceiver("CDlgModifyUsrPsw::DoModal", [](const shell::HandOverCall&) {
        CDlgModifyUsrPsw dialog(nullptr);
        return dialog.DoModal();
    });
}

}  // namespace settings
