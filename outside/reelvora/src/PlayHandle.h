#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AudioCodec.h"
#include "AudioDevice.h"
#include "Formats.h"
#include "PictureConverter.h"
#include "VideoDecoder.h"
#include "reelvora/reelvora.h"

struct AVFrame;
struct AVCodecParserContext;
struct AVCodecContext;

namespace reelvora {

class CRecordReader;

// A play handle: a bounded stream buffer filled by the caller, a decoding thread that decodes, paces,
// hands the picture to the window's surface (as planes, or converted to its size), and calls the callbacks.
//
// Locks, never nested: m_queueLock (stream buffer and play control), m_stateLock (window, on-screen text,
// colours, last picture), m_callbackLock (callbacks; held while one runs, so a setter or Close that
// returns guarantees the old callback runs no more). A callback may call the setters of its own handle
// (the callback lock is re-entrant) but must not close it.
class CPlayHandle {
public:
    CPlayHandle();
    // A handle without its decoding thread and without a video decoder, for fuzzing the frame handling (stream
    // heads, the raw-stream cutter, the latency window, user data): DecodeQueued does the thread's work on the
    // caller's thread, video frames go no further than the decoder's door. File playback needs the thread.
    struct FramesOnly {};
    explicit CPlayHandle(FramesOnly);
    // Stops the decoding and file threads; no callback runs afterwards.
    ~CPlayHandle();
    CPlayHandle(const CPlayHandle&) = delete;
    CPlayHandle& operator=(const CPlayHandle&) = delete;

    int SetPlayWnd(HWND window);
    // A further window that every picture is presented on, with a display callback of its own (a window added
    // again replaces its callback). After RemovePlayView returns the view's callback runs no more.
    int AddPlayView(HWND window, void* user, REELVORA_DisplayCallback callback);
    int RemovePlayView(HWND window);
    int AdjustedWndRect();
    int OpenStream(int bufferBytes, int mode);
    int CloseStream();
    int SetStreamMode(int mode);
    int StreamSetPlayBuffer(int frames);
    int SetStreamAttr(int attr, int value);
    int InputStreamData(const void* data, int length);
    int InputFrameData(const void* frame, int length, int type, int stampLow, int stampHigh);
    int GetVideoFrameNum(int* count);
    int GetSourceBufferRemain(int* bytes);
    int ResetStream();
    int SearchFrame(int stampLow, int stampHigh, REELVORA_SearchResult* result);
    int SetDelayTime(int minMs, int maxMs);

    int Pause(int pause);
    int OneByOne();
    int SetPlayRate(int rate);
    int SetPlayIFrame(int keyFramesOnly);
    int GetPlayStamp(int* stampLow);

    int OpenFile(const char* path);
    int CloseFile();
    int GetFileInfo(void* info);
    int Play();
    int Stop();
    int PlayOneIFrame();
    int GetPlayTime(int* seconds);
    int SetPlayTime(int seconds);

    int PlaySound();
    int StopSound();
    int SetVolume(int volume);

    int SetDisplayCallBack(void* user, REELVORA_DisplayCallback callback);
    int SetDecCallBack(void* user, REELVORA_DecCallback callback);
    int SetDecCBEx(void* user, REELVORA_DecCallbackEx callback);
    int SetUsrDataBack(void* user, REELVORA_UsrDataCallback callback);
    int SetEndCallBack(void* user, REELVORA_EndCallback callback);
    int SetSourceBufCallBack(int thresholdBytes, void* user, REELVORA_SourceBufCallback callback);

    int CaptureBMP(const char* path);
    int CaptureJPEG(const char* path);
    int FlashWnd();
    int SetColorParams(int brightness, int contrast, int saturation, int hue);
    int GetColorParams(int* brightness, int* contrast, int* saturation, int* hue);
    int ShowOSDText(int line, const char* text, int x, int y, int flags, int colour);

    // Handles every frame the buffer holds and may play now, as the decoding thread would (FramesOnly handles).
    void DecodeQueued();

    static constexpr int kOsdLines = 6;
    static constexpr size_t kOsdTextMax = 511;
    static constexpr int kModePlayback = 1;

private:
    struct Frame {
        int type = 0;
        std::vector<uint8_t> data;
        uint32_t stampLow = 0;
        uint32_t stampHigh = 0;
        int64_t Stamp() const { return static_cast<int64_t>((static_cast<uint64_t>(stampHigh) << 32) | stampLow); }
        bool IsVideo() const;
        bool IsKey() const;
    };
    struct OsdLine {
        std::string text;
        int x = 0;
        int y = 0;
        int flags = 0;
        COLORREF colour = 0;
    };

