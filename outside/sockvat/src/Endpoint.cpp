/*
 * Runs one UDP or TCP socket on asio, with reads, writes, the linger timer and closing serialized
 * on a strand. OpenUdp or BindTcp supplies the socket and starts a read loop in which StartRead
 * and OnRead call each other. QueueSend feeds a queue that WriteNext and OnWritten empty one block
 * at a time. Close lets a TCP write in progress and the queue behind it drain for a limited time,
 * then closes the socket. Pending operations hold a shared pointer to the endpoint, and the free
 * callback fires after the last of them has ended.
 */
#include "Endpoint.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace sockvat {

namespace {
// How long a closed TCP endpoint may keep writing what was queued before its close.
constexpr int kLingerMs = 2000;
}  // namespace

CEndpoint::CEndpoint(asio::io_context& io, uint64_t nId, bool bUdp)
    : m_nId(nId), m_bUdp(bUdp), m_strand(asio::make_strand(io.get_executor())) {}

CEndpoint::~CEndpoint() {
    // Pending handlers hold a shared pointer to the endpoint, so no read or write is using these
    // blocks by the time this runs.
    CBufferPool::Instance().Give(m_pReadBlock);
    for (Pending& pending : m_sendQueue) CBufferPool::Instance().Give(pending.pBlock);
}

bool CEndpoint::OpenUdp() {
    asio::error_code error;
    m_udp.emplace(m_strand);
    // Made close-on-exec here (asio's own open leaves it inheritable): a program the client starts holds no port.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_udp.reset();
        return false;
    }
    m_udp->assign(asio::ip::udp::v4(), fd, error);
    // After a successful assign the socket object owns fd, so only a failed assign needs the
    // explicit close; after a failed bind the reset closes it.
    if (error) ::close(fd);
    // Port 0 lets the system pick a free port.
    if (!error) m_udp->bind(asio::ip::udp::endpoint(asio::ip::address_v4::any(), 0), error);
    if (error) {
        m_udp.reset();
        return false;
    }
    m_pReadBlock = CBufferPool::Instance().Take();
    if (m_pReadBlock == nullptr) return false;
    // Posted rather than called, so the first read starts on the strand like the later ones.
    OnStrand([this] { StartRead(); });
    return true;
}

bool CEndpoint::BindTcp(int nSocket) {
    if (m_tcp.has_value() || nSocket < 0) return false;
    asio::error_code error;
    // A local socket object holds the descriptor until the read block is at hand. The early
    // returns release it, because destroying the object would otherwise close the caller's socket.
    asio::ip::tcp::socket socket(m_strand);
    socket.assign(asio::ip::tcp::v4(), nSocket, error);
    if (error) {
        socket.release(error);  // the caller keeps its socket
        return false;
    }
    socket.non_blocking(true, error);
    m_pReadBlock = CBufferPool::Instance().Take();
    if (m_pReadBlock == nullptr) {
        socket.release(error);
        return false;
    }
    m_tcp.emplace(std::move(socket));
    OnStrand([this] { StartRead(); });
    return true;
}

// Function and user pointer change under one lock, so a handler never pairs a new function with an
// old pointer.
void CEndpoint::SetRecv(void* pUser, SOCKVAT_RecvDataCB pfn) {
    std::lock_guard<std::mutex> lock(m_cbLock);
    m_pfnRecv = pfn;
    m_pRecvUser = pUser;
}

void CEndpoint::SetSendComplete(void* pUser, SOCKVAT_SendCompleteCB pfn) {
    std::lock_guard<std::mutex> lock(m_cbLock);
    m_pfnSent = pfn;
    m_pSentUser = pUser;
}

void CEndpoint::SetDisconnect(void* pUser, SOCKVAT_DisConnectCB pfn) {
    std::lock_guard<std::mutex> lock(m_cbLock);
    m_pfnDisconnect = pfn;
    m_pDisconnectUser = pUser;
}

void CEndpoint::SetFree(void* pUser, SOCKVAT_FreeConnectCB pfn) {
    std::lock_guard<std::mutex> lock(m_cbLock);
    m_pfnFree = pfn;
    m_pFreeUser = pUser;
}

