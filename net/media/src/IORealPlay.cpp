/*
 * Carries live video from the RTSP session to up to three outputs: the channel's own decoder, the
 * raw data callback and the repackaged-frame callback. The session's sink calls DeliverFrame,
 * which serves them in that order, taking and releasing the lock of one before going to the next.
 * Views can be opened and closed while the channel runs, by swapping a decoder in or out under
 * m_decLock and doing the slow work outside it. Requests to the server (audio, pan-tilt-zoom) are
 * only noted by the callers and sent by OnTick.
 */
#include "IORealPlay.h"

#include <cstring>

#include "CallbackScope.h"
#include "RepackedFrame.h"
#include "SessRTSP.h"
#include "netcommon/Wire.h"

namespace streamora {

using netcommon::CNetAutoLock;

CIORealPlay::CIORealPlay() {
    m_nKind = kKindLive;
    m_nRequestType = 1;
    m_nConnectSubType = kSubConnectLive;
}

CIORealPlay::~CIORealPlay() {
    // Before the members that the session's callbacks use go.
    Stop();
    WaitStopped();
    StopView();
}

// Returns null when the session cannot be allocated. The sink keeps a bare pointer to this
// channel, so the channel must outlive its calls; the destructor's stop and wait see to that.
CMediaConn* CIORealPlay::CreateConnection() {
    CSessRTSP* pSess = NewOrNull<CSessRTSP>();
    if (pSess != nullptr) {
        // The session calls it only while this channel holds it (under its owner lock).
        pSess->SetFrameSink([this](const uint8_t* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh) {
            DeliverFrame(pData, nLength, nFrameType, nStampLow, nStampHigh);
        });
    }
    return pSess;
}

void CIORealPlay::SetDataExCallback(void* pUser, RealDataCallback pfnCallback) {
    CNetAutoLock lock(&m_dataExLock);
    m_pDataExUser = pUser;
    m_pfnDataEx = pfnCallback;
}

// Only stores the pair: a decoder that is already open keeps the callback it was given, and the
// new one is used from the next StartView on.
void CIORealPlay::SetDecCallback(void* pUser, void* pfnCallback) {
    CNetAutoLock view(&m_viewLock);
    CNetAutoLock lock(&m_decLock);
    m_pDecUser = pUser;
    m_pfnDec = pfnCallback;
}

void CIORealPlay::SetDisplayCallback(void* pUser, void* pfnCallback) {
    CNetAutoLock view(&m_viewLock);
    {
        CNetAutoLock lock(&m_decLock);
        m_pDisplayUser = pUser;
        m_pfnDisplay = pfnCallback;
    }
    // The decoder waits for a display callback that is running, and that callback may take m_decLock.
    if (m_decoder.IsOpen()) m_decoder.SetDisplayCallback(pUser, pfnCallback);
}

void CIORealPlay::SetUsrDataCallback(void* pUser, void* pfnCallback) {
    CNetAutoLock view(&m_viewLock);
    {
        CNetAutoLock lock(&m_decLock);
        m_pUsrDataUser = pUser;
        m_pfnUsrData = pfnCallback;
    }
    // m_viewLock alone keeps the decoder from being swapped out during this call; m_decLock is
    // free again, as for the display callback.
    if (m_decoder.IsOpen()) m_decoder.SetUsrDataCallback(pUser, pfnCallback);
}

int CIORealPlay::StartRealPlay(HWND hWnd, int nMode) {
    if (IsStarted()) return 1;
    // Opened first, so that the decoder is in place for the first key frame. With no window, or a
    // decoder that does not open, the channel still starts and its frames go to the callbacks.
    StartView(hWnd, nMode);
    return Start(kRecvBufferBytes);
}

int CIORealPlay::StopRealPlay() {
    if (!IsStarted()) return 1;
    Stop();
    StopView();
    return 0;
}

// A null window leaves a view that is already open untouched. The result is 0 in every case, so
// HasOwnPlay is the way to learn whether a decoder is open.
int CIORealPlay::StartView(HWND hWnd, int nMode) {
    CNetAutoLock view(&m_viewLock);
    if (hWnd == nullptr) return 0;
    CloseView();
    // Made ready before frames can reach it: none of its callbacks runs yet.
    CDecoderPort fresh;
    if (!fresh.Open(nMode)) return 0;
    fresh.SetPlayWnd(hWnd);
    // The stored callbacks are read here without m_decLock: their setters hold both locks, so
    // m_viewLock is enough.
    fresh.SetDisplayCallback(m_pDisplayUser, m_pfnDisplay);
    fresh.SetDecCallback(m_pDecUser, m_pfnDec);
    fresh.SetUsrDataCallback(m_pUsrDataUser, m_pfnUsrData);
    CNetAutoLock lock(&m_decLock);
    // m_decoder was emptied by CloseView and m_viewLock has been held since, so the swap leaves no
    // open decoder in fresh. The key-frame wait is set under the same lock, before a frame can
    // reach the new decoder.
    m_decoder.Swap(fresh);
    m_bWaitKey = true;
    return 0;
}

int CIORealPlay::StopView() {
    CNetAutoLock view(&m_viewLock);
    CloseView();
    return 0;
}

// The caller holds m_viewLock. After the swap DeliverFrame finds no open decoder and skips it,
// even while the old one is still closing.
void CIORealPlay::CloseView() {
    CDecoderPort closing;
    {
        CNetAutoLock lock(&m_decLock);
        m_decoder.Swap(closing);
    }
    // Outside m_decLock: the close joins the decoder's threads, whose callbacks may take it.
    closing.Close();
}

bool CIORealPlay::HasOwnPlay() {
    CNetAutoLock lock(&m_decLock);
    return m_decoder.IsOpen();
}

int CIORealPlay::SetStreamMode(int nMode) {
    CNetAutoLock lock(&m_decLock);
    return m_decoder.SetStreamMode(nMode);
}

int CIORealPlay::SetDelayTime(int nMin, int nMax) {
    CNetAutoLock lock(&m_decLock);
    return m_decoder.SetDelayTime(nMin, nMax);
}

int CIORealPlay::AdjustedWndRect() {
    CNetAutoLock lock(&m_decLock);
    if (m_decoder.IsOpen()) m_decoder.AdjustedWndRect();
    return 0;
}

int CIORealPlay::PlaySound(int nOn) {
    CNetAutoLock lock(&m_decLock);
    if (nOn != 0) {
        // Clearing this makes the next tick ask the server for audio again, even if sound was on
        // before. Switching sound off only reaches the own decoder; nothing is sent.
        m_bAudioRequested = false;
        m_bSound = true;
        m_decoder.PlaySound(1);
    } else {
        m_decoder.PlaySound(0);
        m_bSound = false;
    }
    return 0;
}

int CIORealPlay::SetVolume(int nVolume) {
    CNetAutoLock lock(&m_decLock);
    if (!m_decoder.IsOpen()) return 1;
    m_decoder.SetVolume(nVolume);
    return 0;
}

int CIORealPlay::CaptureBMP(const char* pszPath) {
    CNetAutoLock lock(&m_decLock);
    if (!m_decoder.IsOpen()) return 1;
    return m_decoder.CaptureBMP(pszPath);
}

int CIORealPlay::CaptureJPEG(const char* pszPath) {
    CNetAutoLock lock(&m_decLock);
    if (!m_decoder.IsOpen()) return 1;
    // The capture's own result: a failed capture is not reported as success.
    return m_decoder.CaptureJPEG(pszPath);
}

int CIORealPlay::PtzCtrl(int a, int b, int c) {
    if (!IsStarted()) return 1;
    CMediaConn* pConn = MediaConn();
    if (pConn == nullptr || !pConn->IsConnected()) return 1;
    CNetAutoLock lock(&m_ptzLock);
    // A sixth request pushes out the first: with 1 to 5 queued, adding 6 leaves 2 to 6.
    if (m_ptz.size() >= kPtzQueueMax) m_ptz.pop_front();
    m_ptz.push_back(Ptz{a, b, c});
    return 0;
}

size_t CIORealPlay::PtzQueued() {
    CNetAutoLock lock(&m_ptzLock);
    return m_ptz.size();
}

// A new connection starts afresh: the server has not been asked for audio on it, the decoder must
// wait for a key frame, and movements queued for the earlier connection are dropped rather than
// carried out late.
void CIORealPlay::OnConnected() {
    m_bAudioRequested = false;
    {
        CNetAutoLock lock(&m_decLock);
        m_bWaitKey = true;
    }
    CNetAutoLock lock(&m_ptzLock);
    m_ptz.clear();
}

void CIORealPlay::OnTick() {
    // The cast holds because CreateConnection makes no other kind of connection.
    auto* pSess = static_cast<CSessRTSP*>(MediaConn());
    if (pSess == nullptr) return;
    if (m_bSound.load() && !m_bAudioRequested.load()) {
        pSess->SetParameter("OpenAudio", "1");
        m_bAudioRequested = true;
    }
    Ptz ptz{};
    {
        CNetAutoLock lock(&m_ptzLock);
        if (m_ptz.empty()) return;
        ptz = m_ptz.front();
        m_ptz.pop_front();
    }
    char szValue[48];
    // Three ints of at most 11 characters, two commas and the terminator need 36 bytes, so 48 are
    // enough.
    std::snprintf(szValue, sizeof szValue, "%d,%d,%d", ptz.a, ptz.b, ptz.c);
    pSess->SetParameter("PtzCtrl", szValue);
}

void CIORealPlay::DeliverFrame(const uint8_t* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh) {
    if (pData == nullptr || nLength < 0) return;
    {
        CNetAutoLock lock(&m_decLock);
        if (m_decoder.IsOpen()) {
            bool bFeed = true;
            // While waiting, frames of type other are withheld, and a key frame ends the wait and
            // is itself fed. Further types are fed too but leave the wait in force.
            if (m_bWaitKey) {
                if (nFrameType == kFrameTypeOther) bFeed = false;
                if (nFrameType == kFrameTypeKey) m_bWaitKey = false;
            }
            if (bFeed &&
                m_decoder.InputFrame(pData, nLength, nFrameType, nStampLow, nStampHigh) == CDecoderPort::kBufferFull) {
                // The full decoder did not take this frame, and later frames may build on it, so
                // decoding resumes only at the next key frame.
                m_decoder.ResetStream();
                m_bWaitKey = true;
            }
        }
    }
    // The callbacks get the frame even when the decoder was refused it or is closed.
    DeliverData(pData, nLength, nFrameType, nStampLow, nStampHigh);

    CNetAutoLock lock(&m_dataExLock);
    if (m_pfnDataEx == nullptr) return;
    const size_t nTotal = RepackFrame(nFrameType, pData, nLength, static_cast<uint32_t>(nStampLow),
                                      static_cast<uint32_t>(nStampHigh), m_repack);
    if (nTotal == 0) return;  // the stream head and unknown types are not repackaged
    CCallbackScope scope(this);
    // The data lies in m_repack, which the next frame overwrites, so the receiver must copy what
    // it wants to keep.
    m_pfnDataEx(m_repack.data(), static_cast<int>(nTotal), nFrameType, nStampLow, nStampHigh, m_pDataExUser);
}

}  // namespace streamora
