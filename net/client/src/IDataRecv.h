#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "LinkaraHandle.h"
#include "linkara/linkara.h"
#include "netcommon/DataRecvWorker.h"
#include "netcommon/DataServer.h"
#include "netcommon/NetLock.h"

namespace linkara {

using netcommon::kDataAddrReplySize;
using netcommon::kDataAddrRequestSize;
using netcommon::kTransErrLost;
using netcommon::kTransErrReconnect;
using netcommon::kTransErrRecvBusy;
using netcommon::kTransErrRequest;
using netcommon::kTransErrSendBusy;
using netcommon::kTransMsgFailed;

constexpr size_t kRecvRequestSize = netcommon::CDataRecvWorker::kRequestSize;

// Messages of the transport workers (TransMsgCallback): 1 failed with a code, 2 confirmed, 3 end or progress.
constexpr int kTransMsgConfirmed = 2;
constexpr int kTransMsgProgress = netcommon::kTransMsgEnd;

// The receiving transport worker of the library (netcommon::CDataRecvWorker) behind a handle: the request is
// addressed to the login's user server with the login's session, its reports go to the message callback and
// the data of its subclasses to the data callback.
//
// Threads: the setters, Start and Stop run on the caller's thread; everything else, the callbacks included,
// on the handle's worker thread. Each callback pair is guarded by its own lock, which is held while the
// callback runs. Stop signals the worker and joins it: after Stop returns no callback runs.
class CIDataRecv : public CLinkaraHandle, protected netcommon::CDataRecvWorker {
public:
    CIDataRecv();
    ~CIDataRecv() override;

    // Stores the request kind and the device id (31 characters at most) in the request data.
    void SetRequest(const char* devIdno, int32_t kind);
    void SetMsgCallback(void* user, TransMsgCallback callback);
    void SetDataCallback(void* user, TransDataCallback callback);
    // 1 started; 0 while the handle holds a thread (also an ended one, until Stop).
    int Start() { return StartWorker(); }
    // 1 after stopping a held thread; 0 when there was none.
    int Stop() { return StopWorker(); }

    const uint8_t* RequestData() const { return Request(); }

protected:
    void Shutdown() override { Stop(); }
    netcommon::CThreadWrapper* Worker() override { return &Thread(); }
    std::string ServerAddress() override;
    unsigned short ServerPort() override;
    std::string SessionText() override;
    void OnData(const uint8_t* words, const uint8_t* data, int length) override;
    void OnMessage(int message, int parameter) override;

    void DeliverData(const uint8_t* data, int length, int word);

private:
    netcommon::CNetLock m_msgLock;  // guards the message callback pair
    TransMsgCallback m_msgCallback = nullptr;
    void* m_msgUser = nullptr;
    netcommon::CNetLock m_dataLock;  // guards the data callback pair
    TransDataCallback m_dataCallback = nullptr;
    void* m_dataUser = nullptr;
};

}  // namespace linkara
