/*
 * Plays PCM from two buffers in turn on a thread of its own. Play opens the device and starts the
 * thread, Run writes a buffer and then refills it through the callback, and Stop ends both. The
 * blocking write, or a timed wait on the silent device, sets the pace of the refills. The thread
 * reads the format and callback without a lock, so they are to be set before Play.
 */
#include "WavePlayer.h"

#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <new>

namespace vidolux {
namespace {

// Pa_Terminate may only follow a successful Pa_Initialize, so the outcome is kept for the
// destructor.
struct PortAudioSession {
    PortAudioSession() { ok = Pa_Initialize() == paNoError; }
    ~PortAudioSession() {
        if (ok) Pa_Terminate();
    }
    bool ok = false;
};

PortAudioSession& Session() {
    static PortAudioSession session;
    return session;
}

}  // namespace

// Stop gives up waiting after about 2 s, so the thread may still be using this object; the join
// waits for its end, and destroying a joinable std::thread would end the program.
CWavePlayer::~CWavePlayer() {
    Stop();
    if (m_thread.joinable()) m_thread.join();
}

void CWavePlayer::SetFormat(const WAVEFORMATEX& format, int bufferBytes) {
    m_format = format;
    m_bufferBytes = bufferBytes;
}

void CWavePlayer::SetWriteCallback(void* user, WaveWriteCallback callback) {
    m_user = user;
    m_callback = callback;
}

void CWavePlayer::SetRefillObserver(std::function<void(int, const std::vector<BYTE>&)> observer) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_observer = std::move(observer);
}

// Output divides by the frame size and the sample rate, so zero channels, bits or rate must be
// refused here.
bool CWavePlayer::FormatUsable() const {
    return m_format.wFormatTag == 1 && (m_format.nChannels == 1 || m_format.nChannels == 2) &&
           m_format.nSamplesPerSec >= 1000 && m_format.nSamplesPerSec <= 192000 &&
           (m_format.wBitsPerSample == 8 || m_format.wBitsPerSample == 16) && m_bufferBytes > 0 &&
           m_bufferBytes <= (1 << 24);
}

bool CWavePlayer::Play() {
    if (m_state != State::Closed) return false;
    // Assigning a new thread to one that is still joinable would end the program.
    if (m_thread.joinable()) m_thread.join();  // a device thread that ended on its own
    if (!FormatUsable()) return false;         // the device refuses the format
    try {
        // Each buffer is played once before its first refill, so playing opens with two buffers of
        // silence: 1280 bytes of 16-bit mono at 8000 Hz last 80 ms, which puts the first callback
        // data 160 ms in.
        for (auto& buffer : m_buffers) buffer.assign(static_cast<size_t>(m_bufferBytes), SilenceByte());
    } catch (const std::bad_alloc&) {
        FreeBuffers();
        return false;
    }

    // Stays null when any step below fails, and null is what selects the silent device.
    m_stream = nullptr;
    if (Session().ok && Pa_GetDefaultOutputDevice() != paNoDevice) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(Pa_GetDefaultOutputDevice());
        PaStreamParameters params{};
        params.device = Pa_GetDefaultOutputDevice();
        params.channelCount = m_format.nChannels;
        params.sampleFormat = m_format.wBitsPerSample == 8 ? paUInt8 : paInt16;
        params.suggestedLatency = info != nullptr ? info->defaultLowOutputLatency : 0.1;
        PaStream* stream = nullptr;
        // Without a stream callback PortAudio works in blocking mode, which the Pa_WriteStream
        // calls in Output need.
        if (Pa_OpenStream(&stream, nullptr, &params, m_format.nSamplesPerSec, paFramesPerBufferUnspecified, paClipOff,
                          nullptr, nullptr) == paNoError) {
            if (Pa_StartStream(stream) == paNoError) {
                m_stream = stream;
            } else {
                Pa_CloseStream(stream);
            }
        }
    }
    m_stopping = false;
    m_pause = false;
    m_shortFills = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_close = false;
    }
    // Set before the thread starts, because the thread itself sets Closed when it ends and that
    // must not be overwritten.
    m_state = State::Playing;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::exception&) {  // std::system_error, or std::bad_alloc for the thread's state
        // No device thread: close the device again, as a device that cannot be opened.
        m_state = State::Closed;
        if (m_stream != nullptr) Pa_CloseStream(static_cast<PaStream*>(m_stream));
        m_stream = nullptr;
        FreeBuffers();
        return false;
    }
    return true;
}

void CWavePlayer::FreeBuffers() {
    for (auto& buffer : m_buffers) {
        buffer.clear();
        buffer.shrink_to_fit();
    }
}

