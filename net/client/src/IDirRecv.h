#pragma once

#include <cstdint>
#include <vector>

#include "LinkaraHandle.h"
#include "linkara/linkara.h"
#include "netcommon/FrameBuffer.h"
#include "netcommon/NetLock.h"
#include "netcommon/ThreadWrapper.h"

namespace linkara {

// The query worker, base of every query handle: its thread connects to the login's user server, sends one
// request (main type 4, the query's sub type; the reply header must carry sub + 1), and then reads data frames
// until the end frame (type 14), a failure or Stop. Failures before a reply header arrived are tried once more.
// Reports through the message callback: (1, 101) no connection or no reply header, (1, result byte) refused,
// (1, 110) connection lost or silent for the data-silence interval, (3, 0) end of data. A heartbeat frame goes
// out every query-heartbeat interval while the answer streams in.
//
// Records are handed to OnData as copies zero-filled to at least kRecordPadBytes, so a reader of a row that
// arrived short reads zeros instead of bytes past the frame.
//
// m_msgLock guards the message callback pair; the subclasses' data and count pairs are set before Start and
// read by the thread without a lock. Stop ends every wait through the stop event and returns after the thread
// has ended; no message follows a Stop.
class CIDirRecv : public CLinkaraHandle {
public:
    static constexpr size_t kRecordPadBytes = 2048;

    CIDirRecv();
    ~CIDirRecv() override;

    void SetMsgCallback(void* user, QueryMsgCallback callback);
    // 1 started; 0 when the handle holds a thread (also a finished one).
    int StartWorker();
    // 1 after stopping the thread; 0 when there was none.
    int StopWorker();
    bool HasThread() const { return m_thread.HasThread(); }
    // Hands received stream bytes to the frame handling as the worker does (for fuzzing and tests); false when
    // they do not fit the frame buffer.
    bool FeedBytes(const uint8_t* bytes, int n);

protected:
    void Shutdown() override { StopWorker(); }
    netcommon::CThreadWrapper* Worker() override { return &m_thread; }
    // The request: sub type and body (the reply's sub type is sub + 1).
    virtual void BuildRequest(uint16_t* subType, std::vector<uint8_t>* body) = 0;
    // One data frame: the two head words (frame offsets 8 and 12), the record (zero-padded copy) and the
    // frame's length field.
    virtual void OnData(uint32_t word8, uint32_t word12, const uint8_t* record, size_t recordLength,
                        uint16_t frameLength) = 0;

    void Report(int msg, int param);

private:
    static DWORD ThreadRoutine(void* self);
    void RecvProcess();
    // One request try: true when the server accepted; error and retry as the contract says.
    bool SendRequest(int* error, bool* retry);
    void HandleFrames();

    netcommon::CThreadWrapper m_thread;
    int m_socket = -1;  // the thread's own
    bool m_end = false;
    netcommon::CFrameBuffer m_frames;
    std::vector<uint8_t> m_record;  // thread only: the padded copy of the current record

    netcommon::CNetLock m_msgLock;  // guards the message callback pair
    QueryMsgCallback m_msgCallback = nullptr;
    void* m_msgUser = nullptr;
};

}  // namespace linkara
