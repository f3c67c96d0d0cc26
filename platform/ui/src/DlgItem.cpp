/*
 * Keeps a numeric control id on a widget as a dynamic property and finds a widget by it; id 0 and
 * no id are the same.
 */
#include "platform/ui/DlgItem.h"

#include <QVariant>
#include <QWidget>

namespace platform::ui {

namespace {
constexpr const char* kCtrlIdProperty = "platform_ui_ctrl_id";
}

void SetDlgCtrlID(QWidget* widget, int id) {
    if (widget == nullptr) return;
    widget->setProperty(kCtrlIdProperty, id == 0 ? QVariant() : QVariant(id));
}

int GetDlgCtrlID(const QWidget* widget) {
    return widget != nullptr ? widget->property(kCtrlIdProperty).toInt() : 0;
}

QWidget* GetDlgItem(QWidget* parent, int id) {
    if (parent == nullptr || id == 0) return nullptr;
    const auto direct = parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : direct) {
        if (GetDlgCtrlID(child) == id) return child;
    }
    // The second pass covers all descendants, so a direct child wins over a deeper widget with the
    // same id.
    for (QWidget* child : parent->findChildren<QWidget*>()) {
        if (GetDlgCtrlID(child) == id) return child;
    }
    return nullptr;
}

}  // namespace platform::ui
