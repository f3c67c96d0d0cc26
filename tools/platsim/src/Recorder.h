#pragma once

#include <netinet/in.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platsim {

// One datagram, or one block of bytes of a TCP connection, as a listener received it.
struct Received {
    std::string listener;  // the name of the listener ("dir", "user", ...)
    sockaddr_in from{};
    std::vector<uint8_t> bytes;
    bool stream = false;  // TCP bytes rather than a datagram
    int connection = 0;   // TCP connection id
    DWORD tick = 0;       // GetTickCount() when it arrived (the recorder stamps it)
};

// Records everything the listeners receive. Thread-safe; tests wait for what they expect with a generous bound.
class CRecorder {
public:
    void Add(Received received);
    std::vector<Received> Snapshot() const;
    void Clear();
    // Waits until pred holds for the records (checked on every new record), at most nTimeoutMs. True when it held.
    bool WaitFor(const std::function<bool(const std::vector<Received>&)>& pred, DWORD nTimeoutMs) const;

private:
    mutable std::mutex m_lock;  // guards m_records
    mutable std::condition_variable m_changed;
    std::vector<Received> m_records;
};

}  // namespace platsim
