#include "platform/ui/CloseDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>

namespace platform::ui {
namespace {

// Listed before any is closed: closing one may delete others (owned or deleted on close).
QList<QPointer<QDialog>> TopLevelDialogs() {
    QList<QPointer<QDialog>> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget)) dialogs << dialog;
    }
    return dialogs;
}

// The window that owns a top-level window: its parent widget's window (a dialog may be parented to a control).
QWidget* OwnerOf(QWidget* window) {
    QWidget* parent = window->parentWidget();
    return parent != nullptr ? parent->window() : nullptr;
}

bool IsOwnedThroughModalDialogs(QWidget* dialog, QWidget* window) {
    for (QWidget* member = dialog; member != nullptr; member = OwnerOf(member)) {
        if (member == window) return true;
        if (!qobject_cast<QDialog*>(member) || !member->isModal()) return false;
    }
    return false;
}

void CloseEach(const QList<QPointer<QDialog>>& dialogs) {
    for (const QPointer<QDialog>& dialog : dialogs) {
        if (dialog) dialog->close();
    }
}

}  // namespace

void CloseOwnedDialogs(QWidget* window) {
    if (window == nullptr) return;
    QList<QPointer<QDialog>> owned;
    for (const QPointer<QDialog>& dialog : TopLevelDialogs()) {
        if (IsOwnedThroughModalDialogs(dialog, window)) owned << dialog;
    }
    CloseEach(owned);
}

void CloseAllProcessDialogs() {
    CloseEach(TopLevelDialogs());
}

}  // namespace platform::ui
