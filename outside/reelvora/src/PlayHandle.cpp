/*
 * Queues frames from a client or a recording and turns them into callbacks, surface pictures and
 * sound. Input passes through Enqueue into m_queue; the decoding thread takes it out with
 * NextFrame, Process sends it on by type, and decoded pictures go through OnPicture, Pace and
 * Present. A recording adds a second thread that fills the same queue and waits when it is full.
 * m_queueLock guards the queue and play settings, m_stateLock the window, colours, text and last
 * picture, and m_soundLock the audio output. Client callbacks run with m_callbackLock held.
 */
#include "PlayHandle.h"

#include <algorithm>
#include <cstring>

#include "ImageFiles.h"
#include "RecordFile.h"
#include "Timing.h"
#include "platform/Surface.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace reelvora {
namespace {

// Stamps are milliseconds; a step outside this range is not a real frame interval.
constexpr int64_t kMaxPaceStepMs = 1000;
constexpr int kRawChunkType = -1;  // InputStreamData bytes, cut into frames by the parser
constexpr int kMaxRate = 4;        // 16 times faster or slower

// Both formats have the same plane layout and differ only in sample range, which PlanesOf reports
// through fullRange.
bool IsI420(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

// The picture's planes, with the overlay in pixels of the window.
platform::SurfacePlanes PlanesOf(const AVFrame* picture, const ColorParams& colors, int drawWidth, int drawHeight) {
    // The plane pointers are borrowed from the picture, not copied, so the picture has to stay
    // referenced for as long as the planes are used.
    platform::SurfacePlanes planes;
    planes.y = picture->data[0];
    planes.u = picture->data[1];
    planes.v = picture->data[2];
    planes.yStride = picture->linesize[0];
    planes.uStride = picture->linesize[1];
    planes.vStride = picture->linesize[2];
    planes.width = picture->width;
    planes.height = picture->height;
    planes.drawWidth = drawWidth;
    planes.drawHeight = drawHeight;
    // As swscale sees it: the format, not the frame's range field, says full range.
    planes.fullRange = picture->format == AV_PIX_FMT_YUVJ420P;
    planes.brightness = colors.LumaOffset();
    planes.contrast = colors.ContrastFactor();
    planes.saturation = colors.SaturationFactor();
    return planes;
}

}  // namespace

// Key frames count as video too, so the queue's video counter and single stepping treat both types
// alike.
bool CPlayHandle::Frame::IsVideo() const {
    return type == kReelvoraFrameVideoKey || type == kReelvoraFrameVideo;
}

bool CPlayHandle::Frame::IsKey() const {
    return type == kReelvoraFrameVideoKey;
}

CPlayHandle::CPlayHandle()
    : m_delayMinMs(CurrentTiming().defaultDelayMinMs), m_delayMaxMs(CurrentTiming().defaultDelayMaxMs) {
    // Started in the constructor body, after all members are initialised, because Run uses the
    // queue, the lock and the condition variable at once.
    m_thread = std::thread([this] { Run(); });
}

// Starts no decoding thread: queued frames are handled only when DecodeQueued is called, on the
// caller's thread. With m_decodeVideo false, ProcessVideo stops before it opens a decoder.
CPlayHandle::CPlayHandle(FramesOnly)
    : m_delayMinMs(CurrentTiming().defaultDelayMinMs),
      m_delayMaxMs(CurrentTiming().defaultDelayMaxMs),
      m_decodeVideo(false) {}

// The order matters: the file thread is stopped first, then the decoding thread is told to stop
// and joined, and only then are the parser and the last picture freed, because the decoding thread
// uses them until it ends.
CPlayHandle::~CPlayHandle() {
    StopFileThread();
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        // Set under the lock, so a thread that has just checked its wait condition cannot go to
        // sleep and miss the notification.
        m_stop = true;
    }
    m_queueChanged.notify_all();
    if (m_thread.joinable()) m_thread.join();
    if (m_parser != nullptr) av_parser_close(m_parser);
    avcodec_free_context(&m_parserContext);
    av_frame_free(&m_last);
}

// ---- Window and stream ---------------------------------------------------------------------------------------

int CPlayHandle::SetPlayWnd(HWND window) {
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_window = window;
    return 0;
}

int CPlayHandle::AdjustedWndRect() {
    // The size is read from the surface for every picture; the surface shows the last one scaled until the
    // next picture arrives at the new size.
    FlashWnd();
    return 0;
}

// A bufferBytes of 0 or less is refused. The capacity limits the sum of queued frame sizes, not
// their number.
int CPlayHandle::OpenStream(int bufferBytes, int mode) {
    if (bufferBytes <= 0) return 1;
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_capacity = static_cast<size_t>(bufferBytes);
    m_streamOpen = true;
    // The open mode is the drawing option of the client; live and playback modes come from SetStreamMode.
    (void)mode;
    // Decoding has to start at a key frame, so ProcessVideo discards other video until one
    // arrives.
    m_waitKey = true;
    return 0;
}

