#pragma once

// Closing dialog windows at shut-down. Both look only at the process's top-level dialogs (QDialog windows),
// hidden ones too, and close each as the user's close button would (close(): a running exec() returns
// Rejected), one after the other, each after the previous one has handled its close. GUI thread only.

class QWidget;

namespace platform::ui {

// Closes every dialog from which a chain of owners (each dialog's parent window), all modal dialogs up to the
// given window, leads to the given window; a dialog whose chain breaks (no owner, or a member that is not a
// modal dialog) is left open. The window itself is closed too when it is a dialog. A main window runs this on
// itself while it goes, so that every modal dialog it owns goes with it.
void CloseOwnedDialogs(QWidget* window);
// Closes every dialog of the process.
void CloseAllProcessDialogs();

}  // namespace platform::ui
