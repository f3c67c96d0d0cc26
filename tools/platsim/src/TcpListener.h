#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "Recorder.h"
#include "netcommon/ThreadWrapper.h"
#include "platform/WinTypes.h"

namespace platsim {

// A TCP listener on 127.0.0.1 (port 0: chosen by the kernel). One thread accepts connections and reads them
// all; every block received is recorded, then handed to the handler on that thread. Connections are named by
// ids counted from 1.
class CTcpListener {
public:
    enum class Event { kConnected, kData, kClosed };
    using Handler = std::function<void(int connection, Event event, std::span<const uint8_t> bytes)>;

    CTcpListener(std::string name, CRecorder* recorder);
    ~CTcpListener();
    CTcpListener(const CTcpListener&) = delete;
    CTcpListener& operator=(const CTcpListener&) = delete;

    bool Start(unsigned short port, Handler handler);
    void Stop();
    unsigned short Port() const { return m_port; }
    // Sends all bytes on a connection (blocking up to 5 s a wait), after any message another thread is sending
    // on it; false when it is gone or the peer stopped reading, and then the connection ends rather than carry
    // a cut message.
    bool Send(int connection, std::span<const uint8_t> bytes);
    // Sends head and body as one stream of bytes (corked: the head does not go out alone) without joining them;
    // ends the connection as the other Send does.
    bool Send(int connection, std::span<const uint8_t> head, std::span<const uint8_t> body);
    void CloseConnection(int connection);

private:
    static constexpr DWORD kSendTimeoutMs = 5000;

    // A connection's socket, closed when the last user lets go: a sender still holding it never writes to a
    // descriptor that the reader closed and a new connection took. Senders on several threads (pushes beside
    // the listener's own answers) take turns by whole messages: a send the socket takes in parts would
    // otherwise let another message's bytes into the middle of it.
    struct Socket {
        explicit Socket(int fd) : fd(fd) {}
        ~Socket();
        Socket(const Socket&) = delete;
        Socket& operator=(const Socket&) = delete;
        const int fd;
        std::mutex sending;
    };

    static DWORD Routine(void* self);
    std::shared_ptr<Socket> SocketOf(int connection);  // null when it is gone

    std::string m_name;
    CRecorder* m_recorder;
    Handler m_handler;
    int m_socket = -1;
    std::atomic<unsigned short> m_port{0};
    std::mutex m_lock;  // guards m_connections
    std::map<int, std::shared_ptr<Socket>> m_connections;
    int m_nextId = 1;
    netcommon::CThreadWrapper m_thread;
};

}  // namespace platsim
