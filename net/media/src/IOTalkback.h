#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "AudioFrameQueue.h"
#include "AudioPort.h"
#include "IOChannel.h"
#include "netcommon/NetLock.h"

namespace streamora {

// Talk-back: the microphone, captured and encoded by the decoding library with the codec of the address reply,
// goes to the device as frames 4 behind one head frame 12; the device's audio (frames 12 and 4) plays on an
// audio player. Encoded frames wait in a bounded queue and leave in batches of four or five per tick.
//
// Locks: m_encLock guards the encoder, the head and the capture path; m_playerLock the player. Never both. The
// capture callback takes m_encLock, so the capture is opened and closed (its thread started and joined) without
// it, under the capture's own lock.
class CIOTalkback : public CIOChannel {
public:
    static constexpr int kRecvBufferBytes = 10240;
    static constexpr size_t kAudioBufferBytes = 2048;
    static constexpr int kBatchMin = 4;
    static constexpr int kBatchMax = 5;

    CIOTalkback();
    ~CIOTalkback() override;

    // 1 when started, or when no microphone capture could be opened.
    int StartTalkback();
    int StopTalkback();
    void StopForClose() override { StopTalkback(); }
    int PlaySound(int nOn);
    int SetVolume(int nVolume);

    // Encodes a captured block and queues it (the capture callback's work).
    void OnCapture(const void* pPcm, int nLength);
    // Queues an encoded frame (a full queue is emptied first, so the send side never stalls on old audio).
    void QueueEncoded(const uint8_t* pData, uint32_t nLength, uint32_t nStampLow);
    int QueuedFrames() { return m_queue.Count(); }

    void OnConnected() override;
    void OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) override;
    void OnTick() override;

protected:
    // Opens the microphone capture; false when there is none. Tests replace it.
    virtual bool OpenCapture();
    // Opens the encoder for the codec and fills the head. Tests replace it.
    virtual void OpenEncoder(uint32_t nCodec);
    void SetHead(const uint8_t* pHead, size_t nLength);
    void CloseDevices();

    // guarded by m_encLock
    netcommon::CNetLock m_encLock;
    CAudioPort m_microphone;  // its encoder
    uint8_t m_head[kAudioBufferBytes] = {};
    size_t m_nHeadLength = 0;

    netcommon::CNetLock m_playerLock;  // guards m_player
    CAudioPort m_player;

    std::atomic<bool> m_bHeadSent{false};
    CAudioFrameQueue m_queue;

    CCapturePort m_capture;  // last: its callback uses the members above
};

}  // namespace streamora