int CPlayHandle::CloseStream() {
    std::lock_guard<std::mutex> guard(m_queueLock);
    // DropQueued notifies before the flag below changes, but a woken thread cannot check its
    // condition until this lock is released, so it sees both changes.
    DropQueued();
    m_streamOpen = false;
    return 0;
}

int CPlayHandle::SetStreamMode(int mode) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_mode = mode;
    // A negative m_paceStamp means there is no timing reference, and Pace then shows a picture
    // without waiting.
    m_paceStamp = -1;
    return 0;
}

int CPlayHandle::StreamSetPlayBuffer(int frames) {
    return frames < 0 ? 1 : 0;
}

int CPlayHandle::SetStreamAttr(int /*attr*/, int /*value*/) {
    return 0;
}

// Adds a frame under the capacity limit. Client input passes waitForRoom false and gets
// kReelvoraBufferFull at once; the file thread passes true and sleeps until the decoding thread
// makes room, or gives up when playback is stopped or the stream closed.
int CPlayHandle::Enqueue(Frame&& frame, bool waitForRoom) {
    std::unique_lock<std::mutex> lock(m_queueLock);
    if (!m_streamOpen) return 1;
    const size_t size = frame.data.size();
    if (waitForRoom) {
        m_queueChanged.wait(lock, [&] {
            // The empty-queue case admits a frame larger than the whole capacity; without it the
            // file thread would wait for room that can never appear.
            return m_stop || m_fileStop || !m_streamOpen || m_queuedBytes + size <= m_capacity || m_queue.empty();
        });
        // The wait also ends for shutdown, a stopped file or a closed stream, and then the frame
        // must not be queued.
        if (m_stop || m_fileStop || !m_streamOpen) return 1;
    } else if (m_queuedBytes + size > m_capacity) {
        return kReelvoraBufferFull;
    }
    if (frame.IsVideo()) ++m_videoFrames;
    m_queuedBytes += size;
    m_queue.push_back(std::move(frame));
    lock.unlock();
    // All waiters are woken because the decoding thread, the file thread and Pace share this
    // condition variable, each with its own condition.
    m_queueChanged.notify_all();
    return 0;
}

int CPlayHandle::InputFrameData(const void* data, int length, int type, int stampLow, int stampHigh) {
    if (data == nullptr || length <= 0) return 1;
    Frame frame;
    frame.type = type;
    frame.stampLow = static_cast<uint32_t>(stampLow);
    frame.stampHigh = static_cast<uint32_t>(stampHigh);
    {
        // Refuse before copying when the frame cannot fit.
        std::lock_guard<std::mutex> guard(m_queueLock);
        if (!m_streamOpen) return 1;
        if (m_queuedBytes + static_cast<size_t>(length) > m_capacity) return kReelvoraBufferFull;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    frame.data.assign(bytes, bytes + length);
    // Enqueue repeats the checks, since the lock was released for the copy and another thread may
    // have filled or closed the stream meanwhile.
    return Enqueue(std::move(frame), false);
}

int CPlayHandle::InputStreamData(const void* data, int length) {
    if (data == nullptr || length <= 0) return 1;
    Frame frame;
    // The chunk may begin or end in the middle of a frame. It is queued as it is, and ProcessRaw
    // cuts it up on the side that takes frames out.
    frame.type = kRawChunkType;
    const auto* bytes = static_cast<const uint8_t*>(data);
    frame.data.assign(bytes, bytes + length);
    return Enqueue(std::move(frame), false);
}

int CPlayHandle::GetVideoFrameNum(int* count) {
    if (count == nullptr) return 1;
    std::lock_guard<std::mutex> guard(m_queueLock);
    *count = m_videoFrames;
    return 0;
}

int CPlayHandle::GetSourceBufferRemain(int* bytes) {
    if (bytes == nullptr) return 1;
    // The minimum below keeps the unsigned subtraction from wrapping when more is queued than the
    // capacity, as after an oversized file frame: with a capacity of 100 and 150 queued, the
    // result is 0.
    std::lock_guard<std::mutex> guard(m_queueLock);
    *bytes = static_cast<int>(m_capacity - std::min(m_capacity, m_queuedBytes));
    return 0;
}

// Empties the queue and resets what depends on stream continuity. The caller must hold
// m_queueLock.
void CPlayHandle::DropQueued() {
    m_queue.clear();
    m_queuedBytes = 0;
    m_videoFrames = 0;
    m_waitKey = true;
    // Only a request: the decoder may be busy on the decoding thread, so ProcessVideo does the
    // flush before the next video frame.
    m_resetDecoder = true;
    m_paceStamp = -1;
    // The queue is now empty, which lets a file thread waiting for room go on, and ends a wait in
    // Pace.
    m_queueChanged.notify_all();
}

int CPlayHandle::ResetStream() {
    std::lock_guard<std::mutex> guard(m_queueLock);
    DropQueued();
    return 0;
}

// Finds the first queued video frame stamped at or after the wanted time. The index counts video
// frames only, from the front of the queue, and result is left untouched when nothing matches.
int CPlayHandle::SearchFrame(int stampLow, int stampHigh, REELVORA_SearchResult* result) {
    if (result == nullptr) return 1;
    // Each half goes through uint32_t first so that a negative low half does not spread its sign
    // into the high one: low -1 and high 1 give 0x1FFFFFFFF.
    const int64_t wanted = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(stampHigh)) << 32) |
                                                static_cast<uint32_t>(stampLow));
    std::lock_guard<std::mutex> guard(m_queueLock);
    int index = 0;
    for (const auto& frame : m_queue) {
        if (!frame.IsVideo()) continue;
        if (frame.Stamp() >= wanted) {
            result->nFrameIndex = index;
            result->nStampLow = static_cast<int>(frame.stampLow);
            result->nStampHigh = static_cast<int>(frame.stampHigh);
            return 0;
        }
        ++index;
    }
    return 1;
}

