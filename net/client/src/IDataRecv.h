#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "LinkaraHandle.h"
#include "linkara/linkara.h"
#include "netcommon/FrameBuffer.h"
#include "netcommon/NetLock.h"
#include "netcommon/ThreadWrapper.h"

namespace linkara {

// Sizes of the data-server exchanges shared by the receiving and the sending transport workers.
constexpr size_t kRecvRequestSize = 364;      // request data of a receiving transfer
constexpr size_t kDataAddrRequestSize = 408;  // body of the address request (3/1)
constexpr size_t kDataAddrReplySize = 204;    // body of the address reply (3/2); its server record starts at 4
constexpr size_t kDataAddrRecordOffset = 4;
constexpr int kRecvReadBytes = 5840;          // one read of a receiving data connection
constexpr int kDataSendBufferBytes = 102400;  // socket buffers of a data connection
constexpr int kDataRecvBufferBytes = 4096000;

// Messages of the transport workers (TransMsgCallback): 1 failed with a code, 2 confirmed, 3 end or progress.
constexpr int kTransMsgFailed = 1;
constexpr int kTransMsgConfirmed = 2;
constexpr int kTransMsgProgress = 3;

// Transport error codes.
constexpr int kTransErrRequest = 101;   // address request or connection failed
constexpr int kTransErrRecvBusy = 107;  // the receiving data server is busy
constexpr int kTransErrSendBusy = 108;  // the sending data server is busy
constexpr int kTransErrLost = 110;      // connection lost, or silent for the data silence interval
constexpr int kTransErrReconnect = 26;  // error-frame code that asks for a new connection

// The receiving transport worker: asks the user server (UDP 3/1) which data server serves the request,
// connects (3/5, reply 3/6), then receives stream frames until the end frame (14) or an error frame (15),
// with heartbeats every 4 s and one more connection after a busy server, a lost connection or error 26.
// Data that reaches the worker but cannot be held (the frame buffer refuses it) fails the transfer: an end
// frame after lost data is never reported as success.
//
// Threads: the setters, Start and Stop run on the caller's thread; everything else, the callbacks included,
// on the handle's worker thread. Each callback pair is guarded by its own lock, which is held while the
// callback runs. Stop signals the worker and joins it: after Stop returns no callback runs. The socket belongs
// to the worker alone (Stop interrupts its waits through the stop event, never by closing it).
class CIDataRecv : public CLinkaraHandle {
public:
    CIDataRecv();
    ~CIDataRecv() override;

    // Stores the request kind and the device id (31 characters at most) in the request data.
    void SetRequest(const char* devIdno, int32_t kind);
    void SetMsgCallback(void* user, TransMsgCallback callback);
    void SetDataCallback(void* user, TransDataCallback callback);
    // 1 started; 0 while the handle holds a thread (also an ended one, until Stop).
    int Start();
    // 1 after stopping a held thread; 0 when there was none.
    int Stop();

    const uint8_t* RequestData() const { return m_request; }

protected:
    void Shutdown() override { Stop(); }
    netcommon::CThreadWrapper* Worker() override { return &m_thread; }
    // Where the address request goes and the session the requests carry (the login's user server).
    virtual std::string ServerAddress() const;
    virtual unsigned short ServerPort() const;
    virtual std::string SessionText() const;
    // Called before every connection attempt.
    virtual void OnReconnect() {}
    // A data frame: words points at the payload's two 32-bit words, data at the bytes behind them.
    virtual void OnData(const uint8_t* words, const uint8_t* data, int length);

    void Report(int message, int parameter);
    void DeliverData(const uint8_t* data, int length, int word);

private:
    static DWORD Routine(void* self);
    void RecvProcess();
    // 0 with the reply stored; -1 when stopped; else the error.
    int RequireServer();
    // 0 connected (m_socket set); else the code, with *retry telling whether another attempt may follow.
    int ConnectServer(bool* retry);
    int RecvFromSvr();
    // Handles the frames held; true when the receive loop must end with *result.
    bool HandleFrames(int* result);
    void CloseSocket();

    netcommon::CThreadWrapper m_thread;
    netcommon::CFrameBuffer m_frames;              // worker thread only
    int m_socket = -1;                             // worker thread only
    bool m_end = false;                            // worker thread only; cleared by Start
    uint8_t m_request[kRecvRequestSize] = {};      // set before Start
    uint8_t m_addrReply[kDataAddrReplySize] = {};  // worker thread only

    netcommon::CNetLock m_msgLock;  // guards the message callback pair
    TransMsgCallback m_msgCallback = nullptr;
    void* m_msgUser = nullptr;
    netcommon::CNetLock m_dataLock;  // guards the data callback pair
    TransDataCallback m_dataCallback = nullptr;
    void* m_dataUser = nullptr;
};

}  // namespace linkara
