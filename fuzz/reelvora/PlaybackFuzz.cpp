// The play handle with its threads: stream data queued while the handle is paused, then played by its decoding
// thread until it has taken every frame (StreamFeed.h gives the input form); or, for an input that begins as a
// record file does, the file opened and played to its end by the file thread on a scaled clock. The parsers
// themselves have faster targets of their own (reelvora_frames_fuzz, reelvora_record_fuzz); this one is for
// the threads around them.
//
// The file is an anonymous memory file opened through its /proc path: nothing is written to disk and nothing
// is left behind when a run ends early.

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <string>

#include "StreamFeed.h"

using namespace reelvora;

namespace {

constexpr int kBufferBytes = 4 << 20;

int g_fd = -1;
std::string g_path;

struct Progress {
    std::mutex lock;
    std::condition_variable changed;
    bool playing = false;
    bool drained = false;  // a buffer callback saw the buffer empty after the play started
    bool ended = false;    // the file's end callback came
};

void OnSourceBuffer(int /*remainBytes*/, void* user) {
    auto* progress = static_cast<Progress*>(user);
    std::lock_guard<std::mutex> guard(progress->lock);
    if (progress->playing) progress->drained = true;
    progress->changed.notify_all();
}

void OnEnd(void* user) {
    auto* progress = static_cast<Progress*>(user);
    std::lock_guard<std::mutex> guard(progress->lock);
    progress->ended = true;
    progress->changed.notify_all();
}

bool IsRecordFile(std::span<const uint8_t> in) {
    return (in.size() >= 4 && std::memcmp(in.data(), "KVRF", 4) == 0) ||
           (in.size() >= 4 && ReadU32(in.data()) == kDownHeadMark);
}

void PlayFile(std::span<const uint8_t> in) {
    if (ftruncate(g_fd, 0) != 0) std::abort();
    for (size_t at = 0; at < in.size();) {
        const ssize_t n = pwrite(g_fd, in.data() + at, in.size() - at, static_cast<off_t>(at));
        if (n <= 0) std::abort();
        at += static_cast<size_t>(n);
    }
    Progress progress;
    CPlayHandle handle;
    handle.SetEndCallBack(&progress, OnEnd);
    if (handle.OpenFile(g_path.c_str()) != 0) return;
    Check(handle.Play() == 0);
    {
        // Generous: a hang here is a fault of the handle, not slowness.
        std::unique_lock<std::mutex> lock(progress.lock);
        Check(progress.changed.wait_for(lock, std::chrono::seconds(60), [&] { return progress.ended; }));
    }
    int seconds = -1;
    Check(handle.GetPlayTime(&seconds) == 0);
    Check(handle.SetPlayTime(1) == 0);
    handle.CloseFile();
}

void PlayStream(std::span<const uint8_t> in) {
    Progress progress;
    streamfeed::Seen seen;
    CPlayHandle handle;
    handle.SetSourceBufCallBack(INT_MAX, &progress, OnSourceBuffer);
    Check(handle.OpenStream(kBufferBytes, 0) == 0);
    handle.Pause(1);
    streamfeed::Configure(handle, in[0], seen);
    // Inputs are far smaller than the buffer: it never fills while the handle is paused.
    streamfeed::Feed(
        handle, in.subspan(1), [](bool) {}, [] { std::abort(); });
    {
        std::lock_guard<std::mutex> guard(progress.lock);
        progress.playing = true;
    }
    int remain = 0;
    handle.GetSourceBufferRemain(&remain);
    if (remain != kBufferBytes) {
        handle.Pause(0);
        std::unique_lock<std::mutex> lock(progress.lock);
        Check(progress.changed.wait_for(lock, std::chrono::seconds(60), [&] {
            int left = 0;
            handle.GetSourceBufferRemain(&left);
            return progress.drained && left == kBufferBytes;
        }));
    }
    handle.CloseStream();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    streamfeed::Initialise();
    g_fd = memfd_create("reelvora-playback-fuzz", MFD_CLOEXEC);
    if (g_fd < 0) std::abort();
    g_path = "/proc/self/fd/" + std::to_string(g_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::span<const uint8_t> in(data, size);
    if (IsRecordFile(in)) {
        PlayFile(in);
    } else {
        PlayStream(in);
    }
    return 0;
}
