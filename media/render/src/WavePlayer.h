#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "vidolux/vidolux.h"

namespace vidolux {

// PCM player with two buffers refilled through the owner's callback. Over PortAudio, or a silent device
// (consumes each buffer in its play time) when the machine has no sound device. The device thread plays a
// buffer, then refills it while the other one plays, so refills never run inside the device's callback.
class CWavePlayer {
public:
    enum class State { Closed, Playing, Closing };
    static constexpr int kDefaultBufferBytes = 1280;

    CWavePlayer() = default;
    // Stops playing.
    ~CWavePlayer();
    CWavePlayer(const CWavePlayer&) = delete;
    CWavePlayer& operator=(const CWavePlayer&) = delete;

    void SetFormat(const WAVEFORMATEX& format, int bufferBytes);
    void SetWriteCallback(void* user, WaveWriteCallback callback);
    // Nothing unless closed; false when the device cannot be opened or memory runs out (the player stays
    // closed).
    bool Play();
    // Nothing unless playing; waits for a refill in progress, then for the device's close (at most 2 s).
    void Stop();
    void SetPause(bool pause) { m_pause = pause; }
    // Only while playing: both channels at volume x 0xFFFF / 100 (low word left, high word right).
    void SetVolume(int volume);
    DWORD VolumeWord() const { return m_volumeWord; }
    State GetState() const { return m_state; }
    bool UsesSilentDevice() const { return m_stream == nullptr; }

    // Test hook: called after every refill with the buffer's index and contents, on the device thread.
    void SetRefillObserver(std::function<void(int, const std::vector<BYTE>&)> observer);

private:
    void Run();
    void Refill(int index);
    void Output(const std::vector<BYTE>& buffer);
    void FreeBuffers();
    bool FormatUsable() const;
    // Silence of the format: 0 for 16-bit samples, the unsigned midpoint 128 for 8-bit ones.
    BYTE SilenceByte() const { return m_format.wBitsPerSample == 8 ? 0x80 : 0x00; }

    WAVEFORMATEX m_format{};
    int m_bufferBytes = kDefaultBufferBytes;
    void* m_user = nullptr;
    WaveWriteCallback m_callback = nullptr;

    std::vector<BYTE> m_buffers[2];
    std::atomic<State> m_state{State::Closed};
    std::atomic<bool> m_pause{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_pendingRefills{0};
    std::atomic<DWORD> m_volumeWord{0xFFFFFFFFu};
    int m_shortFills = 0;      // refills in a row that got less than a buffer; device thread only
    void* m_stream = nullptr;  // PaStream*, null for the silent device

    std::mutex m_lock;  // guards m_close and the observer
    std::condition_variable m_wake;
    bool m_close = false;
    std::function<void(int, const std::vector<BYTE>&)> m_observer;
    std::thread m_thread;
};

}  // namespace vidolux
