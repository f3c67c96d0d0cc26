#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Recorder.h"
#include "TcpListener.h"

namespace platsim {

// The push-to-talk server the push-to-talk control logs in to: one text line per request, tab-separated
// fields ("LOGIN", "REGISTER", "ONAIR", "JOIN", "LEAVE"). Each line is recorded (a LOGIN's password field
// replaced by "*") and answered with an "EVENT\t<n>\t..." line: 1 logged in, 2 registered, 3 on air, 4 joined
// the temporary group, 5 left it, 9 with the request for anything else. Listens on its own TCP port of
// 127.0.0.1 ("ptt" in the recorder).
class CPushToTalkServer {
public:
    explicit CPushToTalkServer(CRecorder* recorder);
    ~CPushToTalkServer();

    bool Start(unsigned short port = 0);
    void Stop();
    unsigned short Port() const { return m_listener.Port(); }

    // The requests received so far, in order.
    std::vector<std::string> Messages() const;
    // Waits until at least n requests arrived, at most nTimeoutMs; true when they did.
    bool WaitMessages(size_t n, DWORD nTimeoutMs) const;

    // The event line that answers a request line (without its line end).
    static std::string Answer(const std::string& request);

private:
    void OnTcp(int connection, CTcpListener::Event event, std::span<const uint8_t> bytes);

    CTcpListener m_listener;
    mutable std::mutex m_lock;  // guards everything below
    mutable std::condition_variable m_changed;
    std::map<int, std::string> m_partial;
    std::vector<std::string> m_messages;
};

}  // namespace platsim
