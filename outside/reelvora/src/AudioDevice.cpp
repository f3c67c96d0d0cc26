/*
 * Moves PCM between the default PortAudio devices and one worker thread per object. Write scales
 * samples into a queue that the output thread drains block by block; the input thread fills a
 * block and hands it to the callback. A null stream switches either thread to timed waits instead
 * of device calls. Blocking device calls and the callback run without the lock held. Destructors
 * set the stop flag, join the thread and only then close the stream.
 */
#include "AudioDevice.h"

#include <portaudio.h>

#include <algorithm>

#include "Formats.h"
#include "Timing.h"

namespace reelvora {
namespace {

constexpr size_t kMaxQueuedSamples = kAudioSampleRate;  // one second

// PortAudio is started on first use and stays up for the process: starting it probes every host API,
// which is slow and noisy on machines without sound.
struct PortAudioSession {
    PortAudioSession() { ok = Pa_Initialize() == paNoError; }
    ~PortAudioSession() {
        // Pa_Terminate may only be paired with a successful Pa_Initialize.
        if (ok) Pa_Terminate();
    }
    bool ok = false;
};

// A function-local static is initialised once even when several threads arrive together.
PortAudioSession& Session() {
    static PortAudioSession session;
    return session;
}

// Every failure ends in null, which the callers take as the silent device; no error is reported.
PaStream* OpenStream(bool input) {
    if (!Session().ok) return nullptr;
    const PaDeviceIndex device = input ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) return nullptr;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (info == nullptr) return nullptr;
    PaStreamParameters params{};
    params.device = device;
    params.channelCount = 1;
    params.sampleFormat = paInt16;
    params.suggestedLatency = input ? info->defaultLowInputLatency : info->defaultLowOutputLatency;
    PaStream* stream = nullptr;
    // Passing no stream callback selects PortAudio's blocking mode, which the Pa_ReadStream and
    // Pa_WriteStream calls in the Run loops depend on. Exactly one of the two parameter pointers
    // is set, so the stream has a single direction.
    if (Pa_OpenStream(&stream, input ? &params : nullptr, input ? nullptr : &params, kAudioSampleRate,
                      kAudioBlockSamples, paClipOff, nullptr, nullptr) != paNoError)
        return nullptr;
    if (Pa_StartStream(stream) != paNoError) {
        Pa_CloseStream(stream);
        return nullptr;
    }
    return stream;
}

void CloseStream(void* stream) {
    if (stream == nullptr) return;
    // Pa_StopStream waits until buffers already handed over have played; Pa_AbortStream would cut
    // them off.
    Pa_StopStream(static_cast<PaStream*>(stream));
    Pa_CloseStream(static_cast<PaStream*>(stream));
}

}  // namespace

bool HasOutputDevice() {
    return Session().ok && Pa_GetDefaultOutputDevice() != paNoDevice;
}

bool HasInputDevice() {
    return Session().ok && Pa_GetDefaultInputDevice() != paNoDevice;
}

CAudioOutput::CAudioOutput() : m_stream(OpenStream(false)) {
    // Started in the body, when the lock, queue and flags that Run uses have all been constructed.
    m_thread = std::thread([this] { Run(); });
}

CAudioOutput::~CAudioOutput() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Set under the lock so that the thread cannot miss it between testing its wait condition
        // and going to sleep.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    CloseStream(m_stream);
}

// Volume is applied on queueing, so a later SetVolume does not touch samples already waiting. A
// sample of 1000 at volume 50 is stored as 500; the product is computed in int, where 32767 * 100
// fits.
void CAudioOutput::Write(const int16_t* samples, size_t count) {
    if (samples == nullptr || count == 0) return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (size_t i = 0; i < count; ++i)
            m_queue.push_back(static_cast<int16_t>(static_cast<int>(samples[i]) * m_volume / 100));
        // 7900 waiting samples plus 320 new ones make 8220, so the oldest 220 go.
        if (m_queue.size() > kMaxQueuedSamples)
            m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<long>(m_queue.size() - kMaxQueuedSamples));
    }
    m_wake.notify_all();
}

void CAudioOutput::SetVolume(int volume) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_volume = std::clamp(volume, 0, 100);
}

int CAudioOutput::Volume() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_volume;
}

void CAudioOutput::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.clear();
}

uint64_t CAudioOutput::SamplesPlayed() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_played;
}

void CAudioOutput::Run() {
    std::vector<int16_t> block(kAudioBlockSamples);
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stop) {
        if (m_queue.empty()) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            continue;
        }
        // A short remainder is played as it is, without waiting for a full block.
        const size_t count = std::min(m_queue.size(), block.size());
        std::copy(m_queue.begin(), m_queue.begin() + static_cast<long>(count), block.begin());
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<long>(count));
        // Counted when taken from the queue, before the device has accepted the samples.
        m_played += count;
        // Released during the blocking write so that Write, Clear and SetVolume need not wait for
        // the device.
        lock.unlock();
        // The silent wait is in proportion to the count: 160 samples take half of audioBlockMs.
        if (m_stream != nullptr) {
            Pa_WriteStream(static_cast<PaStream*>(m_stream), block.data(), static_cast<unsigned long>(count));
        } else {
            // The silent device plays at the real rate.
            std::this_thread::sleep_for(Scaled(CurrentTiming().audioBlockMs) * static_cast<long>(count) /
                                        kAudioBlockSamples);
        }
        lock.lock();
    }
}

CAudioInput::CAudioInput(BlockCallback callback) : m_callback(std::move(callback)), m_stream(OpenStream(true)) {
    m_thread = std::thread([this] { Run(); });
}

CAudioInput::~CAudioInput() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    CloseStream(m_stream);
}

void CAudioInput::Run() {
    std::vector<int16_t> block(kAudioBlockSamples, 0);
    for (;;) {
        if (m_stream != nullptr) {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (m_stop) return;
            }
            // A result other than paNoError turns the block into silence, so the callback still
            // receives a full block.
            if (Pa_ReadStream(static_cast<PaStream*>(m_stream), block.data(), kAudioBlockSamples) != paNoError)
                std::fill(block.begin(), block.end(), 0);
        } else {
            std::unique_lock<std::mutex> lock(m_lock);
            // The timeout paces the blocks, and the stop flag ends the wait early, so destruction
            // need not sit out a block.
            if (m_wake.wait_for(lock, Scaled(CurrentTiming().audioBlockMs), [this] { return m_stop; })) return;
        }
        // The callback must not destroy this object, because the destructor joins the very thread
        // it runs on.
        if (m_callback) m_callback(block.data(), block.size());
    }
}

}  // namespace reelvora
