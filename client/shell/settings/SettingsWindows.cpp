#include "settings/SettingsWindows.h"

#include "services/HandOver.h"
#include "settings/DlgSystem.h"
#include "settings/DlgSystemSet.h"

void RegisterSettingsWindows() {
    shell::SetHandOverReceiver("CDlgSystemSet::DoModal", [](const shell::HandOverCall&) {
        CDlgSystemSet dialog(nullptr);
        return dialog.DoModal();
    });
    shell::SetHandOverReceiver("CDlgSystem::DoModal", [](const shell::HandOverCall&) {
        CDlgSystem dialog(nullptr);
        return dialog.DoModal();
    });
}
