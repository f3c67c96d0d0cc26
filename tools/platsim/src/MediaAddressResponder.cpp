/*
 * Answers media-address requests as a script says, either from its own UDP socket and thread or
 * through Take for datagrams received elsewhere. Both ways store the request, wake the waiters and
 * go on to Answer, which applies the script's drops, delay and altered replies. One lock guards
 * the script and the stored requests; it is not held while Answer waits or sends.
 */
#include "MediaAddressResponder.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <span>

#include "netcommon/CtrlHeader.h"
#include "netcommon/NetSocket.h"
#include "netcommon/ServerAddrRecord.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace platsim {

namespace {
constexpr size_t kReplySize = 256;
constexpr size_t kMaxDatagram = 65536;

int BoundUdpSocket(const std::string& bindAddr, unsigned short port) {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // inet_pton returns 1 only for a numeric IPv4 text, so a host name fails here like a failed
    // bind.
    if (::inet_pton(AF_INET, bindAddr.c_str(), &address.sin_addr) != 1 ||
        ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}
}  // namespace

CMediaAddressResponder::CMediaAddressResponder() = default;

CMediaAddressResponder::~CMediaAddressResponder() {
    Stop();
}

bool CMediaAddressResponder::Start(const std::string& bindAddr, unsigned short port) {
    m_socket = BoundUdpSocket(bindAddr, port);
    // Port 0 lets the kernel choose a port, which gives foreign replies a different source port.
    // It is opened whatever the script says, because the script can change while running.
    m_foreignSocket = BoundUdpSocket(bindAddr, 0);
    if (m_socket < 0 || m_foreignSocket < 0) {
        // Closes whichever of the two sockets did open.
        Stop();
        return false;
    }
    // Read back from the socket, since a requested port of 0 does not tell which one was bound.
    m_port = netcommon::BoundPort(m_socket);
    return m_thread.Start(&Routine, this) == 1;
}

void CMediaAddressResponder::Stop() {
    // The thread is stopped before the sockets are closed, because it receives and sends on them.
    m_thread.Stop(5000);
    for (int* s : {&m_socket, &m_foreignSocket}) {
        if (*s >= 0) ::close(*s);
        *s = -1;
    }
}

void CMediaAddressResponder::SetScript(const Script& script) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Replaces the whole script, including what is left of a running drop count.
    m_script = script;
}

std::vector<CMediaAddressResponder::Request> CMediaAddressResponder::Requests() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

bool CMediaAddressResponder::WaitRequests(size_t n, DWORD nTimeoutMs) const {
    std::unique_lock<std::mutex> lock(m_lock);
    // The wait releases the lock, so requests can still be added. The count covers all requests
    // since construction, as the list is never cleared.
    return m_changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [&] { return m_requests.size() >= n; });
}

std::vector<uint8_t> CMediaAddressResponder::BuildReply(const Script& script, uint16_t sequence) {
    std::vector<uint8_t> reply(kReplySize, 0);
    netcommon::CCtrlHeader::Build(reply.data(), 3, 2, static_cast<uint32_t>(kReplySize), nullptr, sequence);
    reply[4] = script.result;
    netcommon::ServerAddrRecord record;
    record.first = script.first;
    record.second = script.second;
    record.third = script.third;
    record.port = script.port;
    // The record starts at byte 52, and the codec fills the last four bytes, 252 to 255.
    record.Write(reply.data() + 48 + 4);
    netcommon::WriteU32(reply.data() + 252, script.codec);
    return reply;
}

DWORD CMediaAddressResponder::Routine(void* self) {
    auto* pThis = static_cast<CMediaAddressResponder*>(self);
    std::vector<uint8_t> buffer(kMaxDatagram);
    while (!pThis->m_thread.IsStopSet()) {
        sockaddr_in from{};
        const int n = netcommon::RecvFromWithTimeout(pThis->m_socket, buffer.data(), buffer.size(), &from, 200,
                                                     pThis->m_thread.StopFd());
        // Timeouts, errors and empty datagrams all lead back to the stop check.
        if (n <= 0) continue;
        std::vector<uint8_t> request(buffer.begin(), buffer.begin() + n);
        {
            std::lock_guard<std::mutex> lock(pThis->m_lock);
            // Stored before any check of the content, so this path also keeps datagrams that
            // Answer will ignore; Take stores only 3/1 requests.
            pThis->m_requests.push_back(Request{request, from, GetTickCount()});
        }
        pThis->m_changed.notify_all();
        // Capturing from by reference works because Answer calls the sender before it returns,
        // never later.
        pThis->Answer(request, from, [pThis, &from](const std::vector<uint8_t>& reply) {
            ::sendto(pThis->m_socket, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&from),
                     sizeof from);
        });
    }
    return 0;
}

bool CMediaAddressResponder::Take(std::span<const uint8_t> datagram, const sockaddr_in& from, const Sender& send) {
    if (!netcommon::CCtrlHeader::IsReply(datagram, 3, 1)) return false;
    std::vector<uint8_t> request(datagram.begin(), datagram.end());
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.push_back(Request{request, from, GetTickCount()});
    }
    m_changed.notify_all();
    Answer(request, from, send);
    return true;
}

void CMediaAddressResponder::Answer(const std::vector<uint8_t>& request, const sockaddr_in& from, const Sender& send) {
    if (!netcommon::CCtrlHeader::IsReply(std::span<const uint8_t>(request), 3, 1)) return;
    Script script;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Counts down in the shared script and not in a copy: with dropCount 2 the first two
        // requests get no reply and the third does.
        if (m_script.dropCount > 0) {
            --m_script.dropCount;
            return;
        }
        // Works on a copy from here on, so a SetScript during the delay affects only later
        // requests.
        script = m_script;
    }
    if (script.delayMs > 0) {
        // With a thread of its own the delay ends early on a stop, and the reply is given up.
        // Without one, the calling thread sleeps for the full delay.
        if (m_thread.HasThread()) {
            if (m_thread.WaitStop(script.delayMs)) return;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(script.delayMs));
        }
    }
    // The reply repeats the request's sequence number from bytes 2 and 3. A scripted wrong one is
    // higher by one, and 65535 wraps to 0.
    uint16_t sequence = netcommon::ReadU16(request.data() + 2);
    if (script.wrongSequence) ++sequence;
    std::vector<uint8_t> reply = BuildReply(script, sequence);
    // Can only shorten: 0, or a value of 256 and above, sends the whole reply.
    if (script.truncateTo > 0 && script.truncateTo < reply.size()) reply.resize(script.truncateTo);
    // Without Start there is no foreign socket, and the reply goes through send even when the
    // script asks for a foreign one.
    if (script.fromForeign && m_foreignSocket >= 0) {
        ::sendto(m_foreignSocket, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof from);
        return;
    }
    send(reply);
}

}  // namespace platsim
