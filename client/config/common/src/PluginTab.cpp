#include <QApplication>
#include <QGuiApplication>

#include "config/PluginState.h"

namespace config {

namespace {

constexpr WPARAM kTab = 9;

// Next (or previous) widget inside root that takes Tab focus; null when none.
QWidget* NextTabStop(QWidget* root, QWidget* from, bool forward) {
    QWidget* w = from;
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w == nullptr || w == from) return nullptr;
        if (w != root && root->isAncestorOf(w) && w->isVisibleTo(root) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

}  // namespace

// The plug-in's own Tab navigation: consumed when the focus lies in one of its windows.
int TranslateTabInPlugin(const MSG& message) {
    if (message.wParam != kTab) return 0;
    QWidget* focus = QApplication::focusWidget();
    QWidget* root = config::RootOf(focus);
    if (root == nullptr) return 0;
    if (message.message == WM_KEYDOWN) {
        const bool back = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
        if (QWidget* next = NextTabStop(root, focus, !back)) next->setFocus(Qt::TabFocusReason);
    }
    // The Tab's key-up and character belong to the move as well.
    return 1;
}

}  // namespace config
