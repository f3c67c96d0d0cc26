#include "IORealPlay.h"

#include <cstring>

#include "CallbackScope.h"
#include "RepackedFrame.h"
#include "SessRTSP.h"
#include "netcommon/Wire.h"
#ifdef STREAMORA_WITH_FRAMIX
#include "framix/framix.h"
#endif

namespace streamora {

using netcommon::CNetAutoLock;

namespace {

constexpr int kOwnStreamBytes = 0x200000;
constexpr int kFramixBufferFull = -7;

}  // namespace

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

CMediaConn* CIORealPlay::CreateConnection() {
    return NewOrNull<CSessRTSP>();
}

void CIORealPlay::SetDataExCallback(void* pUser, RealDataCallback pfnCallback) {
    CNetAutoLock lock(&m_dataExLock);
    m_pDataExUser = pUser;
    m_pfnDataEx = pfnCallback;
}

void CIORealPlay::SetDecCallback(void* pUser, void* pfnCallback) {
    CNetAutoLock lock(&m_decLock);
    m_pDecUser = pUser;
    m_pfnDec = pfnCallback;
}

void CIORealPlay::SetDisplayCallback(void* pUser, void* pfnCallback) {
    CNetAutoLock lock(&m_decLock);
    m_pDisplayUser = pUser;
    m_pfnDisplay = pfnCallback;
#ifdef STREAMORA_WITH_FRAMIX
    if (m_hPlay != nullptr)
        FRAMIX_SetDisplayCallBack(m_hPlay, pUser, reinterpret_cast<FRAMIX_DisplayCallback>(pfnCallback));
#endif
}

void CIORealPlay::SetUsrDataCallback(void* pUser, void* pfnCallback) {
    CNetAutoLock lock(&m_decLock);
    m_pUsrDataUser = pUser;
    m_pfnUsrData = pfnCallback;
#ifdef STREAMORA_WITH_FRAMIX
    if (m_hPlay != nullptr)
        FRAMIX_SetUsrDataBack(m_hPlay, pUser, reinterpret_cast<FRAMIX_UsrDataCallback>(pfnCallback));
#endif
}

int CIORealPlay::StartRealPlay(HWND hWnd, int nMode) {
    if (IsStarted()) return 1;
    StartView(hWnd, nMode);
    return Start(kRecvBufferBytes);
}

int CIORealPlay::StopRealPlay() {
    if (!IsStarted()) return 1;
    Stop();
    StopView();
    return 0;
}

void CIORealPlay::CloseOwnPlay() {
#ifdef STREAMORA_WITH_FRAMIX
    if (m_hPlay != nullptr) FRAMIX_ClosePlayHandle(m_hPlay);
#endif
    m_hPlay = nullptr;
}

int CIORealPlay::StartView(HWND hWnd, int nMode) {
    CNetAutoLock lock(&m_decLock);
    if (hWnd == nullptr) return 0;
    CloseOwnPlay();
#ifdef STREAMORA_WITH_FRAMIX
    DecoderHandle* hPlay = nullptr;
    if (FRAMIX_OpenPlayHandle(nullptr, &hPlay) != 0 || hPlay == nullptr) return 0;
    FRAMIX_OpenStream(hPlay, 0, 0, kOwnStreamBytes, nMode);
    FRAMIX_SetPlayWnd(hPlay, hWnd);
    FRAMIX_SetDisplayCallBack(hPlay, m_pDisplayUser, reinterpret_cast<FRAMIX_DisplayCallback>(m_pfnDisplay));
    FRAMIX_SetDecCallBack(hPlay, m_pDecUser, reinterpret_cast<FRAMIX_DecCallback>(m_pfnDec));
    FRAMIX_SetUsrDataBack(hPlay, m_pUsrDataUser, reinterpret_cast<FRAMIX_UsrDataCallback>(m_pfnUsrData));
    m_hPlay = hPlay;
    m_bWaitKey = true;
#else
    (void)nMode;
#endif
    return 0;
}

int CIORealPlay::StopView() {
    CNetAutoLock lock(&m_decLock);
    CloseOwnPlay();
    return 0;
}

bool CIORealPlay::HasOwnPlay() {
    CNetAutoLock lock(&m_decLock);
    return m_hPlay != nullptr;
}

int CIORealPlay::SetStreamMode(int nMode) {
    CNetAutoLock lock(&m_decLock);
#ifdef STREAMORA_WITH_FRAMIX
    return FRAMIX_SetStreamMode(m_hPlay, nMode);
#else
    (void)nMode;
    return 1;
#endif
}

int CIORealPlay::SetDelayTime(int nMin, int nMax) {
    CNetAutoLock lock(&m_decLock);
#ifdef STREAMORA_WITH_FRAMIX
    return FRAMIX_SetDelayTime(m_hPlay, nMin, nMax);
#else
    (void)nMin;
    (void)nMax;
    return 1;
#endif
}

int CIORealPlay::AdjustedWndRect() {
    CNetAutoLock lock(&m_decLock);
#ifdef STREAMORA_WITH_FRAMIX
    if (m_hPlay != nullptr) FRAMIX_AdjustedWndRect(m_hPlay);
#endif
    return 0;
}

int CIORealPlay::PlaySound(int nOn) {
    CNetAutoLock lock(&m_decLock);
    if (nOn != 0) {
        m_bAudioRequested = false;
        m_bSound = true;
#ifdef STREAMORA_WITH_FRAMIX
        FRAMIX_PlaySound(m_hPlay);
#endif
    } else {
#ifdef STREAMORA_WITH_FRAMIX
        FRAMIX_StopSound(m_hPlay);
#endif
        m_bSound = false;
    }
    return 0;
}

int CIORealPlay::SetVolume(int nVolume) {
    CNetAutoLock lock(&m_decLock);
    if (m_hPlay == nullptr) return 1;
#ifdef STREAMORA_WITH_FRAMIX
    FRAMIX_SetVolume(m_hPlay, nVolume);
#else
    (void)nVolume;
#endif
    return 0;
}

int CIORealPlay::CaptureBMP(const char* pszPath) {
    CNetAutoLock lock(&m_decLock);
    if (m_hPlay == nullptr) return 1;
#ifdef STREAMORA_WITH_FRAMIX
    return FRAMIX_CaptureBMP(m_hPlay, pszPath);
#else
    (void)pszPath;
    return 1;
#endif
}

int CIORealPlay::CaptureJPEG(const char* pszPath) {
    CNetAutoLock lock(&m_decLock);
    if (m_hPlay == nullptr) return 1;
#ifdef STREAMORA_WITH_FRAMIX
    // The capture's own result: a failed capture is not reported as success.
    return FRAMIX_CaptureJPEG(m_hPlay, pszPath);
#else
    (void)pszPath;
    return 1;
#endif
}

int CIORealPlay::PtzCtrl(int a, int b, int c) {
    if (!IsStarted()) return 1;
    CMediaConn* pConn = MediaConn();
    if (pConn == nullptr || !pConn->IsConnected()) return 1;
    CNetAutoLock lock(&m_ptzLock);
    if (m_ptz.size() >= kPtzQueueMax) m_ptz.pop_front();
    m_ptz.push_back(Ptz{a, b, c});
    return 0;
}

size_t CIORealPlay::PtzQueued() {
    CNetAutoLock lock(&m_ptzLock);
    return m_ptz.size();
}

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
    std::snprintf(szValue, sizeof szValue, "%d,%d,%d", ptz.a, ptz.b, ptz.c);
    pSess->SetParameter("PtzCtrl", szValue);
}

