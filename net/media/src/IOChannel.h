#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "MediaHandle.h"
#include "netcommon/NetLock.h"
#include "streamora/streamora.h"
#include "workvat/workvat.h"

namespace streamora {

class CMediaConn;
class CReqSvrAddr;

// The message a status frame's status gives: 0 → 0, 6 → -13, 7 → -15, any other → -6.
int StatusMessage(uint32_t nStatus);

// Base of every live and file channel: asks where the media server is (CReqSvrAddr), connects to it
// (CMediaConn, or what CreateConnection gives), sends the connect request and then exchanges stream frames
// until it is stopped. Run is driven by the thread pool while the channel is started; the connection objects'
// pool callbacks drive the rest.
//
// Start and Stop are serialised by a busy flag rather than a lock, so that a Stop from inside a callback never
// waits for a Start or Stop of another thread (which may be waiting for that very callback). A connection
// calls into the channel only under its owner lock; Stop takes each connection's owner lock in turn (never
// both at once) to let it go, then one member lock (m_msgLock or m_dataLock; never two) may be taken inside.
// User callbacks run with the connection's owner lock and their own member lock held. Stop may be called from
// inside the channel's own callbacks; Close (deleting the channel) may not.
class CIOChannel : public CMediaHandle, public CWorkvatTask {
public:
    CIOChannel();
    // Stops the channel. A derived channel whose Run or callbacks use its own members calls Stop (or its
    // family's stop) in its own destructor, before those members go.
    ~CIOChannel() override;

    void SetOpenParams(const char* pszDevIdno, int nChannel, int nStreamType, int nExtra);
    // Only the device id of the open-time values (a broadcast names its first device).
    void SetDevIdno(const char* pszDevIdno);
    void SetRealServer(const char* pszAddr, int nPort);
    void SetMsgCallback(void* pUser, MediaMsgCallback pfnCallback);
    void SetDataCallback(void* pUser, RealDataCallback pfnCallback);
    void ReportMessage(int nCode);
    // 1 when no message is pending; else writes the code, clears the pending flag and returns 0.
    int GetLastMessage(int* pCode);
    void DeliverData(const uint8_t* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh);

    // 1 when already started, when another thread's Start or Stop is in progress, when the library's pool is
    // not running or memory runs out (nothing started then); else 0.
    int Start(int nRecvBufferBytes);
    // 1 when not started (or when another thread's Stop is in progress); else 0. The connection objects are
    // freed later by the media manager.
    int Stop();
    // What the Close exports do before deleting the handle: the family's own stop (the base Stop here).
    virtual void StopForClose();
    // Waits until a Stop in progress on another thread has ended and no callback of the last connections is
    // still inside the channel; after it the channel may be deleted. Never from the channel's own callbacks.
    void WaitStopped();
    // 0 and the rate in KB/s while started; 1 and 0 otherwise.
    int GetFlowRate(int* pRate);
    void Heartbeat();
    void Restart();

    int Run() final;

    // What the connection objects call, under their owner lock.
    virtual int BuildAddressRecord(uint8_t* pBuffer, size_t nCapacity);
    virtual int BuildConnectRecord(uint8_t* pBuffer, size_t nCapacity);
    bool ParseConnectReply(const uint8_t* pData, int nLength, int* pMessage, int* pConsumed);
    virtual void OnConnected();
    virtual void OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength);
    virtual void OnTick();
    virtual void OnDisConn();
    void OnAddrReply(const uint8_t* pRecord, uint32_t nCodec);
    void OnFailure();
    // The fixed media server, when one was set (its address resolved); false otherwise.
    bool GetFixedServer(sockaddr_in* pAddress);

    bool IsStopping() const { return m_bStopping.load(); }
    bool IsStarted() const { return m_bStarted.load(); }
    uint32_t Kind() const { return m_nKind; }
    uint32_t ConnectSubType() const { return m_nConnectSubType; }
    uint32_t TalkCodec() const { return m_nTalkCodec.load(); }
    // The open-time values; a broadcast renames its device while it runs, so they are read under their lock.
    std::string DevIdno() const;
    int ChannelNo() const;
    int StreamType() const;

protected:
    // The media connection; the live-video channel gives its RTSP session instead. nullptr when memory runs out.
    virtual CMediaConn* CreateConnection();
    // The current connections (null while stopped); use them under one of their owner locks or from Run.
    CMediaConn* MediaConn() const { return m_pMediaConn.load(); }
    CReqSvrAddr* ReqSvrAddr() const { return m_pReqAddr.load(); }
    // Writes the live request record (type, device id, channel, stream type); returns 48.
    int BuildLiveRecord(uint8_t* pBuffer, size_t nCapacity) const;

    // Set by each family's constructor.
    uint32_t m_nKind = 1;
    uint32_t m_nRequestType = 1;
    uint32_t m_nConnectSubType = 3;
    bool m_bReconnect = true;
    std::atomic<bool> m_bServerFinished{false};

private:
    int DoStart(int nRecvBufferBytes);
    int DoStop();
    void ReleaseRetired();
    // Waits until Run has taken the channel out of the pool after a Stop from a callback; false when this
    // thread is in one of the channel's callbacks and must not wait.
    bool WaitOutOfPool();

    // guarded by m_paramLock (a leaf: read under a connection's owner lock): the open-time values, written before
    // Start and, for a broadcast's device id, while it runs.
    mutable netcommon::CNetLock m_paramLock;
    std::string m_devIdno;
    int m_nChannel = 0;
    int m_nStreamType = 0;
    int m_nExtra = 0;

    // Written by Start and Stop only, which the busy flag serialises.
    std::atomic<bool> m_bBusy{false};
    std::atomic<bool> m_bStarted{false};
    // The pool the channel is registered with. A Stop from inside one of the channel's own callbacks does not
    // wait for the pool (the pool's Run may be waiting for that callback); it asks Run to take the channel out
    // of the pool itself, and Start and WaitStopped wait for that.
    std::atomic<WORKVAT_HANDLE> m_hPool{nullptr};
    std::atomic<bool> m_bInPool{false};
    std::atomic<bool> m_bSelfRemove{false};

    // guarded by m_fixedLock (a leaf: read under a connection's owner lock)
    netcommon::CNetLock m_fixedLock;
    std::string m_fixedAddr;
    unsigned short m_nFixedPort = 0;

    std::atomic<bool> m_bStopping{false};
    std::atomic<uint32_t> m_nTalkCodec{0};

    // The current connections, set by Start and cleared by Stop; read without a lock by Run and by the
    // connections' callbacks, under m_connPtrLock by callers' threads (GetFlowRate).
    std::atomic<CReqSvrAddr*> m_pReqAddr{nullptr};
    std::atomic<CMediaConn*> m_pMediaConn{nullptr};
    // guarded by m_connPtrLock (a leaf): the connections of the last Stop, with a reference each, kept until
    // WaitStopped or the next Start has waited out their callbacks.
    netcommon::CNetLock m_connPtrLock;
    CReqSvrAddr* m_pRetiredReq = nullptr;
    CMediaConn* m_pRetiredMedia = nullptr;

    // guarded by m_msgLock
    netcommon::CNetLock m_msgLock;
    MediaMsgCallback m_pfnMsg = nullptr;
    void* m_pMsgUser = nullptr;
    std::atomic<int> m_nLastMessage{0};
    std::atomic<bool> m_bMessagePending{false};

    // guarded by m_dataLock
    netcommon::CNetLock m_dataLock;
    RealDataCallback m_pfnData = nullptr;
    void* m_pDataUser = nullptr;
};

}  // namespace streamora
