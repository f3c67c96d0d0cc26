/*
 * Offers the socket library as C functions over one process-wide pool, returning 0 for success and
 * 1 for failure. SOCKVAT_StartSockvat creates the pool, the open functions hand out numeric ids as
 * handles, and later calls look the endpoint up again by that id. Pool and endpoint are held by
 * shared pointer during a call, so a stop or close on another thread does not free them underneath
 * it.
 */
#include <cstring>
#include <memory>
#include <mutex>

#include "BufferPool.h"
#include "SockPool.h"
#include "sockvat/sockvat.h"

namespace sockvat {
namespace {
constexpr int kIoThreads = 2;
constexpr int kDefaultIdleBuffers = 128;
constexpr int kDefaultMaxConns = 2000;

std::mutex g_lock;
int g_nInitCount = 0;                // guarded by g_lock
std::shared_ptr<CSockPool> g_pPool;  // guarded by g_lock

// Null before a start and after a stop; callers treat both as a failure.
std::shared_ptr<CSockPool> Pool() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_pPool;
}

std::shared_ptr<CEndpoint> FindEndpoint(SOCKVAT_CONN hConn) {
    auto pPool = Pool();
    return pPool == nullptr ? nullptr : pPool->Find(hConn);
}

int StopPool() {
    std::shared_ptr<CSockPool> pPool;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // The swap leaves g_pPool null at once, so a second stop returns 1 and new calls find no
        // pool while this one is still closing.
        pPool.swap(g_pPool);
    }
    if (pPool == nullptr) return 1;
    // Outside g_lock: free callbacks run during Stop and may call back into the library.
    pPool->Stop();
    return 0;
}

// *phConn is written only on success; after a failure the caller's variable keeps its value.
int OpenEndpoint(SOCKVAT_CONN* phConn, bool bUdp) {
    if (phConn == nullptr) return 1;
    auto pPool = Pool();
    if (pPool == nullptr) return 1;
    auto pEndpoint = pPool->Open(bUdp);
    if (pEndpoint == nullptr) return 1;
    *phConn = pEndpoint->Id();
    return 0;
}

int CloseEndpoint(SOCKVAT_CONN hConn) {
    auto pPool = Pool();
    // Gives 0 only when a pool exists and the id was in its table, so closing the same handle
    // twice gives 1 the second time.
    return pPool != nullptr && pPool->Close(hConn) ? 0 : 1;
}

// A descriptor that holds a pool block with a length that fits it.
bool IsSendable(const SOCKVAT_IOBUFFER* pBuffer) {
    return pBuffer != nullptr && pBuffer->pBlock != nullptr && pBuffer->wLength <= SOCKVAT_IOBUFFER_SIZE;
}
}  // namespace
}  // namespace sockvat

using namespace sockvat;

int SOCKVAT_Initialize(void) {
    std::lock_guard<std::mutex> lock(g_lock);
    ++g_nInitCount;
    return 0;
}

int SOCKVAT_UnInitialize(void) {
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // After two calls of SOCKVAT_Initialize, the first call here takes the count from 2 to 1
        // and returns, and the second takes it to 0 and stops the pool. A surplus call finds 0 and
        // leaves it, so the count never goes negative.
        if (g_nInitCount == 0 || --g_nInitCount > 0) return 0;
    }
    // StopPool takes g_lock itself and std::mutex is not recursive, so the block above must have
    // released it. Its result is dropped: having no pool to stop is no failure here.
    StopPool();
    return 0;
}

int SOCKVAT_StartSockvat(int nIdleBuffers, int nMaxConns) {
    // The lock spans the check and the store, so of two concurrent starts only one makes a pool.
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_pPool != nullptr) return 1;
    CBufferPool::Instance().SetIdleLimit(static_cast<size_t>(nIdleBuffers > 0 ? nIdleBuffers : kDefaultIdleBuffers));
    auto pPool =
        std::make_shared<CSockPool>(kIoThreads, static_cast<size_t>(nMaxConns > 0 ? nMaxConns : kDefaultMaxConns));
    if (!pPool->Start()) return 1;
    // Stored only after the threads have started, so a failed start leaves no pool and can be
    // tried again.
    g_pPool = pPool;
    return 0;
}

int SOCKVAT_StopSockvat(void) {
    return StopPool();
}

int SOCKVAT_OpenUdpListen(SOCKVAT_CONN* phConn) {
    return OpenEndpoint(phConn, true);
}

// The new endpoint has no socket yet. Until SOCKVAT_BindTcpConn gives it one, blocks sent on it go
// straight back to the pool.
int SOCKVAT_OpenConnect(SOCKVAT_CONN* phConn) {
    return OpenEndpoint(phConn, false);
}

