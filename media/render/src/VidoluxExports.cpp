// The exported C interface of the drawing object, the wave player and the colour conversion.

#include <new>

#include "ColorConvert.h"
#include "SurfaceRenderer.h"
#include "WavePlayer.h"
#include "netcommon/LogWriter.h"
#include "vidolux/vidolux.h"

namespace {

// Right only because VIDOLUX_DWOpenDraw stores the handle as a CDrawObject pointer; the type put
// into the void pointer and the type taken out must stay the same.
vidolux::CDrawObject* Draw(void* handle) {
    return static_cast<vidolux::CDrawObject*>(handle);
}
vidolux::CWavePlayer* Wave(void* handle) {
    return static_cast<vidolux::CWavePlayer*>(handle);
}

// fn's result, or nFailure when memory runs out inside it: no exception leaves through the C interface.
template <typename Fn>
int Guarded(int nFailure, Fn&& fn) noexcept {
    // Only std::bad_alloc becomes a result; since the function is noexcept, any other exception
    // ends the program.
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        return nFailure;
    }
}

// Runs when the library is loaded, before a caller can reach an export; its counterpart below runs
// at unload.
__attribute__((constructor)) void OnLoad() {
    netcommon::CLogWriter::GetInstance()->SetModuleName("vidolux");
}
__attribute__((destructor)) void OnUnload() {
    netcommon::CLogWriter::ReleaseInstance();
}

}  // namespace

VIDOLUX_API int VIDOLUX_DWOpenDraw(void** phDraw) {
    if (phDraw == nullptr) return 1;
    auto* renderer = new (std::nothrow) vidolux::CSurfaceRenderer();
    if (renderer == nullptr) return 1;
    *phDraw = static_cast<vidolux::CDrawObject*>(renderer);
    return 0;
}

VIDOLUX_API int VIDOLUX_DWSetHwnd(void* hDraw, HWND hWnd) {
    if (hDraw == nullptr) return 1;
    // Size 0 x 0 makes Init store the window and return before it touches the picture size or
    // buffer, so the window can change between pictures. A null window leaves the earlier one in
    // place.
    Draw(hDraw)->Init(hWnd, 0, 0);
    return 0;
}

VIDOLUX_API int VIDOLUX_DWInitDraw(void* hDraw, int nWidth, int nHeight, int /*nReserved*/) {
    if (hDraw == nullptr) return 1;
    // The null window keeps the current one. Init catches a failed buffer allocation itself, and
    // its result is dropped here: later pictures are then not shown.
    Draw(hDraw)->Init(nullptr, nWidth, nHeight);
    return 0;
}

VIDOLUX_API int VIDOLUX_DWDrawYUV420(void* hDraw, const BYTE* pY, int nYStride, const BYTE* pU, const BYTE* pV,
                                     int nUVStride, int, int, int) {
    if (hDraw == nullptr) return 1;
    // Copying the text lines for a picture can allocate, hence the guard. Its failure value equals
    // the normal result, so a caller cannot tell the two apart.
    return Guarded(1, [&] {
        Draw(hDraw)->DrawPlanes(pY, nYStride, pU, nUVStride, pV, nUVStride);
        return 1;
    });
}

VIDOLUX_API int VIDOLUX_DWSetOSDText(void* hDraw, int nLine, const char* pszText, int nX, int nY, int nFromBottom,
                                     COLORREF crColour) {
    if (hDraw == nullptr) return 1;
    // Storing the text can allocate; running out of memory gives 1, while a line number out of
    // range still gives 0.
    return Guarded(1, [&] {
        Draw(hDraw)->SetOSDLine(nLine, pszText, nX, nY, nFromBottom, crColour);
        return 0;
    });
}

VIDOLUX_API int VIDOLUX_DWCloseDraw(void* hDraw) {
    if (hDraw == nullptr) return 1;
    // Frees the picture buffer that DrawPlanes writes to, so no drawing call may still be running.
    Draw(hDraw)->Release();
    delete Draw(hDraw);
    return 0;
}

