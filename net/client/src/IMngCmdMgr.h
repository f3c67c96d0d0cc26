#pragma once

#include <mutex>

#include "netcommon/ThreadWrapper.h"

namespace linkara {

// The library's sender of main-control commands. This is its frame: the worker thread and the UDP socket on
// which commands go out and answers come back, started by LINKARA_MCStartWork and stopped by
// LINKARA_MCStopWork; the command table, retransmission and result delivery build on it.
//
// StartWork and StopWork are called from any thread of the caller; they are serialised by m_lifeLock.
class CIMngCmdMgr {
public:
    static CIMngCmdMgr* GetInstance();  // created on first use, destroyed when the library unloads

    // 0 started; 1 when the thread already runs or cannot be started. A socket that cannot be made is
    // tolerated (no answers are received then).
    int StartWork();
    // Stops the thread (the stop event ends its waits), then closes the socket. 0.
    int StopWork();
    int Socket() const { return m_socket; }

    virtual ~CIMngCmdMgr();

private:
    CIMngCmdMgr() = default;
    static int ThreadRoutine(void* self);
    void WorkProcess();

    std::mutex m_lifeLock;
    netcommon::CThreadWrapper m_thread;
    int m_socket = -1;
};

}  // namespace linkara
