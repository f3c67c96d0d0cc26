/*
 * Runs a listen-in channel around one audio player. Starting opens the player before the channel,
 * so the first head or frame finds it ready; stopping goes the other way, channel first and player
 * last. Received heads and frames are fed to the player as they come. Callers and channel
 * callbacks both reach it, so each use holds m_playerLock.
 */
#include "IORealAudio.h"

#include "MediaWire.h"
#include "netcommon/NetUtil.h"
#include "netcommon/StreamFrame.h"

namespace streamora {

using netcommon::CNetAutoLock;

using netcommon::kFrameAudio;
using netcommon::kFrameAudioHead;

CIORealAudio::CIORealAudio() {
    m_nKind = kKindLive;
    m_nRequestType = 2;
    m_nConnectSubType = kSubConnectLive;
}

// Stops and waits here, while m_player and its lock still exist for a callback that is running.
CIORealAudio::~CIORealAudio() {
    StopRealAudio();
    WaitStopped();
}

int CIORealAudio::StartRealAudio() {
    if (IsStarted()) return 1;
    {
        CNetAutoLock lock(&m_playerLock);
        m_player.OpenPlayer();
    }
    const int nResult = Start(kRecvBufferBytes);
    // Only a started channel is ever stopped: the player of a failed start goes at once.
    if (nResult != 0) ClosePlayer();
    return nResult;
}

int CIORealAudio::StopRealAudio() {
    if (!IsStarted()) return 1;
    Stop();
    ClosePlayer();
    return 0;
}

void CIORealAudio::ClosePlayer() {
    CNetAutoLock lock(&m_playerLock);
    m_player.Close();
}

int CIORealAudio::PlaySound(int nOn) {
    CNetAutoLock lock(&m_playerLock);
    return m_player.PlaySound(nOn);
}

int CIORealAudio::SetVolume(int nVolume) {
    CNetAutoLock lock(&m_playerLock);
    return m_player.SetVolume(nVolume);
}

void CIORealAudio::OnConnected() {
    CNetAutoLock lock(&m_playerLock);
    m_player.ResetPlayer();
}

void CIORealAudio::OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) {
    const int nType = netcommon::CStreamFrame::TypeOf(pFrame[5]);
    if (nType == kFrameAudio) {
        // Checked before counting: 15 bytes leave m_nAudioFrames as it was, while 16 are counted
        // and handed on with no audio behind the head.
        if (nPayloadLength < CAudioPort::kAudioFrameHead) return;  // no room for the stamps
        ++m_nAudioFrames;
        CNetAutoLock lock(&m_playerLock);
        m_player.InputFrame(pPayload, nPayloadLength);
    } else if (nType == kFrameHeartbeat) {
        Heartbeat();
    } else if (nType == kFrameAudioHead) {
        ++m_nAudioHeads;
        CNetAutoLock lock(&m_playerLock);
        m_player.InputHead(pPayload, nPayloadLength);
    } else {
        netcommon::DebugTrace("OnRecvPack, unkown %d", nPayloadLength);
    }
}

void CIORealAudio::OnTick() {
    Heartbeat();
}

}  // namespace streamora
