#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "AudioCodec.h"
#include "AudioDevice.h"

namespace reelvora {

// Plays encoded audio of a talk-back or live-audio channel: the head selects the codec (G.711 A-law
// until one arrives), sound is off until PlayAudioSound(1). Thread-safe: the data arrive on network
// threads, the controls on the caller's.
class CAudioPlayer {
public:
    CAudioPlayer() = default;

    int InputHead(const void* head, int length);
    int InputData(const void* data, int length);
    int PlaySound(bool on);
    int SetVolume(int volume);
    int Reset();
    // For tests: samples handed to the device so far, 0 while sound is off.
    uint64_t SamplesPlayed() const;

private:
    mutable std::mutex m_lock;  // guards everything below
    AudioHead m_head;
    CAudioDecoder m_decoder;
    std::unique_ptr<CAudioOutput> m_output;
    int m_volume = 100;
    std::vector<int16_t> m_pcm;
};

}  // namespace reelvora
