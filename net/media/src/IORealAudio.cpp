#include "IORealAudio.h"

#include "MediaWire.h"
#include "netcommon/NetUtil.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#ifdef STREAMORA_WITH_FRAMIX
#include "framix/framix.h"
#endif

namespace streamora {

using netcommon::CNetAutoLock;

namespace {
constexpr int kFrameAudio = 4;
constexpr int kFrameAudioHead = 12;
constexpr int kAudioHead = 16;
}  // namespace

CIORealAudio::CIORealAudio() {
    m_nKind = kKindLive;
    m_nRequestType = 2;
    m_nConnectSubType = kSubConnectLive;
}

CIORealAudio::~CIORealAudio() {
    StopRealAudio();
    WaitStopped();
}

int CIORealAudio::StartRealAudio() {
    if (IsStarted()) return 1;
    {
        CNetAutoLock lock(&m_playerLock);
#ifdef STREAMORA_WITH_FRAMIX
        if (m_hPlayer == nullptr) FRAMIX_OpenAudioPlayer(nullptr, &m_hPlayer);
#endif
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
#ifdef STREAMORA_WITH_FRAMIX
    if (m_hPlayer != nullptr) FRAMIX_CloseAudioPlayer(m_hPlayer);
#endif
    m_hPlayer = nullptr;
}

int CIORealAudio::PlaySound(int nOn) {
    CNetAutoLock lock(&m_playerLock);
#ifdef STREAMORA_WITH_FRAMIX
    return FRAMIX_PlayAudioSound(m_hPlayer, nOn);
#else
    (void)nOn;
    return 1;
#endif
}

int CIORealAudio::SetVolume(int nVolume) {
    CNetAutoLock lock(&m_playerLock);
#ifdef STREAMORA_WITH_FRAMIX
    return FRAMIX_SetAudioVolume(m_hPlayer, nVolume);
#else
    (void)nVolume;
    return 1;
#endif
}

void CIORealAudio::OnConnected() {
    CNetAutoLock lock(&m_playerLock);
#ifdef STREAMORA_WITH_FRAMIX
    if (m_hPlayer != nullptr) FRAMIX_ResetAudioPlayer(m_hPlayer);
#endif
}

void CIORealAudio::OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) {
    const int nType = netcommon::CStreamFrame::TypeOf(pFrame[5]);
    if (nType == kFrameAudio) {
        if (nPayloadLength < kAudioHead) return;  // no room for the stamps
        ++m_nAudioFrames;
        CNetAutoLock lock(&m_playerLock);
#ifdef STREAMORA_WITH_FRAMIX
        if (m_hPlayer != nullptr) {
            FRAMIX_InputAudioData(m_hPlayer, pPayload + kAudioHead, nPayloadLength - kAudioHead,
                                  static_cast<int>(netcommon::ReadU32(pPayload + 8)),
                                  static_cast<int>(netcommon::ReadU32(pPayload + 12)));
        }
#endif
    } else if (nType == kFrameHeartbeat) {
        Heartbeat();
    } else if (nType == kFrameAudioHead) {
        ++m_nAudioHeads;
        CNetAutoLock lock(&m_playerLock);
#ifdef STREAMORA_WITH_FRAMIX
        if (m_hPlayer != nullptr) FRAMIX_InputAudioHead(m_hPlayer, pPayload, nPayloadLength);
#endif
    } else {
        netcommon::DebugTrace("OnRecvPack, unkown %d", nPayloadLength);
    }
}

void CIORealAudio::OnTick() {
    Heartbeat();
}

}  // namespace streamora
