#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <span>
#include <mutex>
#include <condition_variable>
#include <string>
#include <vector>

#include "netcommon/ThreadWrapper.h"
#include "platform/WinTypes.h"

namespace platsim {

// The user server's media-address service: answers main 3 / sub 1 with 3/2 on a UDP socket bound to a
// loopback address of the test's choice. What it answers is scripted; every datagram it receives is kept.
class CMediaAddressResponder {
public:
    struct Script {
        uint8_t result = 0;  // the reply's result byte
        std::string first;   // the record's three address texts and the media port
        std::string second;
        std::string third;
        uint16_t port = 0;
        uint32_t codec = 0;        // talk-back audio codec
        DWORD delayMs = 0;         // pause before each reply
        int dropCount = 0;         // requests left unanswered before replies resume
        bool fromForeign = false;  // reply from another socket (another port) than the one asked
        bool wrongSequence = false;
        size_t truncateTo = 0;  // send only this many bytes of the reply (0: all 256)
    };
    struct Request {
        std::vector<uint8_t> bytes;
        sockaddr_in from{};
        DWORD tick = 0;  // GetTickCount when it arrived
    };

    CMediaAddressResponder();
    ~CMediaAddressResponder();
    CMediaAddressResponder(const CMediaAddressResponder&) = delete;
    CMediaAddressResponder& operator=(const CMediaAddressResponder&) = delete;

    // Binds bindAddr:port (port 0: the kernel's choice) and starts answering; false when it cannot bind.
    bool Start(const std::string& bindAddr = "127.0.0.1", unsigned short port = 0);
    void Stop();
    unsigned short Port() const { return m_port; }

    void SetScript(const Script& script);
    std::vector<Request> Requests() const;
    // Waits until at least n requests arrived, at most nTimeoutMs; true when they did.
    bool WaitRequests(size_t n, DWORD nTimeoutMs) const;

    // The 256-byte reply to a request with this sequence number.
    static std::vector<uint8_t> BuildReply(const Script& script, uint16_t sequence);

    // Serves a datagram that arrived elsewhere (the user server's own UDP port, through its further handlers):
    // false when it is not a 3/1 request; otherwise keeps it, answers it by the script through send (or from
    // this responder's foreign socket when scripted so and started) and returns true. Needs no Start.
    using Sender = std::function<void(const std::vector<uint8_t>& reply)>;
    bool Take(std::span<const uint8_t> datagram, const sockaddr_in& from, const Sender& send);

private:
    static DWORD Routine(void* self);
    void Answer(const std::vector<uint8_t>& request, const sockaddr_in& from, const Sender& send);

    int m_socket = -1;
    int m_foreignSocket = -1;
    unsigned short m_port = 0;
    netcommon::CThreadWrapper m_thread;

    // guarded by m_lock
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    Script m_script;
    std::vector<Request> m_requests;
};

}  // namespace platsim
