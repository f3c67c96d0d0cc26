#pragma once

#include <memory>

#include "AudioDevice.h"
#include "reelvora/reelvora.h"

namespace reelvora {

// Microphone capture handed to the owner's callback block by block (the silent device without one).
class CAudioCapture {
public:
    CAudioCapture(void* user, REELVORA_AudioCaptureCallback callback);
    // Returns after the capture thread has ended; no callback runs afterwards.
    ~CAudioCapture() = default;

    bool UsesSilentDevice() const { return m_input->UsesSilentDevice(); }

private:
    void* m_user;
    REELVORA_AudioCaptureCallback m_callback;
    std::unique_ptr<CAudioInput> m_input;  // last: stopped first
};

}  // namespace reelvora
