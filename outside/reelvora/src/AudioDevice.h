#pragma once

// Sound devices over PortAudio. When the machine has no device of the kind (a headless machine), a silent
// device takes its place: output is consumed at the real rate and dropped, input delivers silence at the
// real rate, so callers behave the same either way.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace reelvora {

constexpr int kAudioBlockSamples = 320;  // 40 ms at 8000 Hz

// Output of 16-bit mono PCM at 8000 Hz.
class CAudioOutput {
public:
    CAudioOutput();
    // Stops the output thread and closes the device.
    ~CAudioOutput();
    CAudioOutput(const CAudioOutput&) = delete;
    CAudioOutput& operator=(const CAudioOutput&) = delete;

    // Queues samples at the current volume; at most one second waits, older samples are dropped.
    void Write(const int16_t* samples, size_t count);
    // 0-100; values outside are clamped.
    void SetVolume(int volume);
    int Volume() const;
    void Clear();
    bool UsesSilentDevice() const { return m_stream == nullptr; }
    // Samples handed to the device (or to the silent device) so far.
    uint64_t SamplesPlayed() const;

private:
    void Run();

    void* m_stream = nullptr;  // PaStream*, or null for the silent device
    std::thread m_thread;
    mutable std::mutex m_lock;  // guards everything below
    std::condition_variable m_wake;
    std::deque<int16_t> m_queue;
    int m_volume = 100;
    bool m_stop = false;
    uint64_t m_played = 0;
};

// Capture of 16-bit mono PCM at 8000 Hz in blocks of kAudioBlockSamples, delivered on the capture thread.
class CAudioInput {
public:
    using BlockCallback = std::function<void(const int16_t* samples, size_t count)>;
    explicit CAudioInput(BlockCallback callback);
    // Returns after the capture thread has ended: no callback runs afterwards.
    ~CAudioInput();
    CAudioInput(const CAudioInput&) = delete;
    CAudioInput& operator=(const CAudioInput&) = delete;

    bool UsesSilentDevice() const { return m_stream == nullptr; }

private:
    void Run();

    BlockCallback m_callback;
    void* m_stream = nullptr;
    std::thread m_thread;
    std::mutex m_lock;  // guards m_stop
    std::condition_variable m_wake;
    bool m_stop = false;
};

// Whether PortAudio found a default device of the kind (PortAudio is started once per process).
bool HasOutputDevice();
bool HasInputDevice();

}  // namespace reelvora
