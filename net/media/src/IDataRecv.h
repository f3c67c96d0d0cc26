#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "netcommon/DataRecvWorker.h"
#include "netcommon/DataServer.h"
#include "netcommon/NetLock.h"
#include "streamora/streamora.h"

namespace streamora {

using netcommon::kDataAddrReplySize;
using netcommon::kDataAddrRequestSize;
using netcommon::kTransErrLost;
using netcommon::kTransErrReconnect;
using netcommon::kTransErrRequest;
using netcommon::kTransMsgFailed;

constexpr size_t kRecvRequestSize = netcommon::CDataRecvWorker::kRequestSize;

// Worker messages (TransMsgCallback): 1 failed, 3 complete, 4 progress.
constexpr int kTransMsgComplete = netcommon::kTransMsgEnd;
constexpr int kTransMsgProgress = 4;
// Transport codes of this library besides the shared ones.
constexpr int kTransErrWrite = 102;
constexpr int kTransErrBusy = netcommon::kTransErrRecvBusy;

// The receiving transport worker (netcommon::CDataRecvWorker) of the search by date and the file download: its
// address requests are numbered, its last message is kept for polling (GetLastMessage) and it counts the flow
// rate.
//
// Threads: the setters, StartWorker and StopWorker run on the caller's thread; the hooks and the message
// callback on the worker thread. The message callback pair is guarded by m_msgLock, held while the callback
// runs; after StopWorker returns no callback runs.
class CIDataRecv : protected netcommon::CDataRecvWorker {
public:
    CIDataRecv();
    ~CIDataRecv() override;

    void SetMsgCallback(void* pUser, TransMsgCallback pfnCallback);
    // 1 when no message is pending; else both written, pending cleared, 0.
    int GetLastMessage(int* pMsg, int* pParam);
    // 1 started; 0 while a thread is held (also an ended one, until StopWorker).
    int StartWorker();
    using CDataRecvWorker::IsWorkerRunning;
    using CDataRecvWorker::StopWorker;
    int FlowRate();

protected:
    void OnMessage(int nMsg, int nParam) override;
    void OnReceived(size_t nBytes) override;
    netcommon::CThreadWrapper* WorkerThread() { return &Thread(); }

private:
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
