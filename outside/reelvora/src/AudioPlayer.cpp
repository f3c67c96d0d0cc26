/*
 * Decodes incoming audio and queues it on an output that exists only while sound is on. One lock
 * covers the head, decoder, output and the reused sample buffer. Calls return 0 on success and 1
 * for refused input or a decoder failure.
 */
#include "AudioPlayer.h"

#include <span>

namespace reelvora {

int CAudioPlayer::InputHead(const void* head, int length) {
    if (head == nullptr || length <= 0) return 1;
    auto parsed = ParseAudioHead(std::span<const uint8_t>(static_cast<const uint8_t*>(head), length));
    if (!parsed) return 1;
    std::lock_guard<std::mutex> guard(m_lock);
    m_head = *parsed;
    return m_decoder.Open(m_head) ? 0 : 1;
}

int CAudioPlayer::InputData(const void* data, int length) {
    if (data == nullptr || length <= 0) return 1;
    std::lock_guard<std::mutex> guard(m_lock);
    // Covers a missing head and also retries one whose open failed in InputHead.
    if (!m_decoder.IsOpen() && !m_decoder.Open(m_head)) return 1;
    m_pcm.clear();
    if (!m_decoder.Decode(std::span<const uint8_t>(static_cast<const uint8_t*>(data), length), m_pcm)) return 1;
    // Decoding goes on while sound is off, so the decoder's state follows the stream.
    if (m_output) m_output->Write(m_pcm.data(), m_pcm.size());
    return 0;
}

int CAudioPlayer::PlaySound(bool on) {
    // Declared before the guard and therefore destroyed after it: joining the output thread
    // happens with the lock released.
    std::unique_ptr<CAudioOutput> old;
    std::lock_guard<std::mutex> guard(m_lock);
    if (on && !m_output) {
        m_output = std::make_unique<CAudioOutput>();
        // Applies a volume that was set while there was no output.
        m_output->SetVolume(m_volume);
    } else if (!on) {
        old = std::move(m_output);
    }
    return 0;
}

int CAudioPlayer::SetVolume(int volume) {
    if (volume < 0 || volume > 100) return 1;
    std::lock_guard<std::mutex> guard(m_lock);
    m_volume = volume;
    if (m_output) m_output->SetVolume(volume);
    return 0;
}

int CAudioPlayer::Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_decoder.Flush();
    if (m_output) m_output->Clear();
    return 0;
}

uint64_t CAudioPlayer::SamplesPlayed() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_output ? m_output->SamplesPlayed() : 0;
}

}  // namespace reelvora
