#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include <asio.hpp>

#include "BufferPool.h"
#include "sockvat/sockvat.h"

namespace sockvat {

// One endpoint. Every socket operation and every callback runs on the endpoint's strand, so callbacks of one
// endpoint never overlap; the callback table has its own lock because the setters run on callers' threads.
class CEndpoint : public std::enable_shared_from_this<CEndpoint> {
public:
    CEndpoint(asio::io_context& io, uint64_t nId, bool bUdp);
    ~CEndpoint();

    uint64_t Id() const { return m_nId; }
    bool IsUdp() const { return m_bUdp; }

    bool OpenUdp();
    // Adopts a connected socket; only before anything else runs on the endpoint.
    bool BindTcp(int nSocket);

    void SetRecv(void* pUser, SOCKVAT_RecvDataCB pfn);
    void SetSendComplete(void* pUser, SOCKVAT_SendCompleteCB pfn);
    void SetDisconnect(void* pUser, SOCKVAT_DisConnectCB pfn);
    void SetFree(void* pUser, SOCKVAT_FreeConnectCB pfn);

    // Takes the buffer (the descriptor's block) in every case.
    void QueueSend(const SOCKVAT_IOBUFFER& buffer, const sockaddr_in* pTo);
    void Close();

private:
    struct Pending {
        CBufferPool::Block* pBlock = nullptr;
        size_t nLength = 0;
        asio::ip::udp::endpoint to;
    };

    template <typename F>
    void OnStrand(F&& f) {
        asio::post(m_strand, [self = shared_from_this(), f = std::forward<F>(f)]() mutable { f(); });
    }
    void StartRead();
    void OnRead(const asio::error_code& error, size_t nBytes);
    void WriteNext();
    void OnWritten(const asio::error_code& error);
    void ReportDisconnect();
    void OperationEnded();
    void DoClose();
    void ForceClose();
    void OnLingerExpired();

    const uint64_t m_nId;
    const bool m_bUdp;
    asio::strand<asio::io_context::executor_type> m_strand;

    // guarded by m_cbLock
    std::mutex m_cbLock;
    SOCKVAT_RecvDataCB m_pfnRecv = nullptr;
    void* m_pRecvUser = nullptr;
    SOCKVAT_SendCompleteCB m_pfnSent = nullptr;
    void* m_pSentUser = nullptr;
    SOCKVAT_DisConnectCB m_pfnDisconnect = nullptr;
    void* m_pDisconnectUser = nullptr;
    SOCKVAT_FreeConnectCB m_pfnFree = nullptr;
    void* m_pFreeUser = nullptr;

    // strand only (BindTcp/OpenUdp run before the strand has work)
    std::optional<asio::ip::tcp::socket> m_tcp;
    std::optional<asio::ip::udp::socket> m_udp;
    CBufferPool::Block* m_pReadBlock = nullptr;
    asio::ip::udp::endpoint m_from;
    std::deque<Pending> m_sendQueue;
    bool m_bWriting = false;
    bool m_bDraining = false;  // closed, still writing what was queued before the close
    bool m_bTimerPending = false;
    std::optional<asio::steady_timer> m_lingerTimer;
    bool m_bReading = false;
    bool m_bClosed = false;
    bool m_bFreed = false;
    bool m_bDisconnectReported = false;
};

}  // namespace sockvat
