/*
 * Runs a loopback UDP socket whose receive thread passes each datagram to the recorder, if there
 * is one, and then to the handler, if one is set. Start first stops an earlier run, so it can be
 * called again with another port. Stop ends the thread before it closes the socket.
 */
#include "UdpListener.h"

#include <sys/socket.h>
#include <unistd.h>

#include "netcommon/NetRequest.h"
#include "netcommon/NetSocket.h"

namespace platsim {

using namespace netcommon;

CUdpListener::CUdpListener(std::string name, CRecorder* recorder) : m_name(std::move(name)), m_recorder(recorder) {}

CUdpListener::~CUdpListener() {
    Stop();
}

bool CUdpListener::Start(unsigned short port, Handler handler) {
    Stop();
    m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) return false;
    const sockaddr_in address = LoopbackAddress(port);
    if (bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(m_socket);
        m_socket = -1;
        return false;
    }
    m_port = BoundPort(m_socket);
    // Set before the thread starts, because Routine reads it without a lock.
    m_handler = std::move(handler);
    m_thread.Start(&CUdpListener::Routine, this);
    return true;
}

void CUdpListener::Stop() {
    // Closing first could leave Routine receiving on a descriptor number already reused elsewhere.
    m_thread.Stop(INFINITE);
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
}

bool CUdpListener::SendTo(std::span<const uint8_t> bytes, const sockaddr_in& to) {
    return sendto(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) == static_cast<ssize_t>(bytes.size());
}

DWORD CUdpListener::Routine(void* self) {
    auto* listener = static_cast<CUdpListener*>(self);
    // Larger than the biggest UDP payload over IPv4 (65507 bytes), so no datagram is cut.
    uint8_t buffer[65536];
    while (!listener->m_thread.IsStopSet()) {
        sockaddr_in from{};
        const int n = RecvFromWithTimeout(listener->m_socket, buffer, sizeof buffer, &from, INFINITE,
                                          listener->m_thread.StopFd());
        if (n == kWaitStopped) break;
        if (n < 0) continue;
        const std::span<const uint8_t> datagram(buffer, static_cast<size_t>(n));
        if (listener->m_recorder != nullptr) {
            Received r;
            r.listener = listener->m_name;
            r.from = from;
            // Copied because the next receive overwrites the buffer; the handler's span is valid
            // only during its call.
            r.bytes.assign(datagram.begin(), datagram.end());
            listener->m_recorder->Add(std::move(r));
        }
        if (listener->m_handler) listener->m_handler(datagram, from);
    }
    return 0;
}

}  // namespace platsim