int CPlayHandle::SetDelayTime(int minMs, int maxMs) {
    // An inverted window is refused, because ApplyLatencyWindow relies on the minimum not
    // exceeding the maximum.
    if (minMs < 0 || maxMs < minMs) return 1;
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_delayMinMs = minMs;
    m_delayMaxMs = maxMs;
    return 0;
}

// ---- Play control ----------------------------------------------------------------------------------------------

int CPlayHandle::Pause(int pause) {
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_paused = pause != 0;
        // Steps left over from OneByOne are dropped, so they cannot let frames through during a
        // new pause.
        m_steps = 0;
        m_paceStamp = -1;
    }
    m_queueChanged.notify_all();
    return 0;
}

int CPlayHandle::OneByOne() {
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_paused = true;
        // Steps add up: three calls in quick succession let three queued video frames through
        // while the handle stays paused.
        ++m_steps;
    }
    m_queueChanged.notify_all();
    return 0;
}

int CPlayHandle::SetPlayRate(int rate) {
    // The bound keeps the shift in Pace small: rate 4 gives 1 << 4, or 16 times the speed, and -4
    // gives a sixteenth.
    if (rate < -kMaxRate || rate > kMaxRate) return 1;
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_rate = rate;
    m_paceStamp = -1;
    return 0;
}

int CPlayHandle::SetPlayIFrame(int keyFramesOnly) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_keyOnly = keyFramesOnly != 0;
    m_paceStamp = -1;
    return 0;
}

int CPlayHandle::GetPlayStamp(int* stampLow) {
    if (stampLow == nullptr) return 1;
    std::lock_guard<std::mutex> guard(m_stateLock);
    *stampLow = static_cast<int>(m_playStampLow);
    return 0;
}

// ---- Sound -------------------------------------------------------------------------------------------------------

int CPlayHandle::PlaySound() {
    std::lock_guard<std::mutex> guard(m_soundLock);
    // A second call keeps the running output. The volume is stored apart from it, so a value set
    // while sound was off applies here.
    if (!m_output) {
        m_output = std::make_unique<CAudioOutput>();
        m_output->SetVolume(m_volume);
    }
    return 0;
}

int CPlayHandle::StopSound() {
    // Declared outside the locked block so that the output is destroyed after m_soundLock is
    // released; a slow shutdown then does not hold up ProcessAudio.
    std::unique_ptr<CAudioOutput> output;
    {
        std::lock_guard<std::mutex> guard(m_soundLock);
        output = std::move(m_output);
    }
    return 0;
}

int CPlayHandle::SetVolume(int volume) {
    if (volume < 0 || volume > 100) return 1;
    std::lock_guard<std::mutex> guard(m_soundLock);
    m_volume = volume;
    if (m_output) m_output->SetVolume(volume);
    return 0;
}

// ---- Callbacks ---------------------------------------------------------------------------------------------------

int CPlayHandle::AddPlayView(HWND window, void* user, REELVORA_DisplayCallback callback) {
    // Each window has at most one entry: adding it again replaces its user pointer and callback.
    // The callback may be null, in which case the view only shows pictures.
    if (window == nullptr) return 1;
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    for (auto& view : m_views) {
        if (view.window != window) continue;
        view.user = user;
        view.display = callback;
        return 0;
    }
    m_views.push_back(View{window, user, callback});
    return 0;
}

int CPlayHandle::RemovePlayView(HWND window) {
    // The callback lock is held while pictures are presented on the views: once it is ours, none is.
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    const auto it = std::find_if(m_views.begin(), m_views.end(), [&](const View& v) { return v.window == window; });
    if (it == m_views.end()) return 1;
    m_views.erase(it);
    return 0;
}

int CPlayHandle::SetDisplayCallBack(void* user, REELVORA_DisplayCallback callback) {
    // Callbacks are called under this lock, so once a setter returns on another thread the old
    // callback is no longer running. The mutex is recursive, which lets a callback call a setter
    // itself.
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    m_displayUser = user;
    m_display = callback;
    return 0;
}

int CPlayHandle::SetDecCallBack(void* user, REELVORA_DecCallback callback) {
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    m_decUser = user;
    m_dec = callback;
    return 0;
}

int CPlayHandle::SetDecCBEx(void* user, REELVORA_DecCallbackEx callback) {
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    m_decExUser = user;
    m_decEx = callback;
    return 0;
}

int CPlayHandle::SetUsrDataBack(void* user, REELVORA_UsrDataCallback callback) {
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    m_usrUser = user;
    m_usr = callback;
    return 0;
}

