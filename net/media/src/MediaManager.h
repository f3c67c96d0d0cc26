#pragma once

#include <netinet/in.h>

#include <atomic>
#include <set>
#include <string>
#include <unordered_set>

#include "netcommon/NetLock.h"
#include "platform/WinTypes.h"
#include "workvat/workvat.h"

namespace streamora {

class CMediaHandle;
class CNetConn;

// The library's one process-wide object: login session, user-server address, the thread-pool handle, the
// live handles, and the connection objects awaiting deferred deletion. Run (on a pool thread) deletes
// connection objects that no channel holds and whose pool endpoint is gone, at most every sweep interval.
//
// Locks: m_svrLock guards the user-server fields and the session; m_connLock the connection set;
// m_handleLock the handle set. None is held while another of them is taken.
class CMediaManager : public CWorkvatTask {
public:
    // The instance, created on first use; null only when it cannot be allocated.
    static CMediaManager* GetInstance();
    // Deletes the instance and every connection object still in its set (library unload).
    static void DestroyInstance();

    ~CMediaManager() override;
    int Run() override;

    void SetSession(const char* pszSession);
    std::string GetSession();
    void SetDirSvr(const char* pszAddr, int nPort);
    std::string GetDirSvrAddr();
    unsigned short GetDirSvrPort();
    sockaddr_in GetDirSvrSockAddr();

    void SetInitValue(int nValue) { m_nInitValue = nValue; }
    int GetInitValue() const { return m_nInitValue; }
    // The pool that runs the manager and every started channel; null while the library is not started.
    WORKVAT_HANDLE GetPool() const { return m_hPool; }
    void SetPool(WORKVAT_HANDLE hPool) { m_hPool = hPool; }

    // Takes a connection object for deferred deletion (right after a channel created it); false (nothing taken)
    // when memory runs out.
    bool AddConn(CNetConn* pConn);
    // One sweep now, whatever the time since the last one; returns the number of objects deleted.
    int Sweep();
    size_t ConnCount();

    void AddHandle(CMediaHandle* pHandle);
    void RemoveHandle(CMediaHandle* pHandle);
    CMediaHandle* FindHandle(void* hHandle);

private:
    CMediaManager();
    void UpdateSockAddr();  // under m_svrLock

    // guarded by m_svrLock
    netcommon::CNetLock m_svrLock;
    char m_szSession[41] = {};
    char m_szDirSvr[80] = {};
    unsigned short m_nDirSvrPort = 0;
    sockaddr_in m_dirSvrAddr{};

    int m_nInitValue = 0;
    WORKVAT_HANDLE m_hPool = nullptr;  // written by Initialize/UnInitialize only

    // guarded by m_connLock
    netcommon::CNetLock m_connLock;
    std::set<CNetConn*> m_conns;
    std::atomic<DWORD> m_nLastSweepTick;

    // guarded by m_handleLock
    netcommon::CNetLock m_handleLock;
    std::unordered_set<void*> m_handles;
};

}  // namespace streamora
