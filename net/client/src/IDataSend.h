#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "IDataRecv.h"
#include "LinkaraHandle.h"
#include "linkara/linkara.h"
#include "netcommon/FrameBuffer.h"
#include "netcommon/NetLock.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/ThreadWrapper.h"

namespace linkara {

constexpr size_t kTransferRecordSize = 404;  // request data of a sending transfer
// Data bytes of one data frame: as many as its 16-bit length field allows behind the head.
constexpr uint32_t kSendChunkBytes = 65535 - netcommon::kDataFrameHeadSize;
constexpr int kSendReadBytes = 1460;  // one read on a sending data connection

// What ReadChunk found.
enum class ChunkResult { kNone = 0, kData, kEnd, kError };

// The sending transport worker: asks the user server (UDP 3/1) which data server takes the transfer, connects
// (3/7, reply 3/8 with the offset the server already holds), positions its source there (Seek) and sends the
// rest in data frames read from ReadChunk, then the end frame (14), then waits with heartbeats for the server's
// frames (OnFrame: progress 20 and result 19 in this base). A lost connection is made again and the transfer
// resumes at the server's new offset while the library's retry count allows.
//
// A source that fails to read (ChunkResult::kError) ends the transfer with message (1, 101) and no end frame,
// so the server never takes a partial file for a whole one. Progress is computed in 64 bits; a progress frame
// with a total of 0 reports nothing; a percentage never exceeds 100.
//
// Threads: the setter, Start and Stop run on the caller's thread; Seek, ReadChunk, OnFrame and the message
// callback on the worker thread. The callback pair is guarded by its lock, held while the callback runs. Stop
// signals the worker and joins it: after Stop returns no callback runs. The socket belongs to the worker alone.
class CIDataSend : public CLinkaraHandle {
public:
    CIDataSend();
    ~CIDataSend() override;

    void SetMsgCallback(void* user, TransMsgCallback callback);
    // 1 started; 0 while the handle holds a thread (also an ended one, until Stop).
    int Start();
    // 1 after stopping a held thread; 0 when there was none.
    int Stop();
    bool HasThread() const { return m_thread.HasThread(); }

    const uint8_t* TransferRecord() const { return m_record; }
    // The first 32-bit word of the last address reply: the number of the data server used.
    int32_t ServerNumber() const;

protected:
    void Shutdown() override { Stop(); }
    netcommon::CThreadWrapper* Worker() override { return &m_thread; }
    // The transfer's first step on the worker thread, before the record is sent: false fails the transfer
    // (1, 101). A long step looks at StopRequested.
    virtual bool PrepareTransfer() { return true; }
    bool StopRequested() const { return m_thread.IsStopSet(); }
    virtual std::string ServerAddress() const;
    virtual unsigned short ServerPort() const;
    virtual std::string SessionText() const;
    // Positions the source at the byte offset the server asked for.
    virtual void Seek(uint32_t offset) = 0;
    // Fills at most *length bytes and the two head words (offsets 12 and 8 of the data frame).
    virtual ChunkResult ReadChunk(uint8_t* buffer, uint32_t* length, uint32_t* word12, uint32_t* word8) = 0;
    // One complete frame from the server: type and payload. The base handles progress (20) and result (19).
    virtual void OnFrame(int type, const uint8_t* payload, int length);

    void Report(int message, int parameter);
    // Ends the work loop and the thread without further messages.
    void SetStopFlag() { m_stopFlag = true; }

    uint8_t m_record[kTransferRecordSize] = {};  // filled before Start; the request data of the transfer

private:
    static DWORD Routine(void* self);
    void SendProcess();
    int RequireSvrAddr();
    int Connect2Svr(bool* retry, uint32_t* offset);
    int WorkProcess();
    void CloseSocket();

    netcommon::CThreadWrapper m_thread;
    netcommon::CFrameBuffer m_frames;              // worker thread only
    int m_socket = -1;                             // worker thread only
    bool m_stopFlag = false;                       // worker thread only; cleared by Start
    uint8_t m_addrReply[kDataAddrReplySize] = {};  // worker thread only
    std::atomic<int32_t> m_serverNumber{0};        // the first word of the last address reply
    uint8_t m_sendBuffer[netcommon::kDataFrameHeadSize + kSendChunkBytes] = {};  // worker thread only
    uint32_t m_sendLength = 0;
    uint32_t m_sendDone = 0;

    netcommon::CNetLock m_msgLock;  // guards the message callback pair
    TransMsgCallback m_msgCallback = nullptr;
    void* m_msgUser = nullptr;
};

}  // namespace linkara