int CPlayHandle::SetEndCallBack(void* user, REELVORA_EndCallback callback) {
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    m_endUser = user;
    m_end = callback;
    return 0;
}

int CPlayHandle::SetSourceBufCallBack(int thresholdBytes, void* user, REELVORA_SourceBufCallback callback) {
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    // DecodeOne compares this with the queued bytes after each frame it has handled.
    m_sourceThreshold = thresholdBytes;
    m_sourceUser = user;
    m_source = callback;
    return 0;
}

// ---- Picture -------------------------------------------------------------------------------------------------------

int CPlayHandle::CaptureBMP(const char* path) {
    // The lock is held through conversion and writing, so OnPicture cannot replace m_last
    // meanwhile; it waits until the file is done. Returns 1 before the first picture has been
    // decoded.
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_last != nullptr && WriteBmpFile(path, m_last) ? 0 : 1;
}

int CPlayHandle::CaptureJPEG(const char* path) {
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_last != nullptr && WriteJpegFile(path, m_last) ? 0 : 1;
}

int CPlayHandle::FlashWnd() {
    // The handle is copied out so that the repaint runs without m_stateLock.
    HWND window;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        window = m_window;
    }
    return window != nullptr && SurfaceRepaint(window) ? 0 : 1;
}

int CPlayHandle::SetColorParams(int brightness, int contrast, int saturation, int hue) {
    auto inRange = [](int v) { return v >= 0 && v <= 255; };
    // All four values are checked before any is stored, so a bad one leaves the old set intact.
    if (!inRange(brightness) || !inRange(contrast) || !inRange(saturation) || !inRange(hue)) return 1;
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_colors = ColorParams{brightness, contrast, saturation, hue};
    return 0;
}

int CPlayHandle::GetColorParams(int* brightness, int* contrast, int* saturation, int* hue) {
    if (brightness == nullptr || contrast == nullptr || saturation == nullptr || hue == nullptr) return 1;
    std::lock_guard<std::mutex> guard(m_stateLock);
    *brightness = m_colors.brightness;
    *contrast = m_colors.contrast;
    *saturation = m_colors.saturation;
    *hue = m_colors.hue;
    return 0;
}

int CPlayHandle::ShowOSDText(int line, const char* text, int x, int y, int flags, int colour) {
    if (line < 0 || line >= kOsdLines) return 1;
    std::lock_guard<std::mutex> guard(m_stateLock);
    OsdLine& osd = m_osd[static_cast<size_t>(line)];
    // strnlen bounds the read to kOsdTextMax bytes even when no terminator comes earlier. Null
    // text clears the line, since Present skips empty ones.
    osd.text = text == nullptr ? std::string() : std::string(text, strnlen(text, kOsdTextMax));
    osd.x = x;
    osd.y = y;
    osd.flags = flags;
    osd.colour = static_cast<COLORREF>(colour);
    return 0;
}

// ---- Decoding thread
// -------------------------------------------------------------------------------------------------

void CPlayHandle::ApplyLatencyWindow() {
    // Live mode: when the buffer holds more than the maximum delay, jump to the newest key frame whose
    // delay is within the window; without one, decode without showing until the delay is back at the
    // minimum. Stamps that do not increase never trigger it.
    if (m_queue.size() < 2) return;
    // Called by NextFrame with m_queueLock held. The delay is the stamp distance between the two
    // ends of the queue.
    const int64_t newest = m_queue.back().Stamp();
    const int64_t delay = newest - m_queue.front().Stamp();
    if (delay <= m_delayMaxMs) {
        // Display resumes only at the minimum, not as soon as the delay falls below the maximum,
        // which keeps it from switching on and off around a single limit.
        if (m_skipDisplay && delay <= m_delayMinMs) m_skipDisplay = false;
        return;
    }
    // Searches from the newest frame down to index 1; the front is left out because its delay is
    // already too long. With a maximum of 400 and stamps 0, 200 (key), 700 (key) and 1000, the key
    // frame at 700 is 300 behind, so the two frames before it are dropped.
    for (size_t i = m_queue.size(); i-- > 1;) {
        if (m_queue[i].IsKey() && newest - m_queue[i].Stamp() <= m_delayMaxMs) {
            for (size_t j = 0; j < i; ++j) {
                // The byte and video counters must follow each removal, or the capacity check and
                // GetVideoFrameNum drift away from the queue.
                m_queuedBytes -= m_queue.front().data.size();
                if (m_queue.front().IsVideo()) --m_videoFrames;
                m_queue.pop_front();
            }
            m_skipDisplay = false;
            return;
        }
    }
    m_skipDisplay = true;
}