    void Run();
    void RunFile(size_t first);
    // The next frame to play; waits for one unless told not to (nullopt then when none may play now).
    std::optional<Frame> NextFrame(bool wait);
    // Decodes one frame and tells the source-buffer callback.
    void DecodeOne(Frame& frame);
    void ApplyLatencyWindow();
    void DropQueued();
    void Process(Frame& frame);
    void ProcessVideo(Frame& frame);
    void ProcessRaw(const Frame& frame);
    void OnPicture(const AVFrame* picture, const Frame& frame);
    void Present(const AVFrame* picture, const Frame& frame);
    // The picture on the added views (under the callback lock).
    void PresentViews(const AVFrame* picture, const Frame& frame, const ColorParams& colors);
    void Pace(const Frame& frame);
    void ProcessAudio(const Frame& frame);
    void StopFileThread();
    int Enqueue(Frame&& frame, bool waitForRoom);

    // Stream buffer and play control; guarded by m_queueLock.
    std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    std::deque<Frame> m_queue;
    size_t m_queuedBytes = 0;
    size_t m_capacity = 0;
    int m_videoFrames = 0;
    bool m_streamOpen = false;
    bool m_stop = false;
    bool m_paused = false;
    int m_steps = 0;
    int m_mode = 0;
    int m_rate = 0;
    bool m_keyOnly = false;
    int m_delayMinMs;
    int m_delayMaxMs;
    bool m_waitKey = true;
    bool m_skipDisplay = false;
    bool m_resetDecoder = false;
    int64_t m_paceStamp = -1;
    std::chrono::steady_clock::time_point m_paceTime;

    // Window, on-screen text, colours, last picture, play stamp; guarded by m_stateLock.
    std::mutex m_stateLock;
    HWND m_window = nullptr;
    std::array<OsdLine, kOsdLines> m_osd;
    ColorParams m_colors;
    AVFrame* m_last = nullptr;
    uint32_t m_playStampLow = 0;
    int64_t m_playSeconds = 0;

    // Callbacks; guarded by m_callbackLock.
    std::recursive_mutex m_callbackLock;
    void* m_displayUser = nullptr;
    REELVORA_DisplayCallback m_display = nullptr;
    struct View {
        HWND window = nullptr;
        void* user = nullptr;
        REELVORA_DisplayCallback display = nullptr;
    };
    std::vector<View> m_views;
    std::vector<BYTE> m_viewPixels;  // the picture converted once for several views (decoding thread)
    void* m_decUser = nullptr;
    REELVORA_DecCallback m_dec = nullptr;
    void* m_decExUser = nullptr;
    REELVORA_DecCallbackEx m_decEx = nullptr;
    void* m_usrUser = nullptr;
    REELVORA_UsrDataCallback m_usr = nullptr;
    void* m_endUser = nullptr;
    REELVORA_EndCallback m_end = nullptr;
    void* m_sourceUser = nullptr;
    REELVORA_SourceBufCallback m_source = nullptr;
    int m_sourceThreshold = 0;

    const bool m_decodeVideo = true;

    // Owned by the decoding thread.
    StreamHead m_head;
    bool m_haveHead = false;
    CVideoDecoder m_decoder;
    AVCodecParserContext* m_parser = nullptr;
    AVCodecContext* m_parserContext = nullptr;
    std::vector<uint8_t> m_rawPadded;
    CPictureConverter m_converter;
    std::vector<uint8_t> m_i420;
    CAudioDecoder m_audioDecoder;
    std::vector<int16_t> m_pcm;

    // Sound; the output is made by PlaySound and used by the decoding thread under m_soundLock.
    std::mutex m_soundLock;
    std::unique_ptr<CAudioOutput> m_output;
    int m_volume = 100;

    // File playback; the file thread and reader are started and stopped by the caller's thread.
    std::unique_ptr<CRecordReader> m_reader;
    std::thread m_fileThread;
    std::atomic<bool> m_fileStop{false};
    std::atomic<bool> m_fileEnded{false};

    std::thread m_thread;
};

}  // namespace reelvora
