// Exports of the live-video family.

#include <memory>

#include "IORealPlay.h"
#include "MediaConfig.h"
#include "MediaHandle.h"
#include "streamora/streamora.h"

using namespace streamora;

// Opens live-video channels and forwards each later call to the CIORealPlay behind the handle. The
// open fills in device, channel, stream type and extra value before the handle is given out, and
// the stream type first passes through ConfigRealPlayStreamType, so the channel may receive a
// different number from the caller's. The callback setters answer 0 once the call is made; the
// other controls return the channel's own result. The fifth open argument is ignored.
int STREAMORA_OpenRealPlay(const char* pszDevIdno, int nChannel, int nStreamType, int nExtra, int,
                           STREAMORA_HANDLE* phHandle) {
    return OpenHandle(phHandle, [&] {
        auto pChannel = std::make_unique<CIORealPlay>();
        pChannel->SetOpenParams(pszDevIdno, nChannel, ConfigRealPlayStreamType(nStreamType), nExtra);
        return pChannel;
    });
}

int STREAMORA_SetRealDataCallBack(STREAMORA_HANDLE hHandle, void* pUser, RealDataCallback pfnCallback) {
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) {
        play.SetDataCallback(pUser, pfnCallback);
        return 0;
    });
}

// Takes the same callback type as STREAMORA_SetRealDataCallBack but goes to a different setter, so
// the two must not be swapped when editing.
int STREAMORA_SetRealDataCallBackEx(STREAMORA_HANDLE hHandle, void* pUser, RealDataCallback pfnCallback) {
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) {
        play.SetDataExCallback(pUser, pfnCallback);
        return 0;
    });
}

// The callback arrives as a plain void*, so the compiler cannot check its signature. The caller
// must pass a function of the form that the channel's decode callback expects; the display and
// user-data setters below work the same way.
int STREAMORA_SetRealDecCallBack(STREAMORA_HANDLE hHandle, void* pUser, void* pfnCallback) {
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) {
        play.SetDecCallback(pUser, pfnCallback);
        return 0;
    });
}

int STREAMORA_SetRealDisplayCallBack(STREAMORA_HANDLE hHandle, void* pUser, void* pfnCallback) {
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) {
        play.SetDisplayCallback(pUser, pfnCallback);
        return 0;
    });
}

int STREAMORA_SetRealDecUsrDataCallBack(STREAMORA_HANDLE hHandle, void* pUser, void* pfnCallback) {
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) {
        play.SetUsrDataCallback(pUser, pfnCallback);
        return 0;
    });
}

int STREAMORA_StartRealPlay(STREAMORA_HANDLE hHandle, void* hWnd, int nMode) {
    // The exported signature carries the window as void* to keep window types out of it. The cast
    // does not check that it is a window, and null stays null.
    return WithHandle<CIORealPlay>(
        hHandle, [&](CIORealPlay& play) { return play.StartRealPlay(static_cast<HWND>(hWnd), nMode); });
}

int STREAMORA_StopRealPlay(STREAMORA_HANDLE hHandle) {
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) { return play.StopRealPlay(); });
}

int STREAMORA_StartView(STREAMORA_HANDLE hHandle, void* hWnd, int nMode) {
    // Takes the same window and mode as StartRealPlay but reaches StartView, which has its own
    // stop in STREAMORA_StopView.
    return WithHandle<CIORealPlay>(hHandle,
                                   [&](CIORealPlay& play) { return play.StartView(static_cast<HWND>(hWnd), nMode); });
}

int STREAMORA_StopView(STREAMORA_HANDLE hHandle) {
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) { return play.StopView(); });
}

int STREAMORA_SetStreamMode(STREAMORA_HANDLE hHandle, int nMode) {
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) { return play.SetStreamMode(nMode); });
}

int STREAMORA_SetDelayTime(STREAMORA_HANDLE hHandle, int nMin, int nMax) {
    // The two limits are not compared here, so a pair with nMin above nMax reaches the channel as
    // given.
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) { return play.SetDelayTime(nMin, nMax); });
}

int STREAMORA_AdjustedWndRect(STREAMORA_HANDLE hHandle) {
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) { return play.AdjustedWndRect(); });
}

int STREAMORA_PlaySound(STREAMORA_HANDLE hHandle, int nOn) {
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) { return play.PlaySound(nOn); });
}

int STREAMORA_SetVolume(STREAMORA_HANDLE hHandle, int nVolume) {
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) { return play.SetVolume(nVolume); });
}

int STREAMORA_CaptureBMP(STREAMORA_HANDLE hHandle, const char* pszPath) {
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) { return play.CaptureBMP(pszPath); });
}

int STREAMORA_CaptureJPEG(STREAMORA_HANDLE hHandle, const char* pszPath) {
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) { return play.CaptureJPEG(pszPath); });
}

namespace {
// Shared answer of the five Div calls below: 0 when the channel reports a play of its own, 1 when
// it does not. It changes nothing in the channel, and the callers drop their two number arguments,
// so the result depends on the handle alone.
int DivStub(STREAMORA_HANDLE hHandle) {
    return WithHandle<CIORealPlay>(hHandle, [](CIORealPlay& play) { return play.HasOwnPlay() ? 0 : 1; });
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
    return WithHandle<CIORealPlay>(hHandle, [&](CIORealPlay& play) { return play.PtzCtrl(a, b, c); });
}

int STREAMORA_GetFlowRate(STREAMORA_HANDLE hHandle, int* pRate) {
    // Asks for CIOChannel where the other exports here ask for CIORealPlay, so only what
    // CIOChannel offers can be used in the lambda. The address is passed on unchecked by this
    // layer, null included, and the channel does the writing.
    return WithHandle<CIOChannel>(hHandle, [&](CIOChannel& channel) { return channel.GetFlowRate(pRate); });
}