// Takes the next frame, or returns nothing on shutdown or, with wait false, when no frame may be
// taken now. A paused handle gives out frames only while steps remain.
std::optional<CPlayHandle::Frame> CPlayHandle::NextFrame(bool wait) {
    std::unique_lock<std::mutex> lock(m_queueLock);
    const auto ready = [this] { return m_stop || (!m_queue.empty() && (!m_paused || m_steps > 0)); };
    if (wait) {
        m_queueChanged.wait(lock, ready);
    } else if (!ready()) {
        return std::nullopt;
    }
    // Shutdown wins over queued frames: what is left in the queue is not decoded.
    if (m_stop) return std::nullopt;
    // The queue is not empty here and cannot become so, because the latency jump keeps the key
    // frame it lands on; front() below stays valid.
    if (m_mode != kModePlayback) ApplyLatencyWindow();
    Frame frame = std::move(m_queue.front());
    m_queue.pop_front();
    m_queuedBytes -= frame.data.size();
    if (frame.IsVideo()) --m_videoFrames;
    // Only video uses up a step, so sound, heads and data queued ahead of the next video frame
    // pass through with it.
    if (m_paused && frame.IsVideo()) --m_steps;
    lock.unlock();
    m_queueChanged.notify_all();  // room for a waiting file reader
    return frame;
}

void CPlayHandle::Run() {
    while (auto frame = NextFrame(true)) DecodeOne(*frame);
}

// Handles what can be taken now and returns without blocking when the queue is empty or paused.
void CPlayHandle::DecodeQueued() {
    while (auto frame = NextFrame(false)) DecodeOne(*frame);
}

// Handles one frame, then reports a low buffer. The figures are read under m_queueLock, which is
// released before the callback runs, so the callback can queue more input without blocking on it.
void CPlayHandle::DecodeOne(Frame& frame) {
    Process(frame);
    int remain = 0;
    int queued = 0;
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        remain = static_cast<int>(m_capacity - std::min(m_capacity, m_queuedBytes));
        queued = static_cast<int>(m_queuedBytes);
    }
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    if (m_source != nullptr && queued < m_sourceThreshold) m_source(remain, m_sourceUser);
}

void CPlayHandle::Process(Frame& frame) {
    switch (frame.type) {
        case kReelvoraFrameHead:
            // A head that cannot be parsed leaves the previous one in force.
            if (auto head = ParseStreamHead(frame.data)) {
                // A closed decoder is reopened by the next frame of its kind, which then picks the
                // codec from the new head.
                if (m_haveHead && head->video != m_head.video) m_decoder.Close();
                if (m_haveHead && head->audioCodec != m_head.audioCodec) m_audioDecoder.Close();
                m_head = *head;
                m_haveHead = true;
            }
            break;
        case kReelvoraFrameVideoKey:
        case kReelvoraFrameVideo:
            ProcessVideo(frame);
            break;
        case kReelvoraFrameAudio:
            ProcessAudio(frame);
            break;
        case kReelvoraFrameData: {
            std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
            if (m_usr != nullptr)
                m_usr(frame.data.data(), static_cast<int>(frame.data.size()), static_cast<int>(frame.stampLow),
                      static_cast<int>(frame.stampHigh), m_usrUser);
            break;
        }
        case kRawChunkType:
            ProcessRaw(frame);
            break;
        default:
            break;
    }
}

// Decides whether a video frame is decoded at all. After a reset everything up to the next key
// frame is discarded, since those frames refer to pictures the decoder no longer has.
void CPlayHandle::ProcessVideo(Frame& frame) {
    bool keyOnly;
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        if (m_resetDecoder) {
            // Done here rather than in DropQueued so that the flush happens between two frames,
            // never during a decode.
            m_decoder.Flush();
            m_resetDecoder = false;
        }
        if (frame.IsKey()) m_waitKey = false;
        if (m_waitKey) return;
        // Copied so that decoding, with the callbacks and pacing it leads to, runs without the
        // queue lock.
        keyOnly = m_keyOnly;
    }
    if ((keyOnly && !frame.IsKey()) || !m_decodeVideo) return;
    if (!m_decoder.IsOpen()) {
        // The stream head has priority, then the bytes of the frame itself, and H.264 is the last
        // resort.
        VideoCodec codec = m_haveHead ? m_head.video : VideoCodec::None;
        if (codec == VideoCodec::None) codec = SniffVideoCodec(frame.data);
        if (codec == VideoCodec::None) codec = VideoCodec::H264;
        if (!m_decoder.Open(codec)) return;
    }
    m_decoder.Decode(frame.data, frame.Stamp(), [&](const AVFrame* picture) { OnPicture(picture, frame); });
}

