/*
 * Answers window calls on HWNDs with Qt objects: an HWND is an id in the registry that leads to a
 * widget's message target. On the window's own thread, sent messages and timer calls run directly;
 * from other threads they are queued to the target, and a sender also waits for the reply.
 * Queueing happens under the registry lock, so the target cannot go away between lookup and post.
 * InstallWindowLayer connects the hooks and the video surfaces.
 */
#include "platform/ui/Window.h"

#include <QThread>
#include <QWidget>

#include <future>

#include "WindowMessageEvent.h"
#include "WindowRegistry.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/VideoSurface.h"

namespace platform::ui {

namespace {

BOOL PostHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool posted = registry::WithTarget(window, [&](CMessageTarget* target) {
        // The event takes along the target's discard handler for this message, so a payload that
        // nobody handles can still be freed.
        CWindowMessageEvent::Post(target,
                                  new CWindowMessageEvent(message, wParam, lParam, target->DiscardFor(message)));
    });
    return posted ? TRUE : FALSE;
}

LRESULT SendHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CMessageTarget* local = nullptr;
    std::future<LRESULT> reply;
    const bool found = registry::WithTarget(window, [&](CMessageTarget* target) {
        if (target->thread() == QThread::currentThread()) {
            // Only this thread can destroy the target, so it outlives the lock.
            local = target;
            return;
        }
        auto promise = std::make_shared<std::promise<LRESULT>>();
        reply = promise->get_future();
        // High priority puts a sent message ahead of posted ones still waiting in the queue.
        CWindowMessageEvent::Post(target, new CWindowMessageEvent(message, wParam, lParam, std::move(promise)),
                                  Qt::HighEventPriority);
    });
    if (!found) return 0;
    if (local != nullptr) return local->Dispatch(message, wParam, lParam);
    // Fulfilled by the handler, or with 0 when the window is destroyed first.
    return reply.get();
}

BOOL IsWindowHook(HWND window) {
    // The lookup itself is the answer, so the callback has nothing to do.
    return registry::WithTarget(window, [](CMessageTarget*) {}) ? TRUE : FALSE;
}

void* WidgetHook(HWND window) {
    return WidgetOf(window);
}

CMessageTarget* TargetOnThisThread(HWND window) {
    CMessageTarget* found = nullptr;
    registry::WithTarget(window, [&](CMessageTarget* target) {
        // Other threads get null, because their pointer could dangle once the lock is released.
        if (target->thread() == QThread::currentThread()) found = target;
    });
    return found;
}

}  // namespace

HWND HwndOf(QWidget* widget) {
    // The handle is found among the window's children, which only the window's thread may read while they change.
    if (widget != nullptr && widget->thread() != QThread::currentThread())
        qWarning("platform_ui: HwndOf asked off the window's thread; take the handle on that thread");
    CMessageTarget* target = MessageTargetOf(widget);
    return target != nullptr ? target->Hwnd() : nullptr;
}

QWidget* WidgetOf(HWND window) {
    CMessageTarget* target = MessageTargetOf(window);
    return target != nullptr ? target->Window() : nullptr;
}

CMessageTarget* MessageTargetOf(QWidget* widget) {
    if (widget == nullptr) return nullptr;
    auto* target =
        widget->findChild<CMessageTarget*>(QStringLiteral("platform_ui_message_target"), Qt::FindDirectChildrenOnly);
    // The first request for a widget's target creates it, so asking for a handle can add a child
    // to the widget.
    return target != nullptr ? target : new CMessageTarget(widget);
}

CMessageTarget* MessageTargetOf(HWND window) {
    return TargetOnThisThread(window);
}

void InstallWindowLayer() {
    WindowHooks hooks;
    hooks.post = &PostHook;
    hooks.send = &SendHook;
    hooks.isWindow = &IsWindowHook;
    hooks.widget = &WidgetHook;
    InstallWindowHooks(hooks);
    InstallVideoSurfaces();
}

}  // namespace platform::ui

using platform::ui::CMessageTarget;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT intervalMs, void* timerProc) {
    // Id 0 is refused because 0 is the failure result, and timer callbacks are not supported.
    if (id == 0 || timerProc != nullptr) return 0;
    if (CMessageTarget* target = platform::ui::TargetOnThisThread(window)) {
        target->SetTimer(id, intervalMs);
        return id;
    }
    const bool queued = platform::ui::registry::WithTarget(window, [&](CMessageTarget* target) {
        // The target is also the context object, so Qt drops the call if the target is destroyed
        // first. The id is returned before the timer has started.
        QMetaObject::invokeMethod(
            target, [target, id, intervalMs] { target->SetTimer(id, intervalMs); }, Qt::QueuedConnection);
    });
    return queued ? id : 0;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    if (CMessageTarget* target = platform::ui::TargetOnThisThread(window)) {
        return target->KillTimer(id) ? TRUE : FALSE;
    }
    const bool queued = platform::ui::registry::WithTarget(window, [&](CMessageTarget* target) {
        QMetaObject::invokeMethod(
            target, [target, id] { target->KillTimer(id); }, Qt::QueuedConnection);
    });
    // TRUE from another thread means that the request was queued, not that such a timer existed.
    return queued ? TRUE : FALSE;
}
