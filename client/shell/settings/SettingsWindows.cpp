#include "settings/SettingsWindows.h"

#include <QCoreApplication>
#include <QTimer>

#include "archivra/archivra.h"
#include "settings/DlgHotkeySet.h"
#include "settings/DlgLogoSetup.h"
#include "settings/DlgModifyUsrPsw.h"
#include "settings/DlgSystem.h"
#include "settings/DlgSystemSet.h"

namespace {

// Runs the dialog from the event loop, not inside the command that asked for it: a restart chosen in it closes
// the main window, and the window whose command opened the dialog must not be on the stack then.
template <class Dialog, class Prepare>
void OpenLater(Prepare prepare) {
    QTimer::singleShot(0, QCoreApplication::instance(), [prepare] {
        Dialog dialog(nullptr);
        prepare(dialog);
        dialog.DoModal();
    });
}

template <class Dialog>
void OpenLater() {
    OpenLater<Dialog>([](Dialog&) {});
}

}  // namespace

void OpenSystemSetWindow() {
    OpenLater<CDlgSystemSet>();
}

void OpenSystemWindow() {
    OpenLater<CDlgSystem>();
}

void OpenHotkeyWindow() {
    OpenLater<CDlgHotkeySet>();
}

void OpenLogoSetupWindow(HWND notify) {
    OpenLater<CDlgLogoSetup>([notify](CDlgLogoSetup& dialog) { dialog.SetNotifyWindow(notify); });
}

void OpenPasswordWindow() {
    OpenLater<CDlgModifyUsrPsw>();
}

// The manager tells whether something was deleted, which nothing here needs.
void OpenLocalRecordManager(HWND owner) {
    QTimer::singleShot(0, QCoreApplication::instance(), [owner] {
        int deleted = 0;
        ARCHIVRA_ManageRec(owner, &deleted);
    });
}