// Cuts a raw chunk into frames and passes each to ProcessVideo, so the key frame rules apply to
// them as well. The parser keeps unfinished data between calls, and a frame may therefore span
// several chunks.
void CPlayHandle::ProcessRaw(const Frame& frame) {
    if (frame.data.empty()) return;
    VideoCodec codec = m_decoder.Codec();
    if (!m_decoder.IsOpen()) {
        codec = m_haveHead ? m_head.video : SniffVideoCodec(frame.data);
        if (codec == VideoCodec::None) codec = VideoCodec::H264;
        if (m_decodeVideo && !m_decoder.Open(codec)) return;
    }
    if (m_parser == nullptr) {
        m_parser = av_parser_init(codec == VideoCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
        if (m_parser == nullptr) return;
    }
    if (m_parserContext == nullptr) m_parserContext = avcodec_alloc_context3(nullptr);
    if (m_parserContext == nullptr) return;
    // The parser reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past its input, which must be zero.
    m_rawPadded.assign(frame.data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(m_rawPadded.data(), frame.data.data(), frame.data.size());
    const uint8_t* data = m_rawPadded.data();
    int size = static_cast<int>(frame.data.size());
    // Each call consumes some input and may complete at most one frame, so the loop runs until the
    // chunk is used up. An outSize of 0 means the parser needs more data.
    while (size > 0) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int used =
            av_parser_parse2(m_parser, m_parserContext, &out, &outSize, data, size, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0) break;
        data += used;
        size -= used;
        if (outSize > 0) {
            Frame unit;
            unit.type = m_parser->key_frame == 1 ? kReelvoraFrameVideoKey : kReelvoraFrameVideo;
            // The bytes are copied because the parser's output pointer is not meant to be kept
            // past the next parse call.
            unit.data.assign(out, out + outSize);
            ProcessVideo(unit);
        }
    }
}

// Receives each picture from the decoder, on the thread that decodes. It keeps a reference for
// captures, then calls the decode callbacks, and last shows the picture.
void CPlayHandle::OnPicture(const AVFrame* picture, const Frame& frame) {
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (m_last == nullptr) m_last = av_frame_alloc();
        if (m_last != nullptr) {
            // av_frame_ref expects an empty destination, so the old picture is released first. The
            // new one shares its buffers with the decoder's frame; no pixels are copied.
            av_frame_unref(m_last);
            av_frame_ref(m_last, picture);
        }
        m_playStampLow = frame.stampLow;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
        if (m_decEx != nullptr)
            m_decEx(picture->data[0], picture->data[1], picture->data[2], picture->linesize[0], picture->linesize[1],
                    picture->width, picture->height, m_decExUser);
        if (m_dec != nullptr && IsI420(picture->format)) {
            const int w = picture->width;
            const int h = picture->height;
            // Chroma sizes round up for odd pictures: 5 x 3 gives planes of 3 x 2, so the buffer
            // takes 15 + 2 * 6 = 27 bytes.
            const int cw = (w + 1) / 2;
            const int ch = (h + 1) / 2;
            m_i420.resize(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(cw) * ch);
            uint8_t* out = m_i420.data();
            // Copied row by row because linesize may be larger than the width, while this callback
            // gets the planes packed without gaps.
            for (int y = 0; y < h; ++y, out += w) std::memcpy(out, picture->data[0] + y * picture->linesize[0], w);
            for (int plane = 1; plane <= 2; ++plane)
                for (int y = 0; y < ch; ++y, out += cw)
                    std::memcpy(out, picture->data[plane] + y * picture->linesize[plane], cw);
            m_dec(m_i420.data(), static_cast<int>(m_i420.size()), w, h, static_cast<int>(frame.stampLow),
                  static_cast<int>(frame.stampHigh), m_decUser);
        }
    }
    bool skip;
    int mode;
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        skip = m_skipDisplay;
        mode = m_mode;
    }
    // Only the display is skipped. The picture was still decoded, so later frames that refer to it
    // stay intact.
    if (skip) return;
    if (mode == kModePlayback) Pace(frame);
    Present(picture, frame);
}

void CPlayHandle::Pace(const Frame& frame) {
    // Playback: a picture is shown when its stamp is due, relative to the first one after a change, at
    // the play rate (2^rate times real time).
    std::unique_lock<std::mutex> lock(m_queueLock);
    const auto now = std::chrono::steady_clock::now();
    const int64_t stamp = frame.Stamp();
    int64_t stepMs = stamp - m_paceStamp;
    // A missing reference, a stamp that stands still or runs back, or a gap above the limit gives
    // no usable interval. Stamps 1000 and 1040 give 40; 1000 and 900 would give -100, so the
    // fallback is used.
    if (m_paceStamp < 0 || stepMs <= 0 || stepMs > kMaxPaceStepMs) stepMs = CurrentTiming().pacingFallbackMs;
    // Without a reference, with key frames only, or while stepping in a pause, the picture is
    // shown at once and becomes the new reference.
    if (m_paceStamp < 0 || m_keyOnly || m_paused) {
        m_paceStamp = stamp;
        m_paceTime = now;
        return;
    }
    // Rate 1 gives speed 2 and halves the interval; rate -2 gives 0.25 and makes it four times as
    // long.
    const double speed = m_rate >= 0 ? static_cast<double>(1 << m_rate) : 1.0 / static_cast<double>(1 << -m_rate);
    const auto due = m_paceTime + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      Scaled(static_cast<int>(stepMs)) / speed);
    // Waiting releases m_queueLock, so input goes on meanwhile. Pause and DropQueued clear the
    // stamp and notify, which ends the wait early, as shutdown does.
    m_queueChanged.wait_until(lock, due, [this] { return m_stop || m_paceStamp < 0; });
    m_paceStamp = stamp;
    // The next interval counts from the due time rather than from the actual wake-up, so small
    // delays do not add up.
    m_paceTime = std::max(due, m_paceTime);
}

