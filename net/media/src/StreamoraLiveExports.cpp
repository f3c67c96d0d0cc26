// Exports of the live-video family.

#include <new>

#include "IORealPlay.h"
#include "MediaConfig.h"
#include "MediaHandle.h"
#include "streamora/streamora.h"

namespace streamora {
namespace {

CIORealPlay* RealPlayFromHandle(STREAMORA_HANDLE hHandle) {
    return dynamic_cast<CIORealPlay*>(HandleFromValue(hHandle));
}

}  // namespace
}  // namespace streamora

using namespace streamora;

int STREAMORA_OpenRealPlay(const char* pszDevIdno, int nChannel, int nStreamType, int nExtra, int,
                           STREAMORA_HANDLE* phHandle) {
    if (phHandle == nullptr) return 1;
    auto* pChannel = new (std::nothrow) CIORealPlay();
    if (pChannel == nullptr) return 1;
    pChannel->SetOpenParams(pszDevIdno, nChannel, ConfigRealPlayStreamType(nStreamType), nExtra);
    *phHandle = pChannel;
    return 0;
}

int STREAMORA_SetRealDataCallBack(STREAMORA_HANDLE hHandle, void* pUser, RealDataCallback pfnCallback) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    p->SetDataCallback(pUser, pfnCallback);
    return 0;
}

int STREAMORA_SetRealDataCallBackEx(STREAMORA_HANDLE hHandle, void* pUser, RealDataCallback pfnCallback) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    p->SetDataExCallback(pUser, pfnCallback);
    return 0;
}

int STREAMORA_SetRealDecCallBack(STREAMORA_HANDLE hHandle, void* pUser, void* pfnCallback) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    p->SetDecCallback(pUser, pfnCallback);
    return 0;
}

int STREAMORA_SetRealDisplayCallBack(STREAMORA_HANDLE hHandle, void* pUser, void* pfnCallback) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    p->SetDisplayCallback(pUser, pfnCallback);
    return 0;
}

int STREAMORA_SetRealDecUsrDataCallBack(STREAMORA_HANDLE hHandle, void* pUser, void* pfnCallback) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    p->SetUsrDataCallback(pUser, pfnCallback);
    return 0;
}

int STREAMORA_StartRealPlay(STREAMORA_HANDLE hHandle, void* hWnd, int nMode) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    return p->StartRealPlay(static_cast<HWND>(hWnd), nMode);
}

int STREAMORA_StopRealPlay(STREAMORA_HANDLE hHandle) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    return p->StopRealPlay();
}

int STREAMORA_StartView(STREAMORA_HANDLE hHandle, void* hWnd, int nMode) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    return p->StartView(static_cast<HWND>(hWnd), nMode);
}

int STREAMORA_StopView(STREAMORA_HANDLE hHandle) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    return p->StopView();
}

int STREAMORA_SetStreamMode(STREAMORA_HANDLE hHandle, int nMode) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    return p->SetStreamMode(nMode);
}

int STREAMORA_SetDelayTime(STREAMORA_HANDLE hHandle, int nMin, int nMax) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    return p->SetDelayTime(nMin, nMax);
}

int STREAMORA_AdjustedWndRect(STREAMORA_HANDLE hHandle) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    return p->AdjustedWndRect();
}

int STREAMORA_PlaySound(STREAMORA_HANDLE hHandle, int nOn) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    return p->PlaySound(nOn);
}

int STREAMORA_SetVolume(STREAMORA_HANDLE hHandle, int nVolume) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    return p->SetVolume(nVolume);
}

int STREAMORA_CaptureBMP(STREAMORA_HANDLE hHandle, const char* pszPath) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    return p->CaptureBMP(pszPath);
}

int STREAMORA_CaptureJPEG(STREAMORA_HANDLE hHandle, const char* pszPath) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    return p->CaptureJPEG(pszPath);
}

namespace {
int DivStub(STREAMORA_HANDLE hHandle) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    return p->HasOwnPlay() ? 0 : 1;
}
}  // namespace

int STREAMORA_GetDivPlay(STREAMORA_HANDLE hHandle, int, int) {
    return DivStub(hHandle);
}
int STREAMORA_GetDivRect(STREAMORA_HANDLE hHandle, int, int) {
    return DivStub(hHandle);
}
int STREAMORA_SetDivHwnd(STREAMORA_HANDLE hHandle, int, int) {
    return DivStub(hHandle);
}
int STREAMORA_SetDivPlay(STREAMORA_HANDLE hHandle, int, int) {
    return DivStub(hHandle);
}
int STREAMORA_SetDivRect(STREAMORA_HANDLE hHandle, int, int) {
    return DivStub(hHandle);
}

int STREAMORA_PtzCtrl(STREAMORA_HANDLE hHandle, int a, int b, int c) {
    CIORealPlay* p = RealPlayFromHandle(hHandle);
    if (p == nullptr) return 1;
    return p->PtzCtrl(a, b, c);
}

int STREAMORA_GetFlowRate(STREAMORA_HANDLE hHandle, int* pRate) {
    auto* p = dynamic_cast<CIOChannel*>(HandleFromValue(hHandle));
    if (p == nullptr) return 1;
    return p->GetFlowRate(pRate);
}
