#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "netcommon/DataServer.h"
#include "netcommon/FrameBuffer.h"
#include "netcommon/NetLock.h"
#include "netcommon/ThreadWrapper.h"
#include "streamora/streamora.h"

namespace streamora {

// The request worker of the server search: optionally asks the server where to go (UDP 3/18, reply 3/19),
// runs the subclass's request step (at most two tries when the step advises a retry), then reads stream frames
// until the end frame (14): (3, 0) at the end, (1, code) on failure (101 no connection or reply, 110 lost or
// silent, or the step's code). A heartbeat frame goes out every query-heartbeat interval.
//
// Threads and locks as CIDataRecv: the hooks and the message callback run on the worker thread, the callback
// under m_msgLock; after StopWorker returns no callback runs.
class CIDirRecv {
public:
    CIDirRecv();
    virtual ~CIDirRecv();

    void SetMsgCallback(void* pUser, TransMsgCallback pfnCallback);
    int GetLastMessage(int* pMsg, int* pParam);
    // 1 started; 0 while a thread is held.
    int StartWorker();
    // 1 after stopping a held thread; 0 when there was none.
    int StopWorker();
    bool IsWorkerRunning() const { return m_thread.IsRunning(); }

protected:
    virtual std::string ServerAddress() = 0;
    virtual unsigned short ServerPort() = 0;
    virtual std::string SessionText() = 0;
    // One request try on the worker thread: 0 with *pSocket connected and answered; else the code, with
    // *pRetry telling whether a second try may follow.
    virtual int RequestStep(int* pSocket, bool* pRetry) = 0;
    // One data frame: the payload, the bytes behind its two head words and their length.
    virtual void OnData(const uint8_t* pPayload, const uint8_t* pData, int nLength) = 0;

    void Report(int nMsg, int nParam);
    const netcommon::CThreadWrapper& Thread() const { return m_thread; }
    netcommon::CThreadWrapper* WorkerThread() { return &m_thread; }
    // The 204-byte address record of the 3/19 reply (valid in RequestStep when bUseAddrRequest was set).
    const uint8_t* AddrRecord() const { return m_addrReply; }
    bool m_bUseAddrRequest = false;  // set before StartWorker

private:
    static DWORD Routine(void* pSelf);
    void RecvProcess();
    int RequireServer();
    int RecvFromSvr(int nSocket);

    netcommon::CThreadWrapper m_thread;
    netcommon::CFrameBuffer m_frames;                         // worker thread only
    uint8_t m_addrReply[netcommon::kDataAddrReplySize] = {};  // worker thread only

    netcommon::CNetLock m_msgLock;  // guards the message callback pair
    TransMsgCallback m_pfnMsg = nullptr;
    void* m_pMsgUser = nullptr;
    std::atomic<int> m_nLastMsg{0};
    std::atomic<int> m_nLastParam{0};
    std::atomic<bool> m_bMsgPending{false};
};

}  // namespace streamora
