#include "WindowMessageEvent.h"

#include "WindowRegistry.h"

#include <QCoreApplication>

#if defined(__SANITIZE_THREAD__)
#define WINDOW_MESSAGE_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define WINDOW_MESSAGE_TSAN 1
#endif
#endif
#ifdef WINDOW_MESSAGE_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace platform::ui {

namespace {

// Qt guards its posted-event queue with a QMutex, which waits on a futex that ThreadSanitizer does not see in
// the uninstrumented Qt: without these marks an event filled on the posting thread and read on the window's
// thread looks like a data race to it. Nothing in other builds.
void MarkHandedOver([[maybe_unused]] QEvent* event) {
#ifdef WINDOW_MESSAGE_TSAN
    __tsan_release(event);
#endif
}

void MarkTakenOver([[maybe_unused]] QEvent* event) {
#ifdef WINDOW_MESSAGE_TSAN
    __tsan_acquire(event);
#endif
}

}  // namespace

QEvent::Type CWindowMessageEvent::EventType() {
    return registry::MessageEventType();
}

CWindowMessageEvent::CWindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam, DiscardHandler discard)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam), m_discard(std::move(discard)) {}

CWindowMessageEvent::CWindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam,
                                         std::shared_ptr<std::promise<LRESULT>> reply)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam), m_reply(std::move(reply)) {}

void CWindowMessageEvent::Post(CMessageTarget* target, CWindowMessageEvent* event, int priority) {
    MarkHandedOver(event);
    QCoreApplication::postEvent(target, event, priority);
}

CWindowMessageEvent::~CWindowMessageEvent() {
    MarkTakenOver(this);
    if (m_delivered) return;
    // The window went away with the message still queued.
    if (m_reply) {
        m_reply->set_value(0);
    } else if (m_discard) {
        m_discard(m_wParam, m_lParam);
    }
}

bool CWindowMessageEvent::Deliver(QEvent* event, CMessageTarget* target) {
    MarkTakenOver(event);  // before even its type is read
    if (event->type() != EventType()) return false;
    static_cast<CWindowMessageEvent*>(event)->Run(target);
    return true;
}

void CWindowMessageEvent::Run(CMessageTarget* target) {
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
