#include "WindowMessageEvent.h"

namespace platform::ui {

QEvent::Type CWindowMessageEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

CWindowMessageEvent::CWindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam, DiscardHandler discard)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam), m_discard(std::move(discard)) {}

CWindowMessageEvent::CWindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam,
                                         std::shared_ptr<std::promise<LRESULT>> reply)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam), m_reply(std::move(reply)) {}

CWindowMessageEvent::~CWindowMessageEvent() {
    if (m_delivered) return;
    // The window went away with the message still queued.
    if (m_reply) {
        m_reply->set_value(0);
    } else if (m_discard) {
        m_discard(m_wParam, m_lParam);
    }
}

void CWindowMessageEvent::Deliver(CMessageTarget* target) {
    m_delivered = true;
    bool handled = false;
    const LRESULT result = target->Dispatch(m_message, m_wParam, m_lParam, &handled);
    if (m_reply) {
        m_reply->set_value(result);
    } else if (!handled && m_discard) {
        m_discard(m_wParam, m_lParam);
    }
}

}  // namespace platform::ui