// Copies the descriptor's fields before posting, so the caller may clear its descriptor as soon as
// this returns. The block itself is handed over, not copied.
void CEndpoint::QueueSend(const SOCKVAT_IOBUFFER& buffer, const sockaddr_in* pTo) {
    Pending pending;
    pending.pBlock = static_cast<CBufferPool::Block*>(buffer.pBlock);
    pending.nLength = buffer.wLength;
    if (pTo != nullptr) {
        // A sockaddr_in holds address and port in network byte order, while asio's constructors
        // take host order.
        pending.to = asio::ip::udp::endpoint(asio::ip::address_v4(ntohl(pTo->sin_addr.s_addr)), ntohs(pTo->sin_port));
    }
    OnStrand([this, pending] {
        // A TCP endpoint has no socket until BindTcp has run; blocks queued before that go back to
        // the pool and are not kept for later.
        if (m_bClosed || (!m_bUdp && !m_tcp.has_value())) {
            CBufferPool::Instance().Give(pending.pBlock);  // nowhere to send it
            return;
        }
        m_sendQueue.push_back(pending);
        // Only one write is in flight at a time. When one is, its OnWritten goes on to this entry.
        if (!m_bWriting) WriteNext();
    });
}

// Only posts the work, so it returns before the socket is closed; the free callback marks the real
// end.
void CEndpoint::Close() {
    OnStrand([this] { DoClose(); });
}

void CEndpoint::StartRead() {
    // One read at a time, because the endpoint has a single read block.
    if (m_bClosed || m_bReading) return;
    m_bReading = true;
    auto handler = [self = shared_from_this()](const asio::error_code& error, size_t nBytes) {
        self->OnRead(error, nBytes);
    };
    if (m_bUdp) {
        m_udp->async_receive_from(asio::buffer(m_pReadBlock->data, SOCKVAT_IOBUFFER_SIZE), m_from,
                                  asio::bind_executor(m_strand, handler));
    } else {
        m_tcp->async_read_some(asio::buffer(m_pReadBlock->data, SOCKVAT_IOBUFFER_SIZE),
                               asio::bind_executor(m_strand, handler));
    }
}

void CEndpoint::OnRead(const asio::error_code& error, size_t nBytes) {
    m_bReading = false;
    if (m_bClosed) {
        // Closing the socket completes the pending read, which lands here and may have been the
        // last operation the free callback was waiting for.
        OperationEnded();
        return;
    }
    if (error) {
        // A UDP socket keeps receiving after an error (a port-unreachable report, for one).
        if (m_bUdp && error != asio::error::operation_aborted) {
            StartRead();
        } else {
            // An orderly end by the peer also arrives as an error (end of file). Reading stops
            // here, but the socket stays open until Close is called.
            ReportDisconnect();
        }
        return;
    }
    SOCKVAT_IOBUFFER buffer;
    std::memset(&buffer, 0, sizeof buffer);
    // The callback is lent the endpoint's own read block. pBlock stays null, so the descriptor can
    // be neither freed to the pool nor sent on.
    buffer.pBuf = m_pReadBlock->data;
    buffer.wCapacity = SOCKVAT_IOBUFFER_SIZE;
    buffer.wLength = static_cast<unsigned short>(nBytes);
    if (m_bUdp) {
        buffer.addrPeer.sin_family = AF_INET;
        buffer.addrPeer.sin_port = htons(m_from.port());
        if (m_from.address().is_v4()) buffer.addrPeer.sin_addr.s_addr = htonl(m_from.address().to_v4().to_uint());
    }
    SOCKVAT_RecvDataCB pfn;
    void* pUser;
    {
        std::lock_guard<std::mutex> lock(m_cbLock);
        pfn = m_pfnRecv;
        pUser = m_pRecvUser;
    }
    // Called without m_cbLock, so the callback may set callbacks on this endpoint. The next read
    // starts only after it returns, since that read overwrites the same block; an empty datagram
    // is not delivered.
    if (pfn != nullptr && nBytes > 0) pfn(&buffer, 0, pUser);
    StartRead();
}

void CEndpoint::WriteNext() {
    if (m_sendQueue.empty() || (m_bClosed && !m_bDraining)) return;
    m_bWriting = true;
    // The entry stays at the front until OnWritten pops it, which keeps its block out of the pool
    // while asio reads from it.
    const Pending& pending = m_sendQueue.front();
    auto handler = [self = shared_from_this()](const asio::error_code& error, size_t) { self->OnWritten(error); };
    if (m_bUdp) {
        m_udp->async_send_to(asio::buffer(pending.pBlock->data, pending.nLength), pending.to,
                             asio::bind_executor(m_strand, handler));
    } else {
        asio::async_write(*m_tcp, asio::buffer(pending.pBlock->data, pending.nLength),
                          asio::bind_executor(m_strand, handler));
    }
}