void CPlayHandle::Present(const AVFrame* picture, const Frame& frame) {
    HWND window;
    std::array<OsdLine, kOsdLines> osd;
    ColorParams colors;
    {
        // Everything needed is copied under the lock, so the setters do not wait for conversion
        // and drawing.
        std::lock_guard<std::mutex> guard(m_stateLock);
        window = m_window;
        colors = m_colors;
        bool anyText = false;
        for (const auto& line : m_osd) anyText = anyText || !line.text.empty();
        // The strings are copied only when there is text; otherwise osd keeps its empty lines and
        // the drawing loop skips them.
        if (anyText) osd = m_osd;
    }
    // The views come first and do not depend on the main window, which may be null.
    PresentViews(picture, frame, colors);
    if (window == nullptr) return;
    SIZE size{};
    // Nothing is converted for a hidden window (0 x 0).
    if (!SurfaceGetSize(window, &size) || size.cx <= 0 || size.cy <= 0) return;
    const int width = static_cast<int>(size.cx);
    const int height = static_cast<int>(size.cy);
    // A surface that converts and scales planes itself gets them as they are; others get the picture converted
    // at the window's size, once.
    HDC dc = IsI420(picture->format) ? SurfaceBeginPlanes(window, PlanesOf(picture, colors, width, height)) : nullptr;
    // Null means that the picture is not 4:2:0 or that the surface did not take the planes; both
    // fall back to conversion into the surface's own image.
    if (dc == nullptr) {
        if (!m_converter.PrepareBgra(picture, width, height, colors)) return;
        platform::SurfaceImage image;
        dc = SurfaceBeginFrame(window, width, height, &image);
        if (dc == nullptr) return;
        m_converter.ToBgra(picture, image.pixels, image.strideBytes);
    }
    for (const auto& line : osd) {
        if (line.text.empty()) continue;
        // Bit 0 of the flags measures y from the bottom edge: in a window 480 high, y 20 becomes
        // 460.
        const int y = (line.flags & 1) ? height - line.y : line.y;
        SurfaceDrawText(dc, line.x, y, line.text.c_str(), line.colour, 0);
    }
    {
        // The callback runs after the text and before SurfaceEndFrame, so the device context it
        // gets belongs to a frame still being drawn.
        std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
        if (m_display != nullptr)
            m_display(dc, picture->width, picture->height, width, height, static_cast<int>(frame.stampLow),
                      static_cast<int>(frame.stampHigh), m_displayUser);
    }
    SurfaceEndFrame(window, dc);
}

void CPlayHandle::PresentViews(const AVFrame* picture, const Frame& frame, const ColorParams& colors) {
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    if (m_views.empty()) return;
    // Hidden views (0 x 0) get nothing; the picture is converted once, at the largest view's size, and each
    // surface scales it to its own.
    struct Target {
        const View* view;
        SIZE size;
    };
    std::vector<Target> targets;
    targets.reserve(m_views.size());
    SIZE largest{};
    for (const auto& view : m_views) {
        SIZE size{};
        if (!SurfaceGetSize(view.window, &size) || size.cx <= 0 || size.cy <= 0) continue;
        targets.push_back(Target{&view, size});
        // Compared by area: 640 x 480 (307200) wins over 800 x 300 (240000).
        if (size.cx * size.cy > largest.cx * largest.cy) largest = size;
    }
    if (targets.empty()) return;
    const int width = static_cast<int>(largest.cx);
    const int height = static_cast<int>(largest.cy);
    bool converted = false;
    for (const auto& target : targets) {
        HWND window = target.view->window;
        HDC dc =
            IsI420(picture->format) ? SurfaceBeginPlanes(window, PlanesOf(picture, colors, width, height)) : nullptr;
        if (dc == nullptr) {
            // Converted on first need, so nothing is converted when all surfaces take planes, and
            // later views reuse m_viewPixels.
            if (!converted) {
                if (!m_converter.PrepareBgra(picture, width, height, colors)) return;
                m_viewPixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
                m_converter.ToBgra(picture, m_viewPixels.data(), width * 4);
                converted = true;
            }
            platform::SurfaceImage image;
            dc = SurfaceBeginFrame(window, width, height, &image);
            // A view that cannot start a frame is passed over; the others still get the picture.
            if (dc == nullptr) continue;
            // The surface may use a longer stride than width * 4, so rows are copied one at a
            // time.
            for (int y = 0; y < height; ++y)
                std::memcpy(image.pixels + static_cast<size_t>(y) * static_cast<size_t>(image.strideBytes),
                            m_viewPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4,
                            static_cast<size_t>(width) * 4);
        }
        if (target.view->display != nullptr)
            target.view->display(dc, picture->width, picture->height, width, height, static_cast<int>(frame.stampLow),
                                 static_cast<int>(frame.stampHigh), target.view->user);
        SurfaceEndFrame(window, dc);
    }
}

