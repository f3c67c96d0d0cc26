#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "netcommon/FrameBuffer.h"
#include "netcommon/NetLock.h"
#include "netcommon/ThreadWrapper.h"
#include "streamora/streamora.h"

namespace streamora {

constexpr size_t kRecvRequestSize = 364;      // the request record sent in both requests
constexpr size_t kDataAddrRequestSize = 408;  // body of the address request (3/1)
constexpr size_t kDataAddrReplySize = 204;    // body of the address reply (3/2); its server record starts at 4

// Worker messages (TransMsgCallback).
constexpr int kTransMsgFailed = 1;
constexpr int kTransMsgComplete = 3;
constexpr int kTransMsgProgress = 4;
// Transport codes.
constexpr int kTransErrRequest = 101;
constexpr int kTransErrWrite = 102;
constexpr int kTransErrBusy = 107;
constexpr int kTransErrLost = 110;
constexpr int kTransErrReconnect = 26;  // error-frame code that asks for a new connection

// The receiving transport worker of the search by date and the file download: asks the server (UDP 3/1) which
// media server serves the request, connects (3/5, reply 3/6), then receives stream frames until the end frame
// (14) or an error frame (15), with heartbeats and one more connection after a busy server, a lost connection
// or error 26. Data that cannot be held (the frame buffer refuses it) fails the transfer.
//
// Threads: the setters, Start and Stop run on the caller's thread; the hooks and the message callback on the
// worker thread. The message callback pair is guarded by m_msgLock, held while the callback runs; after Stop
// returns no callback runs. The socket belongs to the worker thread alone.
class CIDataRecv {
public:
    CIDataRecv();
    virtual ~CIDataRecv();

    void SetMsgCallback(void* pUser, TransMsgCallback pfnCallback);
    // 1 when no message is pending; else both written, pending cleared, 0.
    int GetLastMessage(int* pMsg, int* pParam);
    // 1 started; 0 while a thread is held (also an ended one, until Stop).
    int StartWorker();
    // 1 after stopping a held thread; 0 when there was none.
    int StopWorker();
    bool IsWorkerRunning() const { return m_thread.IsRunning(); }
    int FlowRate();

    uint8_t* Request() { return m_request; }

protected:
    // Where the address request goes and the session the requests carry.
    virtual std::string ServerAddress() = 0;
    virtual unsigned short ServerPort() = 0;
    virtual std::string SessionText() = 0;
    // Called before every connection attempt (worker thread).
    virtual void OnReconnect() {}
    // One data frame: the payload, the bytes behind its two head words and their length (worker thread).
    virtual void OnData(const uint8_t* pPayload, const uint8_t* pData, int nLength) = 0;

    void Report(int nMsg, int nParam);
    // Ends the transfer from a hook: the worker sends the stop frame and ends without a further message.
    void EndTransfer() { m_bEnd = true; }
    const netcommon::CThreadWrapper& Thread() const { return m_thread; }
    netcommon::CThreadWrapper* WorkerThread() { return &m_thread; }

private:
    static DWORD Routine(void* pSelf);
    void RecvProcess();
    int RequireServer();
    int ConnectServer(bool* pRetry);
    int RecvFromSvr();
    bool HandleFrames(int* pResult);
    void CloseSocket();

    netcommon::CThreadWrapper m_thread;
    netcommon::CFrameBuffer m_frames;              // worker thread only
    int m_nSocket = -1;                            // worker thread only
    bool m_bEnd = false;                           // worker thread only; cleared by StartWorker
    uint8_t m_request[kRecvRequestSize] = {};      // set before StartWorker, then by the worker's hooks
    uint8_t m_addrReply[kDataAddrReplySize] = {};  // worker thread only

    netcommon::CNetLock m_msgLock;  // guards the message callback pair
    TransMsgCallback m_pfnMsg = nullptr;
    void* m_pMsgUser = nullptr;
    std::atomic<int> m_nLastMsg{0};
    std::atomic<int> m_nLastParam{0};
    std::atomic<bool> m_bMsgPending{false};

    netcommon::CNetLock m_counterLock;  // guards the flow counters
    uint64_t m_nRecvBytes = 0;
    DWORD m_nRateTick = 0;
    int m_nFlowRate = 0;
};

}  // namespace streamora