int SOCKVAT_BindTcpConn(SOCKVAT_CONN hConn, int nSocket) {
    auto pEndpoint = FindEndpoint(hConn);
    if (pEndpoint == nullptr || pEndpoint->IsUdp()) return 1;
    // On 0 the endpoint owns nSocket and will close it; on 1 it still belongs to the caller.
    return pEndpoint->BindTcp(nSocket) ? 0 : 1;
}

// The three close functions share one path, and none of them checks whether the endpoint is UDP or
// TCP.
int SOCKVAT_CloseConnect(SOCKVAT_CONN hConn) {
    return CloseEndpoint(hConn);
}

int SOCKVAT_CloseTcpConn(SOCKVAT_CONN hConn) {
    return CloseEndpoint(hConn);
}

int SOCKVAT_CloseUdpListen(SOCKVAT_CONN hConn) {
    return CloseEndpoint(hConn);
}

int SOCKVAT_SetConnRecvDataCB(SOCKVAT_CONN hConn, void* pUser, SOCKVAT_RecvDataCB pfnCallback) {
    auto pEndpoint = FindEndpoint(hConn);
    if (pEndpoint == nullptr) return 1;
    pEndpoint->SetRecv(pUser, pfnCallback);
    return 0;
}

int SOCKVAT_SetConnSendCompleteCB(SOCKVAT_CONN hConn, void* pUser, SOCKVAT_SendCompleteCB pfnCallback) {
    auto pEndpoint = FindEndpoint(hConn);
    if (pEndpoint == nullptr) return 1;
    pEndpoint->SetSendComplete(pUser, pfnCallback);
    return 0;
}

int SOCKVAT_SetConnDisConnectCB(SOCKVAT_CONN hConn, void* pUser, SOCKVAT_DisConnectCB pfnCallback) {
    auto pEndpoint = FindEndpoint(hConn);
    if (pEndpoint == nullptr) return 1;
    pEndpoint->SetDisconnect(pUser, pfnCallback);
    return 0;
}

// Has to be set before the close: afterwards the handle is no longer found and this returns 1.
int SOCKVAT_SetConnFreeConnectCB(SOCKVAT_CONN hConn, void* pUser, SOCKVAT_FreeConnectCB pfnCallback) {
    auto pEndpoint = FindEndpoint(hConn);
    if (pEndpoint == nullptr) return 1;
    pEndpoint->SetFree(pUser, pfnCallback);
    return 0;
}

int SOCKVAT_GetNetIOBuffer(SOCKVAT_IOBUFFER* pBuffer) {
    if (pBuffer == nullptr) return 1;
    return CBufferPool::Instance().Fill(pBuffer) ? 0 : 1;
}

int SOCKVAT_FreeNetIOBuffer(SOCKVAT_IOBUFFER* pBuffer) {
    // A null pBlock marks a descriptor without a pool block, such as one cleared by a send or lent
    // to the receive callback.
    if (pBuffer == nullptr || pBuffer->pBlock == nullptr) return 1;
    CBufferPool::Instance().Release(pBuffer);
    return 0;
}

// On 1 the caller keeps the block and has to free it; on 0 the endpoint has taken it, even if the
// data never goes out.
int SOCKVAT_SendTcpData(SOCKVAT_CONN hConn, SOCKVAT_IOBUFFER* pBuffer) {
    if (!IsSendable(pBuffer)) return 1;
    auto pEndpoint = FindEndpoint(hConn);
    if (pEndpoint == nullptr || pEndpoint->IsUdp()) return 1;
    pEndpoint->QueueSend(*pBuffer, nullptr);
    // Clearing the descriptor keeps the caller from freeing or sending a block it no longer owns:
    // SOCKVAT_FreeNetIOBuffer would find a null pBlock and return 1.
    std::memset(pBuffer, 0, sizeof *pBuffer);
    return 0;
}

int SOCKVAT_SendUdpData(SOCKVAT_CONN hConn, SOCKVAT_IOBUFFER* pBuffer, const struct sockaddr_in* pTo) {
    // The target is needed on every call, since the endpoint's UDP socket is never connected to
    // one peer.
    if (!IsSendable(pBuffer) || pTo == nullptr) return 1;
    auto pEndpoint = FindEndpoint(hConn);
    if (pEndpoint == nullptr || !pEndpoint->IsUdp()) return 1;
    pEndpoint->QueueSend(*pBuffer, pTo);
    std::memset(pBuffer, 0, sizeof *pBuffer);
    return 0;
}
