#include "frame/ProcessDialogs.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace shell {
namespace {

std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}

void CloseAllNow() {
    std::vector<QPointer<QWidget>> windows;
    if (QWidget* modal = QApplication::activeModalWidget()) windows.emplace_back(modal);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !widget->windowFlags().testFlag(Qt::ToolTip)) windows.emplace_back(widget);
    }
    for (const QPointer<QWidget>& window : windows) {
        if (window && window->isVisible()) window->close();
    }
}

}  // namespace

void CloseAllProcessDialogs() {
    if (Hook()) {
        Hook()();
        return;
    }
    QTimer::singleShot(0, qApp, &CloseAllNow);
}

void CloseOwnedDialogs(QWidget* owner) {
    if (!owner) return;
    std::vector<QPointer<QWidget>> owned;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == owner || !widget->isVisible()) continue;
        for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
            if (parent == owner) {
                owned.emplace_back(widget);
                break;
            }
        }
    }
    for (const QPointer<QWidget>& window : owned) {
        if (window) window->close();
    }
}

void SetCloseAllDialogsHook(std::function<void()> hook) {
    Hook() = std::move(hook);
}

}  // namespace shell
