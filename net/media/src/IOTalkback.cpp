/*
 * Sends microphone audio to a device and plays what comes back. A captured block is encoded on the
 * capture callback and put in m_queue; OnTick later takes frames out and sends them, so capturing
 * never waits for the network. Each new connection empties the queue, opens the encoder for its
 * codec and makes OnTick send the audio head before any audio. Received audio takes a separate
 * path, straight into the player under its own lock.
 */
#include "IOTalkback.h"

#include <cstring>

#include "MediaConn.h"
#include "MediaWire.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"
#include "sockvat/sockvat.h"
#include "streamora/streamora.h"

namespace streamora {

using netcommon::CNetAutoLock;

namespace {
using netcommon::kFrameAudio;
using netcommon::kFrameAudioHead;
constexpr size_t kAudioFrameHead = 24;  // stream-frame head and the 16-byte audio head

void CaptureCallback(const void* pPcm, int nLength, void* pUser) {
    static_cast<CIOTalkback*>(pUser)->OnCapture(pPcm, nLength);
}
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
    return m_capture.Open(this, &CaptureCallback);
}

// Called with m_encLock held. While the head length is 0, OnTick sends neither head nor audio.
void CIOTalkback::OpenEncoder(uint32_t nCodec) {
    m_nHeadLength = m_microphone.OpenEncoder(nCodec, m_head, sizeof m_head);
}

void CIOTalkback::SetHead(const uint8_t* pHead, size_t nLength) {
    m_nHeadLength = std::min(nLength, sizeof m_head);
    std::memcpy(m_head, pHead, m_nHeadLength);
}

int CIOTalkback::StartTalkback() {
    if (IsStarted()) return 1;
    // Tried first, so that without a microphone there is no player or channel to undo.
    if (!OpenCapture()) return 1;  // no microphone
    {
        CNetAutoLock lock(&m_playerLock);
        m_player.OpenPlayer();
    }
    const int nResult = Start(kRecvBufferBytes);
    // Only a started channel is ever stopped: the microphone and the player of a failed start go at once.
    if (nResult != 0) CloseDevices();
    return nResult;
}

void CIOTalkback::CloseDevices() {
    // Outside m_encLock: the close waits for a block callback, which takes it. First, so that no block is
    // encoded once the encoder is gone.
    m_capture.Close();
    {
        CNetAutoLock lock(&m_encLock);
        m_microphone.Close();
    }
    CNetAutoLock lock(&m_playerLock);
    m_player.Close();
}

int CIOTalkback::StopTalkback() {
    if (!IsStarted()) return 1;
    Stop();
    CloseDevices();
    return 0;
}

int CIOTalkback::PlaySound(int nOn) {
    CNetAutoLock lock(&m_playerLock);
    return m_player.PlaySound(nOn);
}

int CIOTalkback::SetVolume(int nVolume) {
    CNetAutoLock lock(&m_playerLock);
    return m_player.SetVolume(nVolume);
}

void CIOTalkback::OnCapture(const void* pPcm, int nLength) {
    uint8_t encoded[kAudioBufferBytes];
    size_t nEncoded;
    {
        CNetAutoLock lock(&m_encLock);
        nEncoded = m_microphone.Encode(pPcm, nLength, encoded, sizeof encoded);
    }
    // Queued after m_encLock is released. The millisecond tick times 1000 gives a stamp in
    // microseconds; a block that yields no encoded bytes is skipped.
    if (nEncoded > 0) QueueEncoded(encoded, static_cast<uint32_t>(nEncoded), GetTickCount() * 1000u);
}

void CIOTalkback::QueueEncoded(const uint8_t* pData, uint32_t nLength, uint32_t nStampLow) {
    // OnTick reads frames into a buffer of this same size, so a longer one is dropped here.
    if (nLength > kAudioBufferBytes) return;
    CAudioFrameQueue::Desc desc;
    desc.nLength = nLength;
    desc.nStampLow = nStampLow;
    // A result of 0 is taken as a full queue: the waiting frames are given up and the newest is
    // put in alone.
    if (m_queue.Put(desc, pData) == 0) {
        m_queue.Reset();
        m_queue.Put(desc, pData);
    }
}

void CIOTalkback::OnConnected() {
    {
        CNetAutoLock lock(&m_playerLock);
        m_player.ResetPlayer();
    }
    m_bHeadSent = false;
    m_queue.Reset();
    CNetAutoLock lock(&m_encLock);
    // A codec of 0 in the reply is replaced by 1.
    const uint32_t nCodec = TalkCodec() == 0 ? 1 : TalkCodec();
    OpenEncoder(nCodec);
}

void CIOTalkback::OnTick() {
    CMediaConn* pConn = MediaConn();
    if (pConn == nullptr) return;
    // The head must come before the audio it describes. The tick that sends it ends here, so audio
    // leaves on the next one at the earliest.
    if (!m_bHeadSent.load()) {
        CNetAutoLock lock(&m_encLock);
        if (m_nHeadLength > 0) {
            pConn->SendFrame(kFrameAudioHead, m_head, static_cast<uint16_t>(m_nHeadLength));
            m_bHeadSent = true;
        }
        return;
    }
    // With three frames nothing is sent yet. With seven, up to five go now and the remaining two
    // wait until at least four are queued again.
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
        // A failed Get still uses up one of the five turns, so the loop ends.
        if (m_queue.Get(&desc, data, sizeof data) == 0) continue;
        const size_t at = batch.size();
        batch.resize(at + kAudioFrameHead + desc.nLength);
        uint8_t* p = batch.data() + at;
        // The length counts both heads: 160 bytes of audio make a frame of 184.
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
        m_player.InputFrame(pPayload, nPayloadLength);  // one shorter than its head has no room for the stamps
    } else if (nType == kFrameAudioHead) {
        m_player.InputHead(pPayload, nPayloadLength);
    }
}

}  // namespace streamora
