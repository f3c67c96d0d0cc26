#pragma once

#include <cstddef>
#include <cstdint>

#include "netcommon/NetLock.h"

struct DecoderHandle;

namespace streamora {

// The channels' one way to the decoding library's audio: a player for the audio a device sends, and the
// encoder of a talk-back's microphone. Without the decoding library nothing opens, every call does nothing and
// a call with a result answers 1.
//
// Not locked: each port is guarded by one lock of its owner, held across every call (a talk-back keeps its
// player and its encoder under separate locks). Closing a player joins its output thread, which never calls
// back.
class CAudioPort {
public:
    // The head of an audio frame's payload: 8 bytes not read, then the stamp's low and high halves.
    static constexpr int kAudioFrameHead = 16;

    CAudioPort() = default;
    ~CAudioPort() { Close(); }
    CAudioPort(const CAudioPort&) = delete;
    CAudioPort& operator=(const CAudioPort&) = delete;

    // A player, unless one is open.
    void OpenPlayer();
    void ResetPlayer();
    // The decoding library's results (1 without a player).
    int PlaySound(int nOn);
    int SetVolume(int nVolume);
    void InputHead(const uint8_t* pHead, int nLength);
    // One audio frame's payload (at least kAudioFrameHead bytes): the stamps and the audio behind them.
    void InputFrame(const uint8_t* pPayload, int nLength);

    // Opens the encoder for the codec anew and writes its head into pHead; the head's length, 0 when the
    // encoder gave none (or did not open) or the head does not fit.
    size_t OpenEncoder(uint32_t nCodec, uint8_t* pHead, size_t nCapacity);
    bool HasEncoder() const { return m_hEncoder != nullptr; }
    // Encodes one PCM block into pOut; the encoded length, 0 when the block is dropped.
    size_t Encode(const void* pPcm, int nLength, uint8_t* pOut, size_t nCapacity);

    // Closes the encoder and the player.
    void Close();

private:
    DecoderHandle* m_hPlayer = nullptr;
    DecoderHandle* m_hEncoder = nullptr;
};

// A talk-back's microphone capture: the callback gets each PCM block on the capture thread. Opening starts that
// thread and closing joins it, so neither may run under a lock that the callback takes: the capture keeps its
// handle under a lock of its own, which the callback never takes.
class CCapturePort {
public:
    using BlockCallback = void (*)(const void* pPcm, int nLength, void* pUser);

    CCapturePort() = default;
    ~CCapturePort() { Close(); }
    CCapturePort(const CCapturePort&) = delete;
    CCapturePort& operator=(const CCapturePort&) = delete;

    // A capture, unless one is open; true when one is open.
    bool Open(void* pUser, BlockCallback pfnBlock);
    // Returns when no callback runs any more.
    void Close();

private:
    netcommon::CNetLock m_lock;  // guards m_hCapture across the open and the close
    DecoderHandle* m_hCapture = nullptr;
};

}  // namespace streamora
