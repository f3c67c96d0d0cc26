#include "IOTalkback.h"

#include <cstring>

#include "MediaConn.h"
#include "MediaWire.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"
#include "sockvat/sockvat.h"
#include "streamora/streamora.h"
#ifdef STREAMORA_WITH_FRAMIX
#include "framix/framix.h"
#endif

namespace streamora {

using netcommon::CNetAutoLock;

namespace {
constexpr int kFrameAudio = 4;
constexpr int kFrameAudioHead = 12;
constexpr size_t kAudioFrameHead = 24;  // stream-frame head and the 16-byte audio head

#ifdef STREAMORA_WITH_FRAMIX
void CaptureCallback(const void* pPcm, int nLength, void* pUser) {
    static_cast<CIOTalkback*>(pUser)->OnCapture(pPcm, nLength);
}
#endif
}  // namespace

CIOTalkback::CIOTalkback() {
    m_nKind = kKindLive;
    m_nRequestType = 3;
    m_nConnectSubType = kSubConnectLive;
}

CIOTalkback::~CIOTalkback() {
    StopTalkback();
    WaitStopped();
    CloseDevices();
}

bool CIOTalkback::OpenCapture() {
#ifdef STREAMORA_WITH_FRAMIX
    CNetAutoLock lock(&m_encLock);
    if (m_hCapture == nullptr) FRAMIX_OpenAudioCapture(STREAMORA_GetDecHandle(0), &m_hCapture, this, &CaptureCallback);
    return m_hCapture != nullptr;
#else
    return false;
#endif
}

void CIOTalkback::OpenEncoder(uint32_t nCodec) {
#ifdef STREAMORA_WITH_FRAMIX
    if (m_hEncoder != nullptr) FRAMIX_CloseAudioEncoder(m_hEncoder);
    m_hEncoder = nullptr;
    m_nHeadLength = 0;
    if (FRAMIX_OpenAudioEncoder(STREAMORA_GetDecHandle(0), &m_hEncoder, static_cast<int>(nCodec)) != 0) return;
    int nHead = static_cast<int>(sizeof m_head);
    if (m_hEncoder != nullptr && FRAMIX_AudioEncoderHead(m_hEncoder, m_head, &nHead) == 0 && nHead > 0 &&
        static_cast<size_t>(nHead) <= sizeof m_head)
        m_nHeadLength = static_cast<size_t>(nHead);
#else
    (void)nCodec;
#endif
}

void CIOTalkback::SetHead(const uint8_t* pHead, size_t nLength) {
    m_nHeadLength = std::min(nLength, sizeof m_head);
    std::memcpy(m_head, pHead, m_nHeadLength);
}

int CIOTalkback::StartTalkback() {
    if (IsStarted()) return 1;
    if (!OpenCapture()) return 1;  // no microphone
    {
        CNetAutoLock lock(&m_playerLock);
#ifdef STREAMORA_WITH_FRAMIX
        if (m_hPlayer == nullptr) FRAMIX_OpenAudioPlayer(nullptr, &m_hPlayer);
#endif
    }
    const int nResult = Start(kRecvBufferBytes);
    // Only a started channel is ever stopped: the microphone and the player of a failed start go at once.
    if (nResult != 0) CloseDevices();
    return nResult;
}

void CIOTalkback::CloseDevices() {
    {
        CNetAutoLock lock(&m_encLock);
#ifdef STREAMORA_WITH_FRAMIX
        if (m_hCapture != nullptr) FRAMIX_CloseAudioCapture(m_hCapture);
        if (m_hEncoder != nullptr) FRAMIX_CloseAudioEncoder(m_hEncoder);
#endif
        m_hCapture = nullptr;
        m_hEncoder = nullptr;
    }
    CNetAutoLock lock(&m_playerLock);
#ifdef STREAMORA_WITH_FRAMIX
    if (m_hPlayer != nullptr) FRAMIX_CloseAudioPlayer(m_hPlayer);
#endif
    m_hPlayer = nullptr;
}

int CIOTalkback::StopTalkback() {
    if (!IsStarted()) return 1;
    Stop();
    CloseDevices();
    return 0;
}

int CIOTalkback::PlaySound(int nOn) {
    CNetAutoLock lock(&m_playerLock);
#ifdef STREAMORA_WITH_FRAMIX
    return FRAMIX_PlayAudioSound(m_hPlayer, nOn);
#else
    (void)nOn;
    return 1;
#endif
}

int CIOTalkback::SetVolume(int nVolume) {
    CNetAutoLock lock(&m_playerLock);
#ifdef STREAMORA_WITH_FRAMIX
    return FRAMIX_SetAudioVolume(m_hPlayer, nVolume);
#else
    (void)nVolume;
    return 1;
#endif
}

void CIOTalkback::OnCapture(const void* pPcm, int nLength) {
    uint32_t nEncoded = 0;
    uint8_t encoded[kAudioBufferBytes];
    {
        CNetAutoLock lock(&m_encLock);
        if (m_hEncoder == nullptr || pPcm == nullptr || nLength <= 0) return;
#ifdef STREAMORA_WITH_FRAMIX
        int nOut = static_cast<int>(sizeof encoded);
        if (FRAMIX_AudioEncoderFrame(m_hEncoder, pPcm, nLength, encoded, &nOut) != 0) return;  // block dropped
        if (nOut <= 0 || static_cast<size_t>(nOut) > sizeof encoded) return;
        nEncoded = static_cast<uint32_t>(nOut);
#endif
    }
    if (nEncoded > 0) QueueEncoded(encoded, nEncoded, GetTickCount() * 1000u);
}

void CIOTalkback::QueueEncoded(const uint8_t* pData, uint32_t nLength, uint32_t nStampLow) {
    if (nLength > kAudioBufferBytes) return;
    CAudioFrameQueue::Desc desc;
    desc.nLength = nLength;
    desc.nStampLow = nStampLow;
    if (m_queue.Put(desc, pData) == 0) {
        m_queue.Reset();
        m_queue.Put(desc, pData);
    }
}

void CIOTalkback::OnConnected() {
    {
        CNetAutoLock lock(&m_playerLock);
#ifdef STREAMORA_WITH_FRAMIX
        if (m_hPlayer != nullptr) FRAMIX_ResetAudioPlayer(m_hPlayer);
#endif
    }
    m_bHeadSent = false;
    m_queue.Reset();
    CNetAutoLock lock(&m_encLock);
    const uint32_t nCodec = TalkCodec() == 0 ? 1 : TalkCodec();
    OpenEncoder(nCodec);
}

void CIOTalkback::OnTick() {
    CMediaConn* pConn = MediaConn();
    if (pConn == nullptr) return;
    if (!m_bHeadSent.load()) {
        CNetAutoLock lock(&m_encLock);
        if (m_nHeadLength > 0) {
            pConn->SendFrame(kFrameAudioHead, m_head, static_cast<uint16_t>(m_nHeadLength));
            m_bHeadSent = true;
        }
        return;
    }
    if (m_queue.Count() < kBatchMin) return;
    // One send of up to five frames, as many as one pool buffer holds.
    std::vector<uint8_t> batch;
    batch.reserve(SOCKVAT_IOBUFFER_SIZE);
    uint8_t data[kAudioBufferBytes];
    for (int i = 0; i < kBatchMax; ++i) {
        CAudioFrameQueue::Desc desc;
        if (m_queue.Count() == 0) break;
        // A frame that would not fit this buffer waits for the next tick.
        if (batch.size() + kAudioFrameHead + kAudioBufferBytes > SOCKVAT_IOBUFFER_SIZE && !batch.empty()) break;
        if (m_queue.Get(&desc, data, sizeof data) == 0) continue;
        const size_t at = batch.size();
        batch.resize(at + kAudioFrameHead + desc.nLength);
        uint8_t* p = batch.data() + at;
        netcommon::CStreamFrame::Build(p, kFrameAudio, static_cast<uint16_t>(kAudioFrameHead + desc.nLength));
        netcommon::WriteU32(p + 8, 0);
        netcommon::WriteU32(p + 12, desc.nLength);
        netcommon::WriteU32(p + 16, desc.nStampLow);
        netcommon::WriteU32(p + 20, desc.nStampHigh);
        std::memcpy(p + kAudioFrameHead, data, desc.nLength);
    }
    if (!batch.empty()) pConn->SendBytes(batch.data(), batch.size());
}

void CIOTalkback::OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) {
    const int nType = netcommon::CStreamFrame::TypeOf(pFrame[5]);
    CNetAutoLock lock(&m_playerLock);
    if (nType == kFrameAudio) {
        if (nPayloadLength < 16) return;  // no room for the stamps
#ifdef STREAMORA_WITH_FRAMIX
        if (m_hPlayer != nullptr)
            FRAMIX_InputAudioData(m_hPlayer, pPayload + 16, nPayloadLength - 16,
                                  static_cast<int>(netcommon::ReadU32(pPayload + 8)),
                                  static_cast<int>(netcommon::ReadU32(pPayload + 12)));
#endif
    } else if (nType == kFrameAudioHead) {
#ifdef STREAMORA_WITH_FRAMIX
        if (m_hPlayer != nullptr) FRAMIX_InputAudioHead(m_hPlayer, pPayload, nPayloadLength);
#endif
    }
    (void)pPayload;
}

}  // namespace streamora
