/*
 * Tells the parent when the left button has been held on the list for kHoldMs. The press starts a
 * timer and the release kills it, so a shorter click sends nothing.
 */
#include "controls/DragListCtrl.h"

#include <QMouseEvent>

#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

CDragListCtrl::CDragListCtrl(QWidget* parent) : CXListCtrl(parent) {
    platform::ui::MessageTargetOf(this)->SetHandler(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
        if (id != kHoldTimer) return 0;
        // Killed before the message is sent: the timer would otherwise repeat, even while the
        // parent is still handling the hold.
        platform::ui::MessageTargetOf(this)->KillTimer(kHoldTimer);
        controls::SendToParent(this, m_uMsgHold, 0, 0);
        return 0;
    });
}

CDragListCtrl::~CDragListCtrl() = default;

void CDragListCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) platform::ui::MessageTargetOf(this)->SetTimer(kHoldTimer, kHoldMs);
    CXListCtrl::mousePressEvent(event);
}

void CDragListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) platform::ui::MessageTargetOf(this)->KillTimer(kHoldTimer);
    CXListCtrl::mouseReleaseEvent(event);
}