void CIORealPlay::DeliverFrame(const uint8_t* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh) {
    if (pData == nullptr || nLength < 0) return;
#ifdef STREAMORA_WITH_FRAMIX
    {
        CNetAutoLock lock(&m_decLock);
        if (m_hPlay != nullptr) {
            bool bFeed = true;
            if (m_bWaitKey) {
                if (nFrameType == kFrameTypeOther) bFeed = false;
                if (nFrameType == kFrameTypeKey) m_bWaitKey = false;
            }
            if (bFeed) {
                int nBackendType = 0;
                FRAMIX_GetFrmType(nullptr, nFrameType, &nBackendType);
                if (FRAMIX_InputFrameData(m_hPlay, pData, nLength, nBackendType, nStampLow, nStampHigh) ==
                    kFramixBufferFull) {
                    FRAMIX_ResetStream(m_hPlay);
                    m_bWaitKey = true;
                }
            }
        }
    }
#endif
    DeliverData(pData, nLength, nFrameType, nStampLow, nStampHigh);

    CNetAutoLock lock(&m_dataExLock);
    if (m_pfnDataEx == nullptr) return;
    const size_t nTotal = RepackFrame(nFrameType, pData, nLength, static_cast<uint32_t>(nStampLow),
                                      static_cast<uint32_t>(nStampHigh), m_repack);
    if (nTotal == 0) return;  // the stream head and unknown types are not repackaged
    CCallbackScope scope(this);
    m_pfnDataEx(m_repack.data(), static_cast<int>(nTotal), nFrameType, nStampLow, nStampHigh, m_pDataExUser);
}

}  // namespace streamora
