/*
 * Creates and destroys the single manager and guards its settings, connections and handles with
 * short locked sections. Channels hand their connection objects to AddConn, and Run, called again
 * and again by the pool, sweeps that set and deletes the objects that report CanDelete. The text
 * and address getters return copies made under the lock, so a caller holds no pointer into fields
 * that a setter may rewrite.
 */
#include "MediaManager.h"

#include <cstring>
#include <mutex>
#include <new>

#include "MediaHandle.h"
#include "MediaTiming.h"
#include "NetConn.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetUtil.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace streamora {

using netcommon::CNetAutoLock;

namespace {
std::mutex g_instanceLock;
CMediaManager* g_pInstance = nullptr;  // guarded by g_instanceLock
}  // namespace

CMediaManager* CMediaManager::GetInstance() {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (g_pInstance == nullptr) g_pInstance = new (std::nothrow) CMediaManager();
    return g_pInstance;
}

void CMediaManager::DestroyInstance() {
    CMediaManager* pManager;
    {
        std::lock_guard<std::mutex> lock(g_instanceLock);
        pManager = g_pInstance;
        g_pInstance = nullptr;
    }
    // Deleted after the pointer is cleared and g_instanceLock released, so the destructor does its
    // work without that lock; a later GetInstance builds a new manager.
    delete pManager;
}

CMediaManager::CMediaManager() : m_nLastSweepTick(GetTickCount()) {
    m_dirSvrAddr.sin_family = AF_INET;
}

CMediaManager::~CMediaManager() {
    CNetAutoLock lock(&m_connLock);
    for (CNetConn* pConn : m_conns) delete pConn;
    m_conns.clear();
}

int CMediaManager::Run() {
    // The interval is read from the timing table on each call. A new manager counts from its
    // construction, so the first sweep waits a full interval.
    if (!netcommon::HasTickElapsed(m_nLastSweepTick, GetMediaTiming().sweepMs)) return 1;
    Sweep();
    return 1;
}

int CMediaManager::Sweep() {
    int nDeleted = 0;
    CNetAutoLock lock(&m_connLock);
    for (auto it = m_conns.begin(); it != m_conns.end();) {
        if ((*it)->CanDelete()) {
            delete *it;
            it = m_conns.erase(it);
            ++nDeleted;
        } else {
            ++it;
        }
    }
    // Stamped for direct calls too, so a manual sweep also puts off the next one from Run.
    m_nLastSweepTick = GetTickCount();
    return nDeleted;
}

size_t CMediaManager::ConnCount() {
    CNetAutoLock lock(&m_connLock);
    return m_conns.size();
}

// A new CNetConn has count 0 and its freed flag set, which already satisfies CanDelete, so it must
// be attached before it is added or a sweep could delete it.
bool CMediaManager::AddConn(CNetConn* pConn) {
    if (pConn == nullptr) return false;
    CNetAutoLock lock(&m_connLock);
    try {
        m_conns.insert(pConn);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CMediaManager::SetSession(const char* pszSession) {
    CNetAutoLock lock(&m_svrLock);
    netcommon::CopyBounded(m_szSession, sizeof m_szSession, pszSession != nullptr ? pszSession : "");
    UpdateSockAddr();
}

std::string CMediaManager::GetSession() {
    CNetAutoLock lock(&m_svrLock);
    return m_szSession;
}

void CMediaManager::SetDirSvr(const char* pszAddr, int nPort) {
    CNetAutoLock lock(&m_svrLock);
    netcommon::CopyBounded(m_szDirSvr, sizeof m_szDirSvr, pszAddr != nullptr ? pszAddr : "");
    m_nDirSvrPort = static_cast<unsigned short>(nPort);
    UpdateSockAddr();
}

std::string CMediaManager::GetDirSvrAddr() {
    CNetAutoLock lock(&m_svrLock);
    return m_szDirSvr;
}

unsigned short CMediaManager::GetDirSvrPort() {
    CNetAutoLock lock(&m_svrLock);
    return m_nDirSvrPort;
}

sockaddr_in CMediaManager::GetDirSvrSockAddr() {
    CNetAutoLock lock(&m_svrLock);
    return m_dirSvrAddr;
}

void CMediaManager::UpdateSockAddr() {
    m_dirSvrAddr.sin_family = AF_INET;
    m_dirSvrAddr.sin_port = htons(m_nDirSvrPort);
    in_addr address{};
    // A name that does not resolve leaves the address part as it was.
    if (m_szDirSvr[0] != '\0' && netcommon::ResolveHostIPv4(m_szDirSvr, &address) == 0) m_dirSvrAddr.sin_addr = address;
}

void CMediaManager::AddHandle(CMediaHandle* pHandle) {
    CNetAutoLock lock(&m_handleLock);
    m_handles.insert(pHandle);
}

void CMediaManager::RemoveHandle(CMediaHandle* pHandle) {
    CNetAutoLock lock(&m_handleLock);
    m_handles.erase(pHandle);
}

// The value is only looked up, not dereferenced, so one that is not in the set gives null. The
// lock ends on return and does not keep the handle alive.
CMediaHandle* CMediaManager::FindHandle(void* hHandle) {
    CNetAutoLock lock(&m_handleLock);
    return m_handles.count(hHandle) != 0 ? static_cast<CMediaHandle*>(hHandle) : nullptr;
}

}  // namespace streamora
