#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "Recorder.h"
#include "netcommon/ThreadWrapper.h"

namespace platsim {

// A UDP socket bound to 127.0.0.1 (port 0: chosen by the kernel) with a receive thread. Every datagram is
// recorded, then handed to the handler on the receive thread.
class CUdpListener {
public:
    using Handler = std::function<void(std::span<const uint8_t> datagram, const sockaddr_in& from)>;

    CUdpListener(std::string name, CRecorder* recorder);
    ~CUdpListener();
    CUdpListener(const CUdpListener&) = delete;
    CUdpListener& operator=(const CUdpListener&) = delete;

    // Binds and starts the thread; false when the port cannot be bound.
    bool Start(unsigned short port, Handler handler);
    void Stop();
    unsigned short Port() const { return m_port; }
    const std::string& Name() const { return m_name; }
    // Sends one datagram from this listener's socket.
    bool SendTo(std::span<const uint8_t> bytes, const sockaddr_in& to);

private:
    static DWORD Routine(void* self);

    std::string m_name;
    CRecorder* m_recorder;
    Handler m_handler;
    int m_socket = -1;
    std::atomic<unsigned short> m_port{0};
    netcommon::CThreadWrapper m_thread;
};

}  // namespace platsim
