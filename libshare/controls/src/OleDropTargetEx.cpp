/*
 * Translates Qt drag and drop events on one registered widget into WM_DROPEX messages sent to that
 * widget. The event filter gathers data, position and keys, the On methods pack them into a
 * COleDropInfo and send it, and the reply is turned back into a Qt drop action. m_lastEffect
 * carries the answer of the latest drag step over to the drop. Register has to come first, and
 * Revoke ends the watching.
 */
#include "controls/OleDropTargetEx.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QWidget>

#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"

namespace {

// Picks the first action, in the order copy, move, link, that is both in the effect and offered by
// the source. An effect of copy and move (3) against a source offering move alone gives move. The
// cast works because Qt's copy, move and link have the same values 1, 2 and 4 as the drop effects.
Qt::DropAction ActionOf(DROPEFFECT effect, Qt::DropActions allowed) {
    for (Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction}) {
        if ((effect & static_cast<DROPEFFECT>(action)) && (allowed & action)) return action;
    }
    return Qt::IgnoreAction;
}

POINT ToPoint(QPoint p) {
    return POINT{p.x(), p.y()};
}

}  // namespace

COleDropTargetEx::COleDropTargetEx() = default;

COleDropTargetEx::~COleDropTargetEx() {
    Revoke();
}

BOOL COleDropTargetEx::Register(QWidget* window) {
    // One target serves one window at a time; a second registration is refused until Revoke has
    // run.
    if (window == nullptr || m_window != nullptr) return FALSE;
    m_window = window;
    // A scrolling window receives its drags on its viewport.
    auto* scroll = qobject_cast<QAbstractScrollArea*>(window);
    QWidget* receiver = scroll != nullptr ? scroll->viewport() : window;
    window->setAcceptDrops(true);
    receiver->setAcceptDrops(true);
    receiver->installEventFilter(this);
    m_watched = receiver;
    return TRUE;
}

void COleDropTargetEx::Revoke() {
    if (m_window != nullptr && m_watched != nullptr) m_watched->removeEventFilter(this);
    // With both pointers cleared the filter lets events through untouched, and Register can take a
    // new window.
    m_window = nullptr;
    m_watched = nullptr;
}

LRESULT COleDropTargetEx::Forward(QWidget* window, UINT message, COleDropInfo* info) {
    if (window == nullptr) return 0;
    // SendMessage returns after the window has answered, so info may live on the caller's stack.
    // The receiver must not keep the pointer, nor the data object inside it.
    return ::SendMessage(platform::ui::HwndOf(window), message, reinterpret_cast<WPARAM>(info), 0);
}

DROPEFFECT COleDropTargetEx::SendDragStep(UINT message, QWidget* window, COleDataObject* data, DWORD keyState,
                                          QPoint point) {
    COleDropInfo info;
    info.m_pDataObject = data;
    info.m_dwKeyState = keyState;
    info.m_point = ToPoint(point);
    // A null window answers 0, which is DROPEFFECT_NONE.
    return static_cast<DROPEFFECT>(Forward(window, message, &info));
}

DROPEFFECT COleDropTargetEx::OnDragEnter(QWidget* window, COleDataObject* data, DWORD keyState, QPoint point) {
    return SendDragStep(WM_DROPEX_DRAGENTER, window, data, keyState, point);
}

DROPEFFECT COleDropTargetEx::OnDragOver(QWidget* window, COleDataObject* data, DWORD keyState, QPoint point) {
    return SendDragStep(WM_DROPEX_DRAGOVER, window, data, keyState, point);
}

BOOL COleDropTargetEx::OnDrop(QWidget* window, COleDataObject* data, DROPEFFECT dropEffect, QPoint point) {
    COleDropInfo info;
    info.m_pDataObject = data;
    info.m_dropEffect = dropEffect;
    info.m_point = ToPoint(point);
    // The reply here is a yes or no to the effect passed in, not an effect of its own.
    return static_cast<BOOL>(Forward(window, WM_DROPEX_DROP, &info));
}

// Asked before OnDrop, with both the proposed effect and the full set the source allows. A reply
// of -1 declines the decision and makes the event filter fall back to OnDrop.
DROPEFFECT COleDropTargetEx::OnDropEx(QWidget* window, COleDataObject* data, DROPEFFECT dropDefault,
                                      DROPEFFECT dropList, QPoint point) {
    COleDropInfo info;
    info.m_pDataObject = data;
    info.m_dropEffect = dropDefault;
    info.m_dropEffectList = dropList;
    info.m_point = ToPoint(point);
    return static_cast<DROPEFFECT>(Forward(window, WM_DROPEX_DROPEX, &info));
}

void COleDropTargetEx::OnDragLeave(QWidget* window) {
    if (window != nullptr) ::SendMessage(platform::ui::HwndOf(window), WM_DROPEX_DRAGLEAVE, 0, 0);
}

bool COleDropTargetEx::eventFilter(QObject* watched, QEvent* event) {
    // Events of other objects, or those arriving after Revoke, go on to their normal handling.
    if (watched != m_watched || m_window == nullptr) return false;
    QWidget* window = m_window;
    auto* receiver = static_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            COleDataObject data(drag->mimeData());
            // The event position is relative to the receiver. A viewport can lie inset in its
            // window by a frame or headers, so the point is mapped to the coordinates of the
            // registered window.
            const QPoint at = receiver->mapTo(window, drag->position().toPoint());
            const DWORD keys = controls::KeyStateOf(drag->buttons(), drag->modifiers());
            const DROPEFFECT effect = event->type() == QEvent::DragEnter ? OnDragEnter(window, &data, keys, at)
                                                                         : OnDragOver(window, &data, keys, at);
            m_lastEffect = effect;
            const Qt::DropAction action = ActionOf(effect, drag->possibleActions());
            // An entered drag is always taken, so the window keeps hearing of it while it refuses the spot.
            if (action != Qt::IgnoreAction) {
                drag->setDropAction(action);
                drag->accept();
            } else if (event->type() == QEvent::DragEnter) {
                drag->accept();
                drag->setDropAction(Qt::IgnoreAction);
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::DragLeave:
            OnDragLeave(window);
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            COleDataObject data(drop->mimeData());
            const QPoint at = receiver->mapTo(window, drop->position().toPoint());
            const DROPEFFECT allowed = static_cast<DROPEFFECT>(drop->possibleActions().toInt());
            const DROPEFFECT proposed = static_cast<DROPEFFECT>(drop->proposedAction());
            DROPEFFECT effect = OnDropEx(window, &data, proposed, allowed, at);
            if (effect == static_cast<DROPEFFECT>(-1)) {
                // If the last drag step answered move (2) and OnDropEx returned -1, OnDrop is
                // offered 2; TRUE makes move the result, FALSE gives none. Without an earlier
                // answer the action proposed by Qt is offered.
                const DROPEFFECT chosen = m_lastEffect != DROPEFFECT_NONE ? m_lastEffect : proposed;
                effect = OnDrop(window, &data, chosen, at) ? chosen : DROPEFFECT_NONE;
            }
            // The window's answer is again limited to what the source offers; if nothing is left,
            // the drop is ignored.
            const Qt::DropAction action = ActionOf(effect, drop->possibleActions());
            if (action != Qt::IgnoreAction) {
                drop->setDropAction(action);
                drop->accept();
            } else {
                drop->ignore();
            }
            // Cleared so that the next drop cannot inherit the answer given to this drag.
            m_lastEffect = DROPEFFECT_NONE;
            return true;
        }
        default:
            return false;
    }
}
