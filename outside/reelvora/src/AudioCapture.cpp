/*
 * Forwards each captured block to a C callback with its length in bytes: 320 samples arrive as
 * 640.
 */
#include "AudioCapture.h"

namespace reelvora {

CAudioCapture::CAudioCapture(void* user, REELVORA_AudioCaptureCallback callback) : m_user(user), m_callback(callback) {
    m_input = std::make_unique<CAudioInput>([this](const int16_t* samples, size_t count) {
        if (m_callback != nullptr) m_callback(samples, static_cast<int>(count * 2), m_user);
    });
}

}  // namespace reelvora
