#pragma once

// The message side of one window: a handler table keyed by message value (WM_USER + n, WM_TIMER ...),
// the window's timers, and the receiver of messages posted or sent to its HWND from any thread.
//
// One target is attached to a widget as a child object by MessageTargetOf(widget) or HwndOf(widget); it
// lives and dies with the widget and on the widget's thread. Handlers, timers and the fallback are set and
// run on that thread only.
//
// Ownership of posted payloads: a message that carries an owned pointer belongs to the window once
// PostMessage returned TRUE. The window frees it in its handler. When the message can never reach a
// handler (no handler for that value, or the window is destroyed while the message waits) the target calls
// the discard function registered for that value, if any; without one, freeing it stays the sender's
// contract, as it is on the system the program was written for. A window that receives owned pointers
// registers a discard function for each such value.

#include <QObject>

#include <functional>
#include <map>
#include <mutex>

#include "platform/WinTypes.h"

class QTimer;
class QWidget;

namespace platform::ui {

using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
using FallbackHandler = std::function<LRESULT(UINT, WPARAM, LPARAM, bool* handled)>;
// Frees what an undeliverable posted message carries. Runs on the window's thread, possibly while the
// window is being destroyed: it must not touch the window.
using DiscardHandler = std::function<void(WPARAM, LPARAM)>;

class CMessageTarget : public QObject {
    Q_OBJECT
public:
    explicit CMessageTarget(QWidget* window);
    ~CMessageTarget() override;

    HWND Hwnd() const { return m_hwnd; }
    QWidget* Window() const;

    // Registers (or replaces) the handler of one message value; an empty function removes it.
    void SetHandler(UINT message, MessageHandler handler);
    // Called for messages without a handler of their own; sets *handled = false to leave one unhandled.
    void SetFallback(FallbackHandler handler);
    // Registers how to free the payload of a posted message of this value that is never handled.
    void SetDiscard(UINT message, DiscardHandler discard);

    // Runs the handler for a message on the window's thread. An unhandled WM_CLOSE closes the window.
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam, bool* handled = nullptr);

    // Window timers: WM_TIMER with wParam = id every intervalMs. Setting an id again restarts it with the
    // new interval. KillTimer returns false for an id that is not running.
    void SetTimer(UINT_PTR id, UINT intervalMs);
    bool KillTimer(UINT_PTR id);
    bool HasTimer(UINT_PTR id) const { return m_timers.count(id) != 0; }

    // A copy of the discard function for a message value; safe from any thread.
    DiscardHandler DiscardFor(UINT message) const;

protected:
    bool event(QEvent* e) override;

private:
    HWND m_hwnd = nullptr;
    QWidget* m_window = nullptr;
    std::map<UINT, MessageHandler> m_handlers;
    FallbackHandler m_fallback;
    std::map<UINT_PTR, QTimer*> m_timers;

    mutable std::mutex m_discardLock;
    std::map<UINT, DiscardHandler> m_discards;  // guarded by m_discardLock (read by posting threads)
};

}  // namespace platform::ui
