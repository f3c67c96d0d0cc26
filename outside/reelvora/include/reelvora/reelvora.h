#pragma once

// reelvora: the codec back-end behind framix, over FFmpeg and PortAudio. framix loads it at run time from
// "plugin/DAVU/" beside itself and binds these names; nothing links against it. Every entry returns 0 on
// success and 1 on failure or a null handle unless noted; Open entries write their handle through the
// pointer they are given only on success. Formats this back-end fixes are described in
// outside/reelvora/FORMATS.md.

#include "netcommon/FrameTypes.h"  // the back-end frame types (kReelvoraFrame*) taken by InputFrameData and WriteFrame
#include "platform/WinTypes.h"

#define REELVORA_API extern "C" __attribute__((visibility("default")))

// Callbacks run on the back-end's threads (a play handle's decoding thread, the capture thread) with no
// lock of the back-end held except where noted; the user pointer comes last.

// After each picture is drawn: the window's overlay context first, then the picture's size, the drawn
// area's size and the frame's stamp halves, the user pointer last. The context is valid during the call.
// Runs under the play handle's callback lock, so after SetDisplayCallBack or Close returns it runs no more.
typedef void (*REELVORA_DisplayCallback)(HDC hDC, int nPicWidth, int nPicHeight, int nDrawWidth, int nDrawHeight,
                                         int nStampLow, int nStampHigh, void* pUser);
// Each decoded picture as I420 (Y, then U, then V planes, tightly packed), before drawing.
typedef void (*REELVORA_DecCallback)(const BYTE* pYuv, int nLength, int nWidth, int nHeight, int nStampLow,
                                     int nStampHigh, void* pUser);
// Extended decoded-frame callback: the three planes with their strides.
typedef void (*REELVORA_DecCallbackEx)(const BYTE* pY, const BYTE* pU, const BYTE* pV, int nYStride, int nUVStride,
                                       int nWidth, int nHeight, void* pUser);
// Data frames ("09dc") of the stream, as they were input.
typedef void (*REELVORA_UsrDataCallback)(const void* pData, int nLength, int nStampLow, int nStampHigh, void* pUser);
// End of a played file.
typedef void (*REELVORA_EndCallback)(void* pUser);
// The stream buffer's fill fell below the threshold given with SetSourceBufCallBack.
typedef void (*REELVORA_SourceBufCallback)(int nRemainBytes, void* pUser);
// One captured block of 16-bit mono PCM at 8000 Hz.
typedef void (*REELVORA_AudioCaptureCallback)(const void* pPcm, int nLength, void* pUser);

// The frame-search result of SearchFrame.
struct REELVORA_SearchResult {
    int nFrameIndex;
    int nStampLow;
    int nStampHigh;
};

// Back-end file information: 64 bytes; 0-15 begin time (SYSTEMTIME layout), 16 a 32-bit value (the
// frame count), 20 the channel, the rest zero.
constexpr int kReelvoraFileInfoBytes = 64;

// Result of InputFrameData when the stream buffer is full.
constexpr int kReelvoraBufferFull = -7;

// Process-wide
REELVORA_API int REELVORA_Initialize(int nValue);
REELVORA_API int REELVORA_UnInitialize();
REELVORA_API int REELVORA_SetWaterEable(int nEnable);
REELVORA_API int REELVORA_GetFileHeadLength(int* pLength);
REELVORA_API int REELVORA_GetFileHead(void* pHead, int nLength);
REELVORA_API int REELVORA_SetDDrawParam(int nValue);
REELVORA_API int REELVORA_IFrameToBMP(const void* pFrame, int nLength, const char* pszPath);

// Play handles
REELVORA_API int REELVORA_OpenPlayHandle(void** phPlay);
REELVORA_API int REELVORA_ClosePlayHandle(void* hPlay);
REELVORA_API int REELVORA_SetPlayWnd(void* hPlay, HWND hWnd);
REELVORA_API int REELVORA_SetPlayWndEx(void* hPlay, HWND hWnd, int nIndex, int nReserved);
REELVORA_API int REELVORA_AdjustedWndRect(void* hPlay);
REELVORA_API int REELVORA_OpenStream(void* hPlay, int nReserved1, int nReserved2, int nBufferBytes, int nMode);
REELVORA_API int REELVORA_StreamSetPlayBuffer(void* hPlay, int nFrames);
REELVORA_API int REELVORA_SetStreamMode(void* hPlay, int nMode);
REELVORA_API int REELVORA_SetStreamAttr(void* hPlay, int nAttr, int nValue);
REELVORA_API int REELVORA_InputStreamData(void* hPlay, const void* pData, int nLength);
REELVORA_API int REELVORA_InputFrameData(void* hPlay, const void* pFrame, int nLength, int nFrameType, int nStampLow,
                                         int nStampHigh);
REELVORA_API int REELVORA_CloseStream(void* hPlay);
REELVORA_API int REELVORA_GetVideoFrameNum(void* hPlay, int* pCount);
REELVORA_API int REELVORA_GetSourceBufferRemain(void* hPlay, int* pBytes);
REELVORA_API int REELVORA_ResetStream(void* hPlay);
REELVORA_API int REELVORA_SearchFrame(void* hPlay, int nStampLow, int nStampHigh, int nFlags,
                                      REELVORA_SearchResult* pResult);
