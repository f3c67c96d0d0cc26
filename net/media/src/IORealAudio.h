#pragma once

#include "AudioPort.h"
#include "IOChannel.h"
#include "netcommon/NetLock.h"

namespace streamora {

// Live audio for listening in: a live channel (request type 2) whose audio head (frame 12) and audio frames
// (frame 4: stamp halves at payload 8 and 12, audio from 16) go to an audio player of the decoding library.
// A frame 4 shorter than its 16-byte head is dropped.
class CIORealAudio : public CIOChannel {
public:
    static constexpr int kRecvBufferBytes = 10240;

    CIORealAudio();
    ~CIORealAudio() override;

    int StartRealAudio();
    int StopRealAudio();
    void StopForClose() override { StopRealAudio(); }
    int PlaySound(int nOn);
    int SetVolume(int nVolume);

    void OnConnected() override;
    void OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) override;
    void OnTick() override;

    // Audio frames given to the player so far (and heads), for tests.
    int AudioFramesIn() const { return m_nAudioFrames.load(); }
    int AudioHeadsIn() const { return m_nAudioHeads.load(); }

private:
    void ClosePlayer();

    netcommon::CNetLock m_playerLock;  // guards m_player
    CAudioPort m_player;
    std::atomic<int> m_nAudioFrames{0};
    std::atomic<int> m_nAudioHeads{0};
};

}  // namespace streamora
