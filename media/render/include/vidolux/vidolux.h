#pragma once

// vidolux: the drawing object (YV12 pictures with up to six lines of on-screen text, drawn in software
// onto the window's video surface), a PCM wave player and a YV12 to 24-bit RGB conversion. A handle is
// the object's address; a null handle gives 1, success 0, unless noted. One object is driven from one
// thread at a time; the wave player's refill callback runs on the player's own thread.

#include "platform/WinTypes.h"

#define VIDOLUX_API extern "C" __attribute__((visibility("default")))

#pragma pack(push, 1)
// The 18-byte PCM format description.
struct WAVEFORMATEX {
    WORD wFormatTag;  // 1 = PCM
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;  // 8 (unsigned) or 16 (signed)
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

// Writes PCM into the buffer and returns the bytes written; called on the player's thread.
typedef int (*WaveWriteCallback)(char* pBuffer, int nBufferBytes, void* pUser);

// ---- Drawing object ----------------------------------------------------------------------------------------

/** Makes a drawing object. @return 0, 1 when it cannot be made (nothing stored) */
VIDOLUX_API int VIDOLUX_DWOpenDraw(void** phDraw);
/** The window whose video surface the pictures are drawn on. @return 0 */
VIDOLUX_API int VIDOLUX_DWSetHwnd(void* hDraw, HWND hWnd);
/** Prepares for pictures of width x height; 0 or 16 in either, or an unchanged size, does nothing.
 *  @return 0, also when nothing could be prepared */
VIDOLUX_API int VIDOLUX_DWInitDraw(void* hDraw, int nWidth, int nHeight, int nReserved);
/** Draws one YV12 picture (Y plane, then U and V planes at the uv stride) with the on-screen text.
 *  @return 1 always (a picture that cannot be drawn is not shown) */
VIDOLUX_API int VIDOLUX_DWDrawYUV420(void* hDraw, const BYTE* pY, int nYStride, const BYTE* pU, const BYTE* pV,
                                     int nUVStride, int nReserved1, int nReserved2, int nReserved3);
/** Sets text line 0-5 (other lines are ignored; at most 511 characters kept); nFromBottom 1 counts y from
 *  the bottom edge. @return 0 */
VIDOLUX_API int VIDOLUX_DWSetOSDText(void* hDraw, int nLine, const char* pszText, int nX, int nY, int nFromBottom,
                                     COLORREF crColour);
/** Releases what the object prepared and frees it; the handle must not be used afterwards. @return 0 */
VIDOLUX_API int VIDOLUX_DWCloseDraw(void* hDraw);
/** Does nothing (the object is freed by VIDOLUX_DWCloseDraw). @return 0 */
VIDOLUX_API int VIDOLUX_DWFreeDraw(void* hDraw);
/** The remaining drawing exports do nothing. @return 0 */
VIDOLUX_API int VIDOLUX_DWAdjustedWnd(void* hDraw);
VIDOLUX_API int VIDOLUX_DWSetHwndEx(void* hDraw, HWND hWnd, int nIndex, int nReserved);
VIDOLUX_API int VIDOLUX_DWSetDecCB(void* hDraw, void* pUser, void* pfnCallback);
VIDOLUX_API int VIDOLUX_DWSetDisplayCB(void* hDraw, void* pUser, void* pfnCallback);
VIDOLUX_API int VIDOLUX_DWSetIndex(void* hDraw, int nIndex);
VIDOLUX_API int VIDOLUX_DWSetMirrorMode(void* hDraw, int nMode);
VIDOLUX_API int VIDOLUX_DWSetPlayRect(void* hDraw, const RECT* pRect);
/** Not offered. @return 1 */
VIDOLUX_API int VIDOLUX_SetColorParams(int nIndex, int nBrightness, int nContrast, int nSaturation, int nHue,
                                       int nReserved);
/** Not offered. @return 1 */
VIDOLUX_API int VIDOLUX_GetColorParams(int nIndex, int* pBrightness, int* pContrast, int* pSaturation, int* pHue);
/** @return 0 */
VIDOLUX_API int VIDOLUX_Initialize();
/** @return 1 */
VIDOLUX_API int VIDOLUX_UnInitialize();

// ---- Wave player ---------------------------------------------------------------------------------------------

/** Makes a wave player. @return 0, 1 when it cannot be made */
VIDOLUX_API int VIDOLUX_WVOpenWave(void** phWave);
/** Stops playing and frees the player. @return 0 */
VIDOLUX_API int VIDOLUX_WVCloseWave(void* hWave);
/** Format and buffer size for the next play (the format is copied). @return 0 */
VIDOLUX_API int VIDOLUX_WVSetWaveFormat(void* hWave, const WAVEFORMATEX* pFormat, int nBufferBytes);
/** The refill callback and its user pointer. @return 0 */
VIDOLUX_API int VIDOLUX_WVSetWriteWaveCB(void* hWave, void* pUser, WaveWriteCallback pfnWrite);
/** Starts playing two buffers, refilled through the callback (the silent device stands in when the
 *  machine has none). @return 0, also when the device cannot be opened */
VIDOLUX_API int VIDOLUX_WVPlayWave(void* hWave);
/** Stops after any refill in progress; returns within about 2 s. @return 0 */
VIDOLUX_API int VIDOLUX_WVStopWave(void* hWave);
/** Non-zero fills the buffers with silence instead of asking the callback. @return 0 */
VIDOLUX_API int VIDOLUX_WVPauseWave(void* hWave, int nPause);
/** 0-100, only while playing. @return 0 */
VIDOLUX_API int VIDOLUX_WVSetVolume(void* hWave, int nVolume);

/** YV12 to 24-bit RGB (bytes blue, green, red), BT.601 video range; the destination stride is in pixels;
 *  a negative height flips the picture. Odd last rows and columns are not converted. @return 0 */
VIDOLUX_API int VIDOLUX_yv12_to_rgb24_c(BYTE* pDst, int nDstStride, const BYTE* pY, const BYTE* pU, const BYTE* pV,
                                        int nYStride, int nUVStride, int nWidth, int nHeight);