// The body of exports that only check their handle; their other arguments are ignored, so a mirror
// mode or play rectangle does not change the drawing.
#define VIDOLUX_NOTHING(handle) return (handle) == nullptr ? 1 : 0
VIDOLUX_API int VIDOLUX_DWFreeDraw(void* hDraw) {
    VIDOLUX_NOTHING(hDraw);
}
VIDOLUX_API int VIDOLUX_DWAdjustedWnd(void* hDraw) {
    VIDOLUX_NOTHING(hDraw);
}
VIDOLUX_API int VIDOLUX_DWSetHwndEx(void* hDraw, HWND, int, int) {
    VIDOLUX_NOTHING(hDraw);
}
VIDOLUX_API int VIDOLUX_DWSetDecCB(void* hDraw, void*, void*) {
    VIDOLUX_NOTHING(hDraw);
}
VIDOLUX_API int VIDOLUX_DWSetDisplayCB(void* hDraw, void*, void*) {
    VIDOLUX_NOTHING(hDraw);
}
VIDOLUX_API int VIDOLUX_DWSetIndex(void* hDraw, int) {
    VIDOLUX_NOTHING(hDraw);
}
VIDOLUX_API int VIDOLUX_DWSetMirrorMode(void* hDraw, int) {
    VIDOLUX_NOTHING(hDraw);
}
VIDOLUX_API int VIDOLUX_DWSetPlayRect(void* hDraw, const RECT*) {
    VIDOLUX_NOTHING(hDraw);
}
VIDOLUX_API int VIDOLUX_SetColorParams(int, int, int, int, int, int) {
    return 1;
}
// The output pointers are not written, so the caller's variables keep their values.
VIDOLUX_API int VIDOLUX_GetColorParams(int, int*, int*, int*, int*) {
    return 1;
}
// Neither this nor VIDOLUX_UnInitialize keeps any state, so the other exports do not depend on
// them.
VIDOLUX_API int VIDOLUX_Initialize() {
    return 0;
}
VIDOLUX_API int VIDOLUX_UnInitialize() {
    return 1;
}

VIDOLUX_API int VIDOLUX_WVOpenWave(void** phWave) {
    if (phWave == nullptr) return 1;
    // Only the object is made here; the device is opened by each play.
    auto* player = new (std::nothrow) vidolux::CWavePlayer();
    if (player == nullptr) return 1;
    *phWave = player;
    return 0;
}

VIDOLUX_API int VIDOLUX_WVCloseWave(void* hWave) {
    if (hWave == nullptr) return 1;
    delete Wave(hWave);  // stops first
    return 0;
}

VIDOLUX_API int VIDOLUX_WVSetWaveFormat(void* hWave, const WAVEFORMATEX* pFormat, int nBufferBytes) {
    if (hWave == nullptr) return 1;
    // A null format still gives 0 and leaves the earlier format and buffer size. The values are
    // checked at the next play, not here.
    if (pFormat != nullptr) Wave(hWave)->SetFormat(*pFormat, nBufferBytes);
    return 0;
}

VIDOLUX_API int VIDOLUX_WVSetWriteWaveCB(void* hWave, void* pUser, WaveWriteCallback pfnWrite) {
    if (hWave == nullptr) return 1;
    Wave(hWave)->SetWriteCallback(pUser, pfnWrite);
    return 0;
}

VIDOLUX_API int VIDOLUX_WVPlayWave(void* hWave) {
    if (hWave == nullptr) return 1;
    // The result is dropped, so a refused format also gives 0 and leaves the player closed.
    Wave(hWave)->Play();
    return 0;
}

VIDOLUX_API int VIDOLUX_WVStopWave(void* hWave) {
    if (hWave == nullptr) return 1;
    // Not to be called from the refill callback: Stop waits until no refill is pending, and the
    // callback is part of one.
    Wave(hWave)->Stop();
    return 0;
}

VIDOLUX_API int VIDOLUX_WVPauseWave(void* hWave, int nPause) {
    if (hWave == nullptr) return 1;
    Wave(hWave)->SetPause(nPause != 0);
    return 0;
}

VIDOLUX_API int VIDOLUX_WVSetVolume(void* hWave, int nVolume) {
    if (hWave == nullptr) return 1;
    Wave(hWave)->SetVolume(nVolume);
    return 0;
}

VIDOLUX_API int VIDOLUX_yv12_to_rgb24_c(BYTE* pDst, int nDstStride, const BYTE* pY, const BYTE* pU, const BYTE* pV,
                                        int nYStride, int nUVStride, int nWidth, int nHeight) {
    // A null pointer, a width of 0 or less or a height of 0 writes nothing and still gives 0.
    vidolux::Yv12ToRgb24(pDst, nDstStride, pY, pU, pV, nYStride, nUVStride, nWidth, nHeight);
    return 0;
}
