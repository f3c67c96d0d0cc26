#pragma once

// The user value a window gives the library with a request: the window to post to and the request's
// generation. The window keeps the ticket until the request's handle has been stopped and closed (no callback
// runs after that), so a callback never reads a freed window or ticket: a closed window makes its post fail,
// and the generation in the posted word tells a replaced request's late messages from the current one's.

#include <cstdint>
#include <memory>

#include "platform/WinTypes.h"
#include "platform/WindowHooks.h"

namespace rectasks {

struct RequestTicket {
    HWND hwnd = nullptr;
    uint32_t generation = 0;
};

// wParam of a posted callback: the generation above the kind's 8 bits.
inline WPARAM TicketWord(const RequestTicket& ticket, int kind) {
    return (static_cast<WPARAM>(ticket.generation) << 8) | static_cast<WPARAM>(kind & 0xFF);
}
inline int TicketKind(WPARAM word) {
    return static_cast<int>(word & 0xFF);
}
inline uint32_t TicketGeneration(WPARAM word) {
    return static_cast<uint32_t>(word >> 8);
}

// One window's tickets: Next() makes the ticket of a new request (the previous request must have been closed
// first), Matches() tells whether a posted word belongs to the last one.
class CTicketBook {
public:
    explicit CTicketBook(HWND hwnd = nullptr) : m_hwnd(hwnd) {}
    void SetWindow(HWND hwnd) { m_hwnd = hwnd; }
    RequestTicket* Next() {
        m_ticket = std::make_unique<RequestTicket>(RequestTicket{m_hwnd, ++m_generation});
        return m_ticket.get();
    }
    bool Matches(WPARAM word) const { return m_ticket && TicketGeneration(word) == m_ticket->generation; }

private:
    HWND m_hwnd;
    uint32_t m_generation = 0;
    std::unique_ptr<RequestTicket> m_ticket;
};

// Posts (kind, lParam) under the ticket; false when the window is gone (the caller frees what lParam owns).
inline bool PostTicket(void* user, UINT message, int kind, LPARAM lParam) {
    const auto* ticket = static_cast<const RequestTicket*>(user);
    return ticket != nullptr && PostMessage(ticket->hwnd, message, TicketWord(*ticket, kind), lParam);
}

}  // namespace rectasks
