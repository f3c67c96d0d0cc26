#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "netcommon/DataServer.h"
#include "netcommon/FrameBuffer.h"
#include "netcommon/ThreadWrapper.h"

namespace netcommon {

// The receiving transport worker of both network libraries (downloads of configuration, files and search
// results): asks the user server (UDP 3/1, body: kind 2 and the request record) which data server serves the
// request, connects (3/5 with the record, reply 3/6), then receives stream frames until the end frame (14) or
// an error frame (15), with heartbeats every data-receive-heartbeat interval and one more connection after a
// busy server (107), a lost connection (110) or error 26. Reports (kTransMsgFailed, code) once on failure and
// (kTransMsgEnd, 0) at the end; after the end or a final error frame it sends the close frame (8). Data that
// reaches the worker but cannot be held (the frame buffer refuses it) fails the transfer: an end frame after
// lost data is never reported as success.
//
// Threads: StartWorker and StopWorker run on the owner's thread; the hooks run on the worker thread. After
// StopWorker returns no hook runs; a derived class stops the worker in its own destructor, before the members
// its hooks use go. The socket belongs to the worker alone (a Stop interrupts its waits through the stop event).
class CDataRecvWorker {
public:
    static constexpr size_t kRequestSize = 364;  // the request record sent in both requests
    static constexpr int kTries = 2;
    static constexpr int kReadBytes = 5840;  // one read of the data connection

    struct Options {
        bool numberAddrRequests = false;  // the address requests carry sequence 1, 2 (else 0)
        bool trace = false;               // DebugTrace lines of the worker's steps
    };

    explicit CDataRecvWorker(Options options);
    virtual ~CDataRecvWorker();
    CDataRecvWorker(const CDataRecvWorker&) = delete;
    CDataRecvWorker& operator=(const CDataRecvWorker&) = delete;

    // 1 started; 0 while a thread is held (also an ended one, until StopWorker).
    int StartWorker();
    // 1 after stopping a held thread; 0 when there was none.
    int StopWorker();
    bool IsWorkerRunning() const { return m_thread.IsRunning(); }
    bool HasWorker() const { return m_thread.HasThread(); }

    // Set before StartWorker (and by the hooks while it runs).
    uint8_t* Request() { return m_request; }
    const uint8_t* Request() const { return m_request; }

protected:
    // Where the address request goes and the session the requests carry.
    virtual std::string ServerAddress() = 0;
    virtual unsigned short ServerPort() = 0;
    virtual std::string SessionText() = 0;
    // Called before every connection attempt.
    virtual void OnReconnect() {}
    // One data frame: the payload (its two head words), the bytes behind them and their length.
    virtual void OnData(const uint8_t* payload, const uint8_t* data, int length) = 0;
    // A report of the worker (never after a Stop).
    virtual void OnMessage(int message, int parameter) = 0;
    // Bytes received on the data connection (flow counters).
    virtual void OnReceived(size_t /*bytes*/) {}

    // Passes a report to OnMessage unless the worker is stopping (nothing follows a Stop, also one from inside
    // a hook).
    void Report(int message, int parameter);
    // Ends the transfer from a hook: the worker sends the close frame and ends without a further message.
    void EndTransfer() { m_end = true; }
    CThreadWrapper& Thread() { return m_thread; }
    const CThreadWrapper& Thread() const { return m_thread; }

private:
    static DWORD Routine(void* self);
    void RecvProcess();
    int RecvFromSvr();
    // Handles the frames held; true when the receive loop must end with *result.
    bool HandleFrames(int* result);

    const Options m_options;
    CThreadWrapper m_thread;
    CFrameBuffer m_frames;                         // worker thread only
    int m_socket = -1;                             // worker thread only
    bool m_end = false;                            // worker thread only; cleared by StartWorker
    uint8_t m_request[kRequestSize] = {};          // set before StartWorker
    uint8_t m_addrReply[kDataAddrReplySize] = {};  // worker thread only
};

}  // namespace netcommon
