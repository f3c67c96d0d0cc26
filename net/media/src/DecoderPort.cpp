/*
 * Passes playback calls to the decoding library through a single play handle, m_hPlay, which Open
 * sets and Close clears. Calls that return a status hand back the library's own result, while
 * VideoFrames and PlayStamp return a reading and therefore test the handle first. Without
 * STREAMORA_WITH_FRAMIX, Open fails and the remaining calls do nothing or answer with constants.
 */
#include "DecoderPort.h"

#ifdef STREAMORA_WITH_FRAMIX
#include "framix/framix.h"
#endif

namespace streamora {

#ifdef STREAMORA_WITH_FRAMIX

void CDecoderPort::StartLibrary(int nValue) {
    FRAMIX_Initialize(nValue);
}

void CDecoderPort::StopLibrary() {
    FRAMIX_UnInitialize(nullptr);
}

void* CDecoderPort::PublishedDecoder() {
    return FRAMIX_GetDecHandle();
}

bool CDecoderPort::Open(int nMode) {
    // Whatever was open is closed first, so a failed open leaves the port closed rather than still
    // on the earlier stream.
    Close();
    DecoderHandle* hPlay = nullptr;
    // The handle stays in a local until both the result and the pointer have been checked, so
    // m_hPlay remains null on failure.
    if (FRAMIX_OpenPlayHandle(nullptr, &hPlay) != 0 || hPlay == nullptr) return false;
    FRAMIX_OpenStream(hPlay, 0, 0, kStreamBufferBytes, nMode);
    m_hPlay = hPlay;
    return true;
}

void CDecoderPort::Close() {
    if (m_hPlay != nullptr) FRAMIX_ClosePlayHandle(m_hPlay);
    // Cleared so that a later Close, including the one at the start of Open, does not hand the
    // library a handle it has already closed.
    m_hPlay = nullptr;
}

int CDecoderPort::SetPlayWnd(HWND hWnd) {
    return FRAMIX_SetPlayWnd(m_hPlay, hWnd);
}

int CDecoderPort::SetStreamMode(int nMode) {
    return FRAMIX_SetStreamMode(m_hPlay, nMode);
}

int CDecoderPort::SetDelayTime(int nMinMs, int nMaxMs) {
    return FRAMIX_SetDelayTime(m_hPlay, nMinMs, nMaxMs);
}

int CDecoderPort::SetPlayIFrame(int nKeyFramesOnly) {
    return FRAMIX_SetPlayIFrame(m_hPlay, nKeyFramesOnly);
}

int CDecoderPort::AdjustedWndRect() {
    return FRAMIX_AdjustedWndRect(m_hPlay);
}

int CDecoderPort::Pause(int nPause) {
    return FRAMIX_Pause(m_hPlay, nPause);
}

int CDecoderPort::SetPlayRate(int nRate) {
    return FRAMIX_SetPlayRate(m_hPlay, nRate);
}

int CDecoderPort::ResetStream() {
    return FRAMIX_ResetStream(m_hPlay);
}

int CDecoderPort::PlaySound(int nOn) {
    // The flag selects one of two library calls; a nonzero value such as 2 or -1 starts the sound
    // just as 1 does.
    return nOn != 0 ? FRAMIX_PlaySound(m_hPlay) : FRAMIX_StopSound(m_hPlay);
}

int CDecoderPort::SetVolume(int nVolume) {
    return FRAMIX_SetVolume(m_hPlay, nVolume);
}

int CDecoderPort::CaptureBMP(const char* pszPath) {
    return FRAMIX_CaptureBMP(m_hPlay, pszPath);
}

int CDecoderPort::CaptureJPEG(const char* pszPath) {
    return FRAMIX_CaptureJPEG(m_hPlay, pszPath);
}

int CDecoderPort::SetDisplayCallback(void* pUser, void* pfnCallback) {
    // The cast removes the compiler's type check: pfnCallback must really point to a function of
    // the library's callback type, or calling it is undefined behaviour. The same holds for the
    // two setters that follow, each with its own type.
    return FRAMIX_SetDisplayCallBack(m_hPlay, pUser, reinterpret_cast<FRAMIX_DisplayCallback>(pfnCallback));
}

int CDecoderPort::SetDecCallback(void* pUser, void* pfnCallback) {
    return FRAMIX_SetDecCallBack(m_hPlay, pUser, reinterpret_cast<FRAMIX_DecCallback>(pfnCallback));
}

int CDecoderPort::SetUsrDataCallback(void* pUser, void* pfnCallback) {
    return FRAMIX_SetUsrDataBack(m_hPlay, pUser, reinterpret_cast<FRAMIX_UsrDataCallback>(pfnCallback));
}

int CDecoderPort::InputFrame(const uint8_t* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh) {
    // Starts as the caller's frame type, so that type goes on unchanged if the lookup writes
    // nothing. The lookup gets no play handle, only the type.
    int nBackendType = nFrameType;
    FRAMIX_GetFrmType(nullptr, nFrameType, &nBackendType);
    return FRAMIX_InputFrameData(m_hPlay, pData, nLength, nBackendType, nStampLow, nStampHigh);
}

int CDecoderPort::VideoFrames() {
    // Zero is the answer for a closed port, and also if the library leaves the count untouched, so
    // callers cannot tell either from a real count of 0.
    int nCount = 0;
    if (m_hPlay != nullptr) FRAMIX_GetVideoFrameNum(m_hPlay, &nCount);
    return nCount;
}

int CDecoderPort::PlayStamp() {
    // As in VideoFrames, a stamp of 0 may also mean that nothing is open.
    int nStamp = 0;
    if (m_hPlay != nullptr) FRAMIX_GetPlayStamp(m_hPlay, &nStamp);
    return nStamp;
}

#else  // no decoding library: nothing opens

void CDecoderPort::StartLibrary(int) {}
void CDecoderPort::StopLibrary() {}
void* CDecoderPort::PublishedDecoder() {
    return nullptr;
}
bool CDecoderPort::Open(int) {
    return false;
}
void CDecoderPort::Close() {}
// The status calls answer 1 in this build. That is nonzero, which Open in the library build treats
// as failure when it comes from opening a play handle.
int CDecoderPort::SetPlayWnd(HWND) {
    return 1;
}
int CDecoderPort::SetStreamMode(int) {
    return 1;
}
int CDecoderPort::SetDelayTime(int, int) {
    return 1;
}
int CDecoderPort::SetPlayIFrame(int) {
    return 1;
}
int CDecoderPort::AdjustedWndRect() {
    return 1;
}
int CDecoderPort::Pause(int) {
    return 1;
}
int CDecoderPort::SetPlayRate(int) {
    return 1;
}
int CDecoderPort::ResetStream() {
    return 1;
}
int CDecoderPort::PlaySound(int) {
    return 1;
}
int CDecoderPort::SetVolume(int) {
    return 1;
}
int CDecoderPort::CaptureBMP(const char*) {
    return 1;
}
int CDecoderPort::CaptureJPEG(const char*) {
    return 1;
}
int CDecoderPort::SetDisplayCallback(void*, void*) {
    return 1;
}
int CDecoderPort::SetDecCallback(void*, void*) {
    return 1;
}
int CDecoderPort::SetUsrDataCallback(void*, void*) {
    return 1;
}
int CDecoderPort::InputFrame(const uint8_t*, int, int, int, int) {
    return 1;
}
// Zero rather than 1 here and in PlayStamp, because these return readings; it matches what a
// closed port gives in the library build.
int CDecoderPort::VideoFrames() {
    return 0;
}
int CDecoderPort::PlayStamp() {
    return 0;
}

#endif

}  // namespace streamora