void CEndpoint::OnWritten(const asio::error_code& error) {
    m_bWriting = false;
    Pending pending = m_sendQueue.front();
    m_sendQueue.pop_front();
    // Completion is reported only for a write that succeeded before the close; blocks written
    // while draining go back to the pool without a callback.
    if (!m_bClosed && !error) {
        SOCKVAT_SendCompleteCB pfn;
        void* pUser;
        {
            std::lock_guard<std::mutex> lock(m_cbLock);
            pfn = m_pfnSent;
            pUser = m_pSentUser;
        }
        if (pfn != nullptr) pfn(pending.pBlock->data, static_cast<int>(pending.nLength), pUser);
    }
    CBufferPool::Instance().Give(pending.pBlock);
    if (m_bDraining) {
        // Draining ends at the first error or when the queue is empty. With three blocks queued at
        // the close, the third pass through here calls ForceClose, unless the linger time runs out
        // first.
        if (!error && !m_sendQueue.empty()) {
            WriteNext();
        } else {
            ForceClose();
        }
        return;
    }
    if (m_bClosed) {
        OperationEnded();
        return;
    }
    // A failed datagram is lost like any datagram; a failed TCP write ends the connection.
    if (error && !m_bUdp) ReportDisconnect();
    WriteNext();
}

// A failed read and a failed write can both lead here; the flag lets only the first reach the
// callback. An endpoint already closed by its owner reports nothing.
void CEndpoint::ReportDisconnect() {
    if (m_bDisconnectReported || m_bClosed) return;
    m_bDisconnectReported = true;
    SOCKVAT_DisConnectCB pfn;
    void* pUser;
    {
        std::lock_guard<std::mutex> lock(m_cbLock);
        pfn = m_pfnDisconnect;
        pUser = m_pDisconnectUser;
    }
    if (pfn != nullptr) pfn(pUser);
}

// With no write running the TCP queue is empty, so there is nothing to drain. A UDP endpoint does
// not drain: datagrams still waiting are dropped.
void CEndpoint::DoClose() {
    if (m_bClosed) return;
    m_bClosed = true;
    if (!m_bUdp && m_bWriting) {
        // What was sent before the close goes out first (a stop frame, say); a peer that does not read gets
        // kLingerMs before the socket is closed anyway.
        m_bDraining = true;
        m_lingerTimer.emplace(m_strand, std::chrono::milliseconds(kLingerMs));
        m_bTimerPending = true;
        m_lingerTimer->async_wait(asio::bind_executor(
            m_strand, [self = shared_from_this()](const asio::error_code&) { self->OnLingerExpired(); }));
        return;
    }
    ForceClose();
}

// Runs on expiry and on cancel alike. When draining is already over, only the pending flag was
// still holding back the free callback.
void CEndpoint::OnLingerExpired() {
    m_bTimerPending = false;
    if (m_bDraining) {
        ForceClose();
    } else {
        OperationEnded();
    }
}

void CEndpoint::ForceClose() {
    m_bDraining = false;
    asio::error_code error;
    // Cancelling still runs the wait's handler, so m_bTimerPending stays set until OnLingerExpired
    // has run.
    if (m_lingerTimer.has_value()) m_lingerTimer->cancel();
    if (m_tcp.has_value()) {
        m_tcp->shutdown(asio::ip::tcp::socket::shutdown_both, error);
        m_tcp->close(error);
    }
    if (m_udp.has_value()) m_udp->close(error);
    for (auto it = m_sendQueue.begin(); it != m_sendQueue.end();) {
        // The write in progress (the front) ends through its handler; the rest never started.
        if (m_bWriting && it == m_sendQueue.begin()) {
            ++it;
            continue;
        }
        CBufferPool::Instance().Give(it->pBlock);
        it = m_sendQueue.erase(it);
    }
    OperationEnded();
}

// Each handler calls here when it ends after a close, and whichever is last gets through to the
// callback. For example, a TCP endpoint closed while idle still has a read pending: the call from
// ForceClose returns at m_bReading, and the aborted read's OnRead then fires the callback.
void CEndpoint::OperationEnded() {
    if (!m_bClosed || m_bDraining || m_bFreed || m_bReading || m_bWriting || m_bTimerPending) return;
    m_bFreed = true;
    SOCKVAT_FreeConnectCB pfn;
    void* pUser;
    {
        std::lock_guard<std::mutex> lock(m_cbLock);
        pfn = m_pfnFree;
        pUser = m_pFreeUser;
    }
    if (pfn != nullptr) pfn(pUser);
}

}  // namespace sockvat
