#pragma once

#include <cstdint>
#include <utility>

#include "platform/WinTypes.h"

struct DecoderHandle;

namespace streamora {

// The channels' one way to a play handle of the decoding library: the own decoder of a live-video or playback
// channel, which draws into the caller's window. Calls on a port without a handle go to the decoding library
// with a null handle (it answers 1); without the decoding library nothing opens, every call does nothing and a
// call with a result answers 1.
//
// Not locked: each port is guarded by one lock of its owner, held across every call.
class CDecoderPort {
public:
    static constexpr int kStreamBufferBytes = 0x200000;
    // InputFrame's result when the stream buffer is full: reset it and wait for a key frame.
    static constexpr int kBufferFull = -7;

    // The decoding library's life cycle, with the media library's, and its published decoder (null without it).
    static void StartLibrary(int nValue);
    static void StopLibrary();
    static void* PublishedDecoder();

    CDecoderPort() = default;
    ~CDecoderPort() { Close(); }
    CDecoderPort(const CDecoderPort&) = delete;
    CDecoderPort& operator=(const CDecoderPort&) = delete;

    // Closes an open handle, then opens one in stream mode (stream buffer of kStreamBufferBytes, nMode); false
    // when none opens.
    bool Open(int nMode);
    void Close();
    bool IsOpen() const { return m_hPlay != nullptr; }
    // Exchanges the handles: an owner takes its handle out under its lock and closes it after, since the close
    // joins the decoder's threads, whose callbacks may take that lock.
    void Swap(CDecoderPort& other) noexcept { std::swap(m_hPlay, other.m_hPlay); }

    // The decoding library's results.
    int SetPlayWnd(HWND hWnd);
    int SetStreamMode(int nMode);
    int SetDelayTime(int nMinMs, int nMaxMs);
    int SetPlayIFrame(int nKeyFramesOnly);
    int AdjustedWndRect();
    int Pause(int nPause);
    int SetPlayRate(int nRate);
    int ResetStream();
    int PlaySound(int nOn);  // plays or stops the stream's audio
    int SetVolume(int nVolume);
    int CaptureBMP(const char* pszPath);
    int CaptureJPEG(const char* pszPath);
    // Callbacks of the decoding library's types, passed untyped (the channels keep them before a handle opens).
    int SetDisplayCallback(void* pUser, void* pfnCallback);
    int SetDecCallback(void* pUser, void* pfnCallback);
    int SetUsrDataCallback(void* pUser, void* pfnCallback);

    // One whole frame of a stream frame type (mapped to the back-end's type); the decoding library's result
    // (kBufferFull among them).
    int InputFrame(const uint8_t* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh);
    // Video frames waiting in the stream buffer; 0 without a handle.
    int VideoFrames();
    // Low stamp half of the last shown picture; 0 without a handle.
    int PlayStamp();

private:
    DecoderHandle* m_hPlay = nullptr;
};

}  // namespace streamora
