#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NetConn.h"
#include "MediaWire.h"
#include "netcommon/FrameBuffer.h"

namespace streamora {

// The TCP connection of a channel to its media server: a non-blocking connect polled from the channel's Run
// over the address list of the address reply, the connect request and reply, then stream frames until it is
// stopped or fails.
//
// Locks: m_stateLock (leaf) guards the socket, the flags, the ticks and the address list; m_counterLock (leaf)
// the flow counters. The reassembly buffer and the pending reply bytes are used only by the pool's receive
// callbacks, which never overlap, and by the connect step before the endpoint exists.
class CMediaConn : public CNetConn {
public:
    CMediaConn();
    ~CMediaConn() override;

    // The receive buffer; false when memory runs out.
    bool AllocBuffer(int nBytes);
    // Copies the 204-byte media address record, rebuilds the address list (the user server's own address, when
    // listed, first) and starts again at its first entry.
    void SetAddrRecord(const uint8_t* pRecord, const std::string& userSvrAddr);
    // One step of connecting, run from the channel's Run while not connected.
    void ConnectStep();
    // For fuzzing and tests: goes on as if a socket had just connected (waits for the reply, sends the request,
    // which goes nowhere without an endpoint); received bytes are then handed to ProcRecvData directly.
    void ConnectWithoutSocket();
    // Failure handling: closes a pending connect, clears connecting, waiting and connected, ticks now.
    void ResetState();
    // Sends the stop frame when connected, then closes the pending socket and the pool endpoint.
    void Disconnect();
    bool IsConnected();
    // Connected, and the channel's OnConnected for this connection has returned: its ticks may run. Before
    // that a tick would race the channel's own start of the session (a device list sent twice).
    bool IsReady();
    bool IsWaitingReply();
    std::string CurrentAddress();
    // The media server's port from the address record.
    uint16_t CurrentPort() {
        netcommon::CNetAutoLock lock(&m_stateLock);
        return m_nPort;
    }
    std::vector<std::string> AddressList();

    void UpdateFlowRate();
    int FlowRate();
    // Sends frame 6 when connected and nothing was sent for a heartbeat interval; 0 when sent.
    int Heartbeat();

    // Sends one stream frame (head and payload); 0 when the pool took it.
    int SendFrame(int nType, const uint8_t* pPayload, uint16_t nPayloadLength);
    // Sends raw bytes on the connection (a subclass's own protocol); 0 when the pool took them.
    int SendBytes(const uint8_t* pData, size_t nLength);

    virtual int SendStop();
    // The socket is connected and handed to the pool: sends the connect request.
    virtual void OnConnSuc();

    void ProcRecvData(const uint8_t* pData, int nLength, int nExtra, const sockaddr_in* pPeer) override;
    void OnDisconnected() override;

protected:
    // Frames of a connected connection: status frames become messages, the rest go to the channel.
    void ProcessFrames(const uint8_t* pData, int nLength);
    uint16_t NextSequence() { return ++m_nSequence; }
    // Adds bytes to the flow counter (a subclass with a receive path of its own).
    void CountReceived(size_t nBytes) {
        netcommon::CNetAutoLock lock(&m_counterLock);
        m_nRecvBytes += nBytes;
    }
    // The connection's own handshake succeeded (the connect reply here; a subclass's own protocol there): the
    // connection counts as connected and the channel's OnConnected runs. False when it was no longer waiting
    // (stopped or reset meanwhile).
    bool MarkConnected();
    // Closes the endpoint and the pending socket, then reports the code and runs the channel's failure
    // handling under the owner lock.
    void Fail(int nCode);

private:
    enum class Step { None, Connected, NextAddress, Fail };
    Step StartConnect();  // under m_stateLock
    Step NextAddress();   // under m_stateLock
    void CloseSocket();   // under m_stateLock
    void OnSocketConnected();
    void ResetCounters();

    // guarded by m_stateLock
    netcommon::CNetLock m_stateLock;
    int m_nSocket = -1;
    DWORD m_nConnectStartTick = 0;
    DWORD m_nStateTick = 0;
    bool m_bConnecting = false;
    bool m_bWaitingReply = false;
    bool m_bConnected = false;
    bool m_bChannelTold = false;  // of the connection m_nConnection counts
    uint32_t m_nConnection = 0;
    uint8_t m_record[kMediaAddrRecordSize] = {};
    std::vector<std::string> m_addrList;
    size_t m_nAddrIndex = 0;
    std::string m_currentAddr;
    uint16_t m_nPort = 0;

    // receive side only
    netcommon::CFrameBuffer m_frameBuffer;
    std::vector<uint8_t> m_replyBytes;

    // guarded by m_counterLock
    netcommon::CNetLock m_counterLock;
    uint64_t m_nRecvBytes = 0;
    DWORD m_nRateTick;
    int m_nFlowRate = 0;

    std::atomic<uint16_t> m_nSequence{0};
};

}  // namespace streamora
