/*
 * Feeds received audio to a player, encodes PCM blocks and runs the microphone capture, each
 * through its own library handle. A null handle marks a part as closed, and the input and encoding
 * calls then do nothing, so the matching open has to come first. STREAMORA_WITH_FRAMIX chooses
 * between this and the stubs at the end.
 */
#include "AudioPort.h"

#include "netcommon/Wire.h"
#include "streamora/streamora.h"
#ifdef STREAMORA_WITH_FRAMIX
#include "framix/framix.h"
#endif

namespace streamora {

#ifdef STREAMORA_WITH_FRAMIX

void CAudioPort::OpenPlayer() {
    if (m_hPlayer == nullptr) FRAMIX_OpenAudioPlayer(nullptr, &m_hPlayer);
}

void CAudioPort::ResetPlayer() {
    if (m_hPlayer != nullptr) FRAMIX_ResetAudioPlayer(m_hPlayer);
}

int CAudioPort::PlaySound(int nOn) {
    return FRAMIX_PlayAudioSound(m_hPlayer, nOn);
}

int CAudioPort::SetVolume(int nVolume) {
    return FRAMIX_SetAudioVolume(m_hPlayer, nVolume);
}

void CAudioPort::InputHead(const uint8_t* pHead, int nLength) {
    if (m_hPlayer != nullptr) FRAMIX_InputAudioHead(m_hPlayer, pHead, nLength);
}

void CAudioPort::InputFrame(const uint8_t* pPayload, int nLength) {
    // Checked before the stamps at offsets 8 and 12 are read. A payload of 176 bytes passes on 160
    // bytes of audio from offset 16; one of exactly 16 passes on a length of 0.
    if (m_hPlayer == nullptr || nLength < kAudioFrameHead) return;
    FRAMIX_InputAudioData(m_hPlayer, pPayload + kAudioFrameHead, nLength - kAudioFrameHead,
                          static_cast<int>(netcommon::ReadU32(pPayload + 8)),
                          static_cast<int>(netcommon::ReadU32(pPayload + 12)));
}

size_t CAudioPort::OpenEncoder(uint32_t nCodec, uint8_t* pHead, size_t nCapacity) {
    // The old handle is closed and cleared before the open, so a failed open cannot leave a closed
    // handle behind to be used or closed again.
    if (m_hEncoder != nullptr) FRAMIX_CloseAudioEncoder(m_hEncoder);
    m_hEncoder = nullptr;
    if (FRAMIX_OpenAudioEncoder(STREAMORA_GetDecHandle(0), &m_hEncoder, static_cast<int>(nCodec)) != 0) return 0;
    // nHead goes in as the capacity and is read back as the head's length. When 0 is returned for
    // a missing or oversized head, the encoder stays open, and HasEncoder tells this from a failed
    // open.
    int nHead = static_cast<int>(nCapacity);
    if (m_hEncoder != nullptr && FRAMIX_AudioEncoderHead(m_hEncoder, pHead, &nHead) == 0 && nHead > 0 &&
        static_cast<size_t>(nHead) <= nCapacity)
        return static_cast<size_t>(nHead);
    return 0;
}

size_t CAudioPort::Encode(const void* pPcm, int nLength, uint8_t* pOut, size_t nCapacity) {
    if (m_hEncoder == nullptr || pPcm == nullptr || nLength <= 0) return 0;
    int nOut = static_cast<int>(nCapacity);
    if (FRAMIX_AudioEncoderFrame(m_hEncoder, pPcm, nLength, pOut, &nOut) != 0) return 0;
    // The sign is tested before the cast, because a negative length would turn into a huge size_t.
    if (nOut <= 0 || static_cast<size_t>(nOut) > nCapacity) return 0;
    return static_cast<size_t>(nOut);
}

void CAudioPort::Close() {
    if (m_hEncoder != nullptr) FRAMIX_CloseAudioEncoder(m_hEncoder);
    if (m_hPlayer != nullptr) FRAMIX_CloseAudioPlayer(m_hPlayer);
    // Cleared handles make a repeated Close harmless, such as the destructor's after an explicit
    // one.
    m_hEncoder = nullptr;
    m_hPlayer = nullptr;
}

bool CCapturePort::Open(void* pUser, BlockCallback pfnBlock) {
    // Held across the test and the open, so two callers cannot both see null and start two
    // captures, losing one handle.
    netcommon::CNetAutoLock lock(&m_lock);
    if (m_hCapture == nullptr) FRAMIX_OpenAudioCapture(STREAMORA_GetDecHandle(0), &m_hCapture, pUser, pfnBlock);
    return m_hCapture != nullptr;
}

void CCapturePort::Close() {
    netcommon::CNetAutoLock lock(&m_lock);
    if (m_hCapture != nullptr) FRAMIX_CloseAudioCapture(m_hCapture);
    m_hCapture = nullptr;
}

#else  // no decoding library: nothing opens

void CAudioPort::OpenPlayer() {}
void CAudioPort::ResetPlayer() {}
int CAudioPort::PlaySound(int) {
    return 1;
}
int CAudioPort::SetVolume(int) {
    return 1;
}
void CAudioPort::InputHead(const uint8_t*, int) {}
void CAudioPort::InputFrame(const uint8_t*, int) {}
// Zero means no head here and a dropped block in Encode; a 1 would be taken for one byte of
// output.
size_t CAudioPort::OpenEncoder(uint32_t, uint8_t*, size_t) {
    return 0;
}
size_t CAudioPort::Encode(const void*, int, uint8_t*, size_t) {
    return 0;
}
void CAudioPort::Close() {}
bool CCapturePort::Open(void*, BlockCallback) {
    return false;
}
void CCapturePort::Close() {}

#endif

}  // namespace streamora
