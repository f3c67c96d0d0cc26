#pragma once

// The Qt event that carries one posted or sent window message to the window's thread.

#include <QEvent>

#include <future>
#include <memory>

#include "platform/ui/MessageTarget.h"

namespace platform::ui {

class CWindowMessageEvent : public QEvent {
public:
    static QEvent::Type EventType();

    // A posted message; discard frees the payload if the message is never handled.
    CWindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam, DiscardHandler discard);
    // A sent message; the sender waits on reply, which gets 0 if the window goes before handling it.
    CWindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam, std::shared_ptr<std::promise<LRESULT>> reply);
    ~CWindowMessageEvent() override;

    CWindowMessageEvent(const CWindowMessageEvent&) = delete;
    CWindowMessageEvent& operator=(const CWindowMessageEvent&) = delete;

    // Queues event for target's thread, which owns it from here on.
    static void Post(CMessageTarget* target, CWindowMessageEvent* event, int priority = Qt::NormalEventPriority);

    // Runs the message that event carries on target (false for any other event); afterwards the event owns
    // nothing.
    static bool Deliver(QEvent* event, CMessageTarget* target);

private:
    void Run(CMessageTarget* target);

    UINT m_message;
    WPARAM m_wParam;
    LPARAM m_lParam;
    DiscardHandler m_discard;
    std::shared_ptr<std::promise<LRESULT>> m_reply;
    bool m_delivered = false;
};

}  // namespace platform::ui