void CPlayHandle::ProcessAudio(const Frame& frame) {
    // Held for the whole decode and write, so StopSound cannot take the output away in between.
    std::lock_guard<std::mutex> guard(m_soundLock);
    if (!m_output) return;
    if (!m_audioDecoder.IsOpen()) {
        // A-law is assumed when there is no head or the head names no audio codec.
        const int codec = m_haveHead && m_head.audioCodec != kAudioNone ? m_head.audioCodec : kAudioAlaw;
        auto head = AudioHeadFor(codec);
        if (!head || !m_audioDecoder.Open(*head)) return;
    }
    m_pcm.clear();
    if (m_audioDecoder.Decode(frame.data, m_pcm)) m_output->Write(m_pcm.data(), m_pcm.size());
}

// ---- File playback ------------------------------------------------------------------------------------------------

int CPlayHandle::OpenFile(const char* path) {
    // Ends the old file thread before m_reader is replaced, since that thread reads through it.
    CloseFile();
    auto reader = std::make_unique<CRecordReader>();
    // The new reader becomes m_reader only after it has opened, so a failed call leaves no file
    // open.
    if (!reader->Open(path)) return 1;
    m_reader = std::move(reader);
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        DropQueued();
        m_streamOpen = true;
        // A capacity set by OpenStream is kept; otherwise the buffer gets 2 MiB (2097152 bytes).
        if (m_capacity == 0) m_capacity = 2u << 20;
        m_mode = kModePlayback;
        // Playback starts paused: the file thread fills the buffer, but NextFrame gives nothing
        // out until Play or a single step.
        m_paused = true;
    }
    m_fileStop = false;
    m_fileEnded = false;
    m_fileThread = std::thread([this] { RunFile(0); });
    return 0;
}

// Must be called without m_queueLock held: it takes that lock itself, and the file thread needs it
// to finish before the join can return.
void CPlayHandle::StopFileThread() {
    if (!m_fileThread.joinable()) return;
    {
        // Under the lock, so a file thread about to wait for room cannot miss it.
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_fileStop = true;
    }
    m_queueChanged.notify_all();
    m_fileThread.join();
}

int CPlayHandle::CloseFile() {
    // The thread has to be gone before the reader it uses is destroyed.
    StopFileThread();
    m_reader.reset();
    std::lock_guard<std::mutex> guard(m_queueLock);
    DropQueued();
    return 0;
}

int CPlayHandle::GetFileInfo(void* info) {
    if (info == nullptr || !m_reader) return 1;
    m_reader->FileInfo(static_cast<uint8_t*>(info));
    return 0;
}

int CPlayHandle::Play() {
    if (!m_reader) return 1;
    return Pause(0);
}

int CPlayHandle::Stop() {
    if (!m_reader) return 1;
    Pause(1);
    // Rewinds while paused, so the buffer refills from the start and is ready for the next Play.
    return SetPlayTime(0);
}

int CPlayHandle::PlayOneIFrame() {
    SetPlayIFrame(1);
    return OneByOne();
}

int CPlayHandle::GetPlayTime(int* seconds) {
    if (seconds == nullptr || !m_reader) return 1;
    std::lock_guard<std::mutex> guard(m_stateLock);
    *seconds = static_cast<int>(m_playSeconds);
    return 0;
}

int CPlayHandle::SetPlayTime(int seconds) {
    if (!m_reader || seconds < 0) return 1;
    // Order matters: with the thread stopped first, no frame from the old position can enter the
    // queue after it is emptied.
    StopFileThread();
    const auto start = m_reader->KeyFrameAt(seconds);
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        DropQueued();
    }
    m_fileStop = false;
    m_fileEnded = false;
    // When no key frame is found, the start is set past the last index entry, so RunFile reads
    // nothing and goes straight to its end handling.
    const size_t first = start.value_or(m_reader->Index().size());
    m_fileThread = std::thread([this, first] { RunFile(first); });
    return 0;
}

// Body of the file thread: reads frames from the given index entry on and queues them, with a full
// buffer holding it back. A failed read ends the loop like the end of the file, while a refused
// Enqueue returns without the end callback.
void CPlayHandle::RunFile(size_t first) {
    std::vector<uint8_t> data;
    const auto& index = m_reader->Index();
    for (size_t i = first; i < index.size() && !m_fileStop; ++i) {
        // The raw-stream marker is ours; a file that carries it is not trusted with the raw parser.
        if (index[i].head.type == kRawChunkType) continue;
        if (!m_reader->ReadFrame(i, data)) break;
        Frame frame;
        frame.type = index[i].head.type;
        frame.stampLow = index[i].head.stampLow;
        frame.stampHigh = index[i].head.stampHigh;
        frame.data = data;
        {
            std::lock_guard<std::mutex> guard(m_stateLock);
            m_playSeconds = m_reader->SecondsFromBegin(index[i].head.seconds);
        }
        if (Enqueue(std::move(frame), true) != 0) return;
    }
    m_fileEnded = true;
    // Tell the owner once the last frame has left the buffer.
    {
        std::unique_lock<std::mutex> lock(m_queueLock);
        // A stop while waiting here also suppresses the end callback, so seeking or closing does
        // not report an end.
        m_queueChanged.wait(lock, [this] { return m_stop || m_fileStop || m_queue.empty(); });
        if (m_stop || m_fileStop) return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    if (m_end != nullptr) m_end(m_endUser);
}

}  // namespace reelvora
