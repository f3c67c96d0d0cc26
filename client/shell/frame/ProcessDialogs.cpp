/*
 * Closes the process's dialogs through a zero-delay timer on the application object, so the caller
 * returns first; a hook, when set, runs at once instead.
 */
#include "frame/ProcessDialogs.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/ui/CloseDialogs.h"

namespace shell {
namespace {

std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void CloseAllProcessDialogsLater() {
    if (Hook()) {
        Hook()();
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), [] { platform::ui::CloseAllProcessDialogs(); });
}

void SetCloseAllDialogsHook(std::function<void()> hook) {
    Hook() = std::move(hook);
}

}  // namespace shell
