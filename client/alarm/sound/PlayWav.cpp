#include "alarm/sound/PlayWav.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "alarm/sound/WaveFile.h"
#include "foundation/Language.h"
#include "platform/RegularFile.h"
#include "platform/WindowHooks.h"
#include "services/KestovaServices.h"

namespace {

// Larger files are not alarm sounds.
constexpr uint64_t kMaxFileBytes = 64 << 20;
// About a tenth of a second per refill.
constexpr int kBuffersPerSecond = 10;

}  // namespace

struct CPlayWav::Playback {
    std::mutex lock;
    // Guarded by lock.
    std::vector<uint8_t> pcm;
    size_t position = 0;
    bool notified = false;
    HWND window = nullptr;
};

CPlayWav::CPlayWav() = default;

CPlayWav::~CPlayWav() {
    Close();
    Stop();
}

int CPlayWav::Play(HWND notifyWindow, const QString& path) {
    // Only a regular file: a FIFO in a sound's place would block the caller in open() for good.
    std::string bytes;
    if (platform::ReadRegularFile(QFile::encodeName(path).toStdString(), kMaxFileBytes, &bytes) !=
        platform::FileRead::kRead)
        return kErrorRead;
    std::optional<WaveData> wave =
        ParseWaveFile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    if (!wave) return kErrorFormat;

    auto playback = std::make_unique<Playback>();
    playback->pcm = std::move(wave->pcm);
    playback->window = notifyWindow;
    void* handle = nullptr;
    if (VIDOLUX_WVOpenWave(&handle) != 0) return kErrorDevice;
    const int align = wave->format.nBlockAlign;
    const int bufferBytes =
        std::max(align, static_cast<int>(wave->format.nAvgBytesPerSec) / kBuffersPerSecond / align * align);
    VIDOLUX_WVSetWaveFormat(handle, &wave->format, bufferBytes);
    VIDOLUX_WVSetWriteWaveCB(handle, playback.get(), &CPlayWav::Refill);
    if (VIDOLUX_WVPlayWave(handle) != 0) {
        VIDOLUX_WVCloseWave(handle);
        return kErrorDevice;
    }
    m_hWave = handle;
    m_playback = std::move(playback);
    return 0;
}

int CPlayWav::Refill(char* buffer, int bytes, void* user) {
    auto* playback = static_cast<Playback*>(user);
    std::lock_guard<std::mutex> guard(playback->lock);
    const size_t left = playback->pcm.size() - playback->position;
    const size_t count = std::min(left, static_cast<size_t>(std::max(bytes, 0)));
    std::memcpy(buffer, playback->pcm.data() + playback->position, count);
    playback->position += count;
    if (count == 0 && !playback->notified) {
        // The last buffer went to the device before this call: the file has played.
        playback->notified = true;
        PostMessage(playback->window, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0);
    }
    return static_cast<int>(count);
}

int CPlayWav::Close() {
    if (m_hWave == nullptr) return 0;
    // Returns once the player's thread has left the refill for good.
    VIDOLUX_WVCloseWave(m_hWave);
    m_hWave = nullptr;
    m_playback.reset();
    return 0;
}

int CPlayWav::Stop() {
    return 0;
}

QString CPlayWav::ErrorText(int error) {
    switch (error) {
        case kErrorRead:
            return CLanguage::Text(69451);
        case kErrorFormat:
            return CLanguage::Text(69452);
        case kErrorDevice:
            return CLanguage::Text(69453);
        default:
            return QStringLiteral("Unknown Error");
    }
}