REELVORA_API int REELVORA_SetDelayTime(void* hPlay, int nMinMs, int nMaxMs);
REELVORA_API int REELVORA_OpenFile(void* hPlay, const char* pszPath, int nReserved);
REELVORA_API int REELVORA_CloseFile(void* hPlay);
REELVORA_API int REELVORA_GetFileInfo(void* hPlay, void* pInfo);
REELVORA_API int REELVORA_Play(void* hPlay);
REELVORA_API int REELVORA_Stop(void* hPlay);
REELVORA_API int REELVORA_Pause(void* hPlay, int nPause);
REELVORA_API int REELVORA_OneByOne(void* hPlay);
REELVORA_API int REELVORA_PlayOneIFrame(void* hPlay, int nReserved);
REELVORA_API int REELVORA_SetPlayRate(void* hPlay, int nRate);
REELVORA_API int REELVORA_GetPlayTime(void* hPlay, int* pSeconds);
REELVORA_API int REELVORA_SetPlayTime(void* hPlay, int nSeconds);
REELVORA_API int REELVORA_SetEndCallBack(void* hPlay, void* pUser, REELVORA_EndCallback pfn);
REELVORA_API int REELVORA_PlaySound(void* hPlay);
REELVORA_API int REELVORA_StopSound(void* hPlay);
REELVORA_API int REELVORA_SetVolume(void* hPlay, int nVolume);
REELVORA_API int REELVORA_SetDecCallBack(void* hPlay, void* pUser, REELVORA_DecCallback pfn);
REELVORA_API int REELVORA_SetUsrDataBack(void* hPlay, void* pUser, REELVORA_UsrDataCallback pfn);
REELVORA_API int REELVORA_SetDisplayCallBack(void* hPlay, void* pUser, REELVORA_DisplayCallback pfn);
REELVORA_API int REELVORA_SetDecCBEx(void* hPlay, void* pUser, REELVORA_DecCallbackEx pfn);
// Every picture of the handle is also presented on a further window, with that view's own display callback
// (a window added again replaces it); the picture is converted once, at the largest visible view's size.
// After RemovePlayView returns, the view's callback runs no more. 1 for a null window or an unknown view.
REELVORA_API int REELVORA_AddPlayView(void* hPlay, HWND hWnd, void* pUser, REELVORA_DisplayCallback pfn);
REELVORA_API int REELVORA_RemovePlayView(void* hPlay, HWND hWnd);
REELVORA_API int REELVORA_SetSourceBufCallBack(void* hPlay, int nThresholdBytes, void* pUser,
                                               REELVORA_SourceBufCallback pfn, int nReserved);
REELVORA_API int REELVORA_CaptureBMP(void* hPlay, const char* pszPath);
REELVORA_API int REELVORA_CaptureJPEG(void* hPlay, const char* pszPath);
REELVORA_API int REELVORA_FlashWnd(void* hPlay);
REELVORA_API int REELVORA_SetPlayIFrame(void* hPlay, int nKeyFramesOnly);
REELVORA_API int REELVORA_GetPlayStamp(void* hPlay, int* pStampLow);
REELVORA_API int REELVORA_SetColorParams(void* hPlay, int nBrightness, int nContrast, int nSaturation, int nHue,
                                         int nReserved);
REELVORA_API int REELVORA_GetColorParams(void* hPlay, int* pBrightness, int* pContrast, int* pSaturation, int* pHue);
REELVORA_API int REELVORA_ShowOSDText(void* hPlay, int nLine, const char* pszText, int nX, int nY, int nFlags,
                                      int nColour);

// Record writers and readers
REELVORA_API int REELVORA_OpenWriter(void** phWriter, const char* pszPath);
REELVORA_API int REELVORA_SetFileHead(void* hWriter, const void* pHead, int nLength);
REELVORA_API int REELVORA_WriteFrame(void* hWriter, const void* pFrame, int nLength, int nFrameType, int nStampLow,
                                     int nStampHigh, int nChannel, int nSeconds);
REELVORA_API int REELVORA_CloseWriter(void* hWriter);
REELVORA_API int REELVORA_OpenReader(void** phReader, const char* pszPath);
REELVORA_API int REELVORA_ReadFileInfo(void* hReader, void* pInfo);
REELVORA_API int REELVORA_ReadTimeOffset(void* hReader, int nSeconds, int* pOffset);
REELVORA_API int REELVORA_CloseReader(void* hReader);

// Audio
REELVORA_API int REELVORA_OpenAudioCapture(void** phCapture, void* pUser, REELVORA_AudioCaptureCallback pfn);
REELVORA_API int REELVORA_CloseAudioCapture(void* hCapture);
REELVORA_API int REELVORA_OpenAudioEncoder(void** phEncoder, int nCodec);
REELVORA_API int REELVORA_AudioEncoderHead(void* hEncoder, void* pHead, int* pLength);
REELVORA_API int REELVORA_AudioEncoderFrame(void* hEncoder, const void* pPcm, int nLength, void* pOut, int* pOutLength);
REELVORA_API int REELVORA_CloseAudioEncoder(void* hEncoder);
REELVORA_API int REELVORA_OpenAudioPlayer(void** phPlayer);
REELVORA_API int REELVORA_SetAudioVolume(void* hPlayer, int nVolume);
REELVORA_API int REELVORA_InputAudioHead(void* hPlayer, const void* pHead, int nLength);
REELVORA_API int REELVORA_InputAudioData(void* hPlayer, const void* pData, int nLength, int nStampLow, int nStampHigh);
REELVORA_API int REELVORA_PlayAudioSound(void* hPlayer, int nOn);
REELVORA_API int REELVORA_ResetAudioPlayer(void* hPlayer);
REELVORA_API int REELVORA_CloseAudioPlayer(void* hPlayer);