void CWavePlayer::Output(const std::vector<BYTE>& buffer) {
    const int sampleBytes = m_format.wBitsPerSample / 8;
    const int frameBytes = sampleBytes * m_format.nChannels;
    const unsigned long frames = static_cast<unsigned long>(buffer.size() / static_cast<size_t>(frameBytes));
    if (m_stream != nullptr) {
        const DWORD volume = m_volumeWord;
        // Full volume needs no scaling, and 8-bit samples are passed on unscaled at any volume.
        if (volume == 0xFFFFFFFFu || sampleBytes != 2) {
            Pa_WriteStream(static_cast<PaStream*>(m_stream), buffer.data(), frames);
            return;
        }
        std::vector<BYTE> scaled(buffer);
        for (size_t i = 0; i + 1 < scaled.size(); i += 2) {
            const int channel = static_cast<int>((i / 2) % m_format.nChannels);
            const int gain = channel == 0 ? static_cast<int>(volume & 0xFFFF) : static_cast<int>(volume >> 16);
            // At volume 50 the gain is 32767, so sample 10000 becomes 4999. The largest product,
            // 32768 x 65535, still fits in an int.
            const int sample = static_cast<int16_t>(scaled[i] | (scaled[i + 1] << 8)) * gain / 0xFFFF;
            scaled[i] = static_cast<BYTE>(sample);
            scaled[i + 1] = static_cast<BYTE>(sample >> 8);
        }
        Pa_WriteStream(static_cast<PaStream*>(m_stream), scaled.data(), frames);
        return;
    }
    // The silent device takes the buffer's play time.
    const auto playTime = std::chrono::microseconds(1000000ull * frames / m_format.nSamplesPerSec);
    std::unique_lock<std::mutex> lock(m_lock);
    // Setting m_close ends the wait early, so stopping need not sit out a long buffer.
    m_wake.wait_for(lock, playTime, [this] { return m_close; });
}

void CWavePlayer::Refill(int index) {
    if (m_stopping) return;
    // Held above zero for the whole refill, which is how Stop knows that the callback has
    // returned.
    ++m_pendingRefills;
    std::vector<BYTE>& buffer = m_buffers[index];
    const int size = static_cast<int>(buffer.size());
    if (m_pause) {
        std::fill(buffer.begin(), buffer.end(), SilenceByte());
    } else {
        int written = m_callback != nullptr ? m_callback(reinterpret_cast<char*>(buffer.data()), size, m_user) : 0;
        // Keeps the start of the silence fill inside the buffer, whatever the callback returns.
        written = std::clamp(written, 0, size);
        if (written < size) {
            // From the fifth short fill in a row on, the tail is silence; before that it keeps old data.
            if (m_shortFills++ > 3) std::fill(buffer.begin() + written, buffer.end(), SilenceByte());
        } else {
            m_shortFills = 0;
        }
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Runs with m_lock held, so the observer must not set another observer or stop the player.
        if (m_observer) m_observer(index, buffer);
    }
    --m_pendingRefills;
}

void CWavePlayer::Run() {
    for (int index = 0;; index ^= 1) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_close) break;
        }
        // Called without m_lock, since the silent device takes that lock itself.
        Output(m_buffers[index]);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_close) break;
        }
        Refill(index);
    }
    if (m_stream != nullptr) {
        // Aborting drops sound still queued in the device instead of playing it out.
        Pa_AbortStream(static_cast<PaStream*>(m_stream));
        Pa_CloseStream(static_cast<PaStream*>(m_stream));
        m_stream = nullptr;
    }
    // Comes last: once Stop sees Closed it joins the thread and frees the buffers.
    m_state = State::Closed;  // the device reported its close
}

void CWavePlayer::Stop() {
    if (m_state != State::Playing) return;
    // Set first so that later refills return at once; then the pending one is waited for, and only
    // then is the thread told to close.
    m_stopping = true;
    while (m_pendingRefills != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m_state = State::Closing;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Changed under the lock so that the silent device cannot miss it between testing the flag
        // and going to sleep.
        m_close = true;
    }
    m_wake.notify_all();
    for (int i = 0; i < 20 && m_state != State::Closed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The buffers go only once the device thread has ended; one that is still stuck in the device keeps
    // them until it ends (the destructor waits for it).
    if (m_state == State::Closed && m_thread.joinable()) {
        m_thread.join();
        FreeBuffers();
    }
    // The next play starts at full volume again.
    m_volumeWord = 0xFFFFFFFFu;
}

void CWavePlayer::SetVolume(int volume) {
    if (m_state != State::Playing) return;
    // Volume 50 gives 0x7FFF in both words; 100 gives 0xFFFFFFFF, the value that Output passes
    // through unscaled.
    const DWORD v = static_cast<DWORD>(volume * 0xFFFF / 100) & 0xFFFF;
    m_volumeWord = v | (v << 16);
}

}  // namespace vidolux
