/*
 * Routes a window's numbered messages to the functions set for them. The target is a child object
 * of its widget and is registered under an HWND from construction to destruction. Queued messages
 * come in through event(), while timers call Dispatch directly with WM_TIMER.
 */
#include "platform/ui/MessageTarget.h"

#include <QTimer>
#include <QWidget>

#include "WindowMessageEvent.h"
#include "WindowRegistry.h"

namespace platform::ui {

CMessageTarget::CMessageTarget(QWidget* window) : QObject(window), m_window(window) {
    setObjectName(QStringLiteral("platform_ui_message_target"));
    m_hwnd = registry::Register(this);
}

CMessageTarget::~CMessageTarget() {
    // From here on posting fails; events still queued for this object are destroyed by QObject's
    // destructor, which hands their payloads to the discard functions.
    registry::Unregister(m_hwnd);
}

QWidget* CMessageTarget::Window() const {
    return m_window;
}

void CMessageTarget::SetHandler(UINT message, MessageHandler handler) {
    if (handler) {
        m_handlers[message] = std::move(handler);
    } else {
        m_handlers.erase(message);
    }
}

void CMessageTarget::SetFallback(FallbackHandler handler) {
    m_fallback = std::move(handler);
}

void CMessageTarget::SetDiscard(UINT message, DiscardHandler discard) {
    // This lock covers only the discard table; the handlers, the fallback and the timers have
    // none, so they must stay on one thread.
    std::lock_guard<std::mutex> guard(m_discardLock);
    if (discard) {
        m_discards[message] = std::move(discard);
    } else {
        m_discards.erase(message);
    }
}

// Returns a copy, so the caller can run the function without holding the lock; empty when none is
// set.
DiscardHandler CMessageTarget::DiscardFor(UINT message) const {
    std::lock_guard<std::mutex> guard(m_discardLock);
    auto it = m_discards.find(message);
    return it == m_discards.end() ? DiscardHandler() : it->second;
}

// A handler set for the message hides the fallback. WM_CLOSE closes the widget only if neither
// took it.
LRESULT CMessageTarget::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    bool done = false;
    LRESULT result = 0;
    auto it = m_handlers.find(message);
    if (it != m_handlers.end()) {
        // A copy: the handler may replace or remove itself.
        MessageHandler handler = it->second;
        result = handler(wParam, lParam);
        done = true;
    } else if (m_fallback) {
        FallbackHandler fallback = m_fallback;
        // Preset to true: a fallback that leaves the flag alone counts as having handled the
        // message.
        done = true;
        result = fallback(message, wParam, lParam, &done);
    }
    if (!done && message == WM_CLOSE && m_window != nullptr) {
        m_window->close();
        done = true;
    }
    if (handled != nullptr) *handled = done;
    return result;
}

// Setting an id that already runs restarts its timer with the new interval instead of adding a
// second one.
void CMessageTarget::SetTimer(UINT_PTR id, UINT intervalMs) {
    auto it = m_timers.find(id);
    QTimer* timer = nullptr;
    if (it != m_timers.end()) {
        timer = it->second;
    } else {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { Dispatch(WM_TIMER, id, 0); });
        m_timers[id] = timer;
    }
    // QTimer takes an int: uncapped, 0xFFFFFFFF would turn into -1.
    timer->start(static_cast<int>(std::min<UINT>(intervalMs, 0x7FFFFFFF)));
}

bool CMessageTarget::KillTimer(UINT_PTR id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return false;
    // The handler of this very timer may be the caller: stop now, free once the signal has returned.
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
    return true;
}

bool CMessageTarget::event(QEvent* e) {
    return CWindowMessageEvent::Deliver(e, this) || QObject::event(e);
}

}  // namespace platform::ui
