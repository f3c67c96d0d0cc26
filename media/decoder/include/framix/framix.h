#pragma once

// framix: decoding, display, audio and record files for the client, over the codec back-end reelvora that
// it loads at run time. Handles are DecoderHandle pairs handed out by the Open exports and freed by the
// matching Close export; the kinds (play handle, writer, reader, capture, encoder, player) must not be
// mixed. framix has no lock: the caller serialises the calls on one handle. Callbacks run on the
// back-end's threads, the user pointer last.
//
// Results: 0 success, 1 failure, a null handle, no decoder or a missing back-end entry; a forwarded call
// returns the back-end's result unchanged (InputFrameData gives -7 when the stream buffer is full).
// Global exports take the decoder returned by FRAMIX_Initialize / FRAMIX_GetDecHandle, or null for the
// published one; with neither they return 1.

#include "platform/WinTypes.h"

#define FRAMIX_API extern "C" __attribute__((visibility("default")))

// {decoder, back-end handle}; opaque to callers.
struct DecoderHandle;

// Information of a record file.
struct RecFileInfo {
    SYSTEMTIME stBegin;
    SYSTEMTIME stEnd;
    int nChannel;    // counted from 0
    int nAlarm;      // 1 for an alarm recording
    int nLastValue;  // filled only from the back-end's information (its frame count)
};

struct FRAMIX_SearchResult {
    int nFrameIndex;
    int nStampLow;
    int nStampHigh;
};

// Callback types; see the back-end's header (reelvora.h) for when each runs.
typedef void (*FRAMIX_DisplayCallback)(HDC hDC, int nPicWidth, int nPicHeight, int nDrawWidth, int nDrawHeight,
                                       int nStampLow, int nStampHigh, void* pUser);
typedef void (*FRAMIX_DecCallback)(const BYTE* pYuv, int nLength, int nWidth, int nHeight, int nStampLow,
                                   int nStampHigh, void* pUser);
typedef void (*FRAMIX_DecCallbackEx)(const BYTE* pY, const BYTE* pU, const BYTE* pV, int nYStride, int nUVStride,
                                     int nWidth, int nHeight, void* pUser);
typedef void (*FRAMIX_UsrDataCallback)(const void* pData, int nLength, int nStampLow, int nStampHigh, void* pUser);
typedef void (*FRAMIX_EndCallback)(void* pUser);
typedef void (*FRAMIX_SourceBufCallback)(int nRemainBytes, void* pUser);
// One captured block of 16-bit mono PCM at 8000 Hz, on the capture thread.
typedef void (*AudioCaptureCallback)(const void* pPcm, int nLength, void* pUser);

// ---- Global exports --------------------------------------------------------------------------------------

/** Creates the decoder once, loads the back-end by absolute path (plugin/DAVU/ beside this library, else
 *  beside its parent folder, else this library's folder) and publishes the decoder. The argument is not
 *  used. @return the decoder (also when no back-end was found), or null when it cannot be made */
FRAMIX_API void* FRAMIX_Initialize(int nValue);
/** @return the decoder published by FRAMIX_Initialize, or null before it */
FRAMIX_API void* FRAMIX_GetDecHandle();
/** Tells the back-end to uninitialise; the back-end stays loaded and handles stay valid. */
FRAMIX_API void FRAMIX_UnInitialize(void* pDecoder);
/** Switches the back-end's watermark check on or off. */
FRAMIX_API void FRAMIX_SetWaterEable(void* pDecoder, int nEnable);
/** Length of the back-end's record-file head. @return 0, 1 */
FRAMIX_API int FRAMIX_GetFileHeadLength(void* pDecoder, int* pLength);
/** Copies the back-end's record-file head into the caller's buffer of nLength bytes. @return 0, 1 */
FRAMIX_API int FRAMIX_GetFileHead(void* pDecoder, void* pHead, int nLength);
/** Sets the back-end's drawing option (the client's DDRAWRGB16 setting). @return 0, 1 */
FRAMIX_API int FRAMIX_SetDDrawParam(void* pDecoder, int nValue);
/** Maps a stream frame type to the back-end's frame type. @return 0, 1 without a decoder */
FRAMIX_API int FRAMIX_GetFrmType(void* pDecoder, int nStreamType, int* pBackendType);
/** Writes the 43-character record-file name and its terminator into pszName (at least 44 bytes).
 *  @return 0, 1 without a decoder or with a null argument */
FRAMIX_API int FRAMIX_MakeRecName(void* pDecoder, const SYSTEMTIME* pBegin, const SYSTEMTIME* pEnd, int nChannel,
                                  int nRecType, char* pszName);
/** Writes the search pattern of record-file names (44 bytes with the terminator). @return 0, 1 */
FRAMIX_API int FRAMIX_MakeRecFind(void* pDecoder, char* pszPattern);
/** Reads begin time, channel and alarm flag from a record-file path. @return 0, 1 when it is not one */
FRAMIX_API int FRAMIX_GetRecFileInfo(void* pDecoder, const char* pszPath, RecFileInfo* pInfo);

/** Open exports: store a new handle through ppHandle. @return 0, or 1 (nothing stored) */
FRAMIX_API int FRAMIX_OpenPlayHandle(void* pDecoder, DecoderHandle** ppHandle);
FRAMIX_API int FRAMIX_OpenWriter(void* pDecoder, DecoderHandle** ppHandle, const char* pszPath);
FRAMIX_API int FRAMIX_OpenReader(void* pDecoder, DecoderHandle** ppHandle, const char* pszPath);
/** The callback gets each captured PCM block on the capture thread until CloseAudioCapture returns. */
FRAMIX_API int FRAMIX_OpenAudioCapture(void* pDecoder, DecoderHandle** ppHandle, void* pUser,
                                       AudioCaptureCallback pfnCapture);
/** nCodec: 1 G.711 A-law, 2 G.711 mu-law, 3 G.726 32 kbit/s, 4 IMA ADPCM. */
FRAMIX_API int FRAMIX_OpenAudioEncoder(void* pDecoder, DecoderHandle** ppHandle, int nCodec);
FRAMIX_API int FRAMIX_OpenAudioPlayer(void* pDecoder, DecoderHandle** ppHandle);

// ---- Play handles: stream mode -----------------------------------------------------------------------------

/** Closes the back-end handle and frees the pair; no callback runs afterwards. @return 0, 1 null handle */
FRAMIX_API int FRAMIX_ClosePlayHandle(DecoderHandle* hPlay);
/** The window into which pictures are drawn (its video surface). */
FRAMIX_API int FRAMIX_SetPlayWnd(DecoderHandle* hPlay, HWND hWnd);
FRAMIX_API int FRAMIX_SetPlayWndEx(DecoderHandle* hPlay, HWND hWnd, int nIndex, int nReserved);
/** Call after the window was resized: the next pictures are converted to the new size. */
FRAMIX_API int FRAMIX_AdjustedWndRect(DecoderHandle* hPlay);
/** Starts stream mode with a stream buffer of nBufferBytes. */
FRAMIX_API int FRAMIX_OpenStream(DecoderHandle* hPlay, int nReserved1, int nReserved2, int nBufferBytes, int nMode);
/** Frames decoded ahead in playback mode. Logs the call. */
FRAMIX_API int FRAMIX_StreamSetPlayBuffer(DecoderHandle* hPlay, int nFrames);
/** 1 playback (paced by stamps), 2 and 3 live (latency window). Logs the call. */
FRAMIX_API int FRAMIX_SetStreamMode(DecoderHandle* hPlay, int nMode);
FRAMIX_API int FRAMIX_SetStreamAttr(DecoderHandle* hPlay, int nAttr, int nValue);
/** Raw H.264 elementary-stream bytes (Annex B). */
FRAMIX_API int FRAMIX_InputStreamData(DecoderHandle* hPlay, const void* pData, int nLength);
/** One whole frame of the back-end type (FRAMIX_GetFrmType); the data are copied.
 *  @return 0, -7 when the stream buffer is full (reset and wait for a key frame), 1 */
FRAMIX_API int FRAMIX_InputFrameData(DecoderHandle* hPlay, const void* pFrame, int nLength, int nFrameType,
                                     int nStampLow, int nStampHigh);
FRAMIX_API int FRAMIX_CloseStream(DecoderHandle* hPlay);
/** Video frames waiting in the stream buffer. */
FRAMIX_API int FRAMIX_GetVideoFrameNum(DecoderHandle* hPlay, int* pCount);
FRAMIX_API int FRAMIX_GetSourceBufferRemain(DecoderHandle* hPlay, int* pBytes);
/** Empties the stream buffer. */
FRAMIX_API int FRAMIX_ResetStream(DecoderHandle* hPlay);
/** Finds the buffered video frame at or after a stamp; the result is written only on success. */
FRAMIX_API int FRAMIX_SearchFrame(DecoderHandle* hPlay, int nStampLow, int nStampHigh, int nFlags,
                                  FRAMIX_SearchResult* pResult);
/** Live latency window in ms: frames older than the maximum are dropped down to the minimum. */
FRAMIX_API int FRAMIX_SetDelayTime(DecoderHandle* hPlay, int nMinMs, int nMaxMs);

// ---- Play handles: file playback and control ---------------------------------------------------------------

FRAMIX_API int FRAMIX_OpenFile(DecoderHandle* hPlay, const char* pszPath, int nReserved);
FRAMIX_API int FRAMIX_CloseFile(DecoderHandle* hPlay);
/** Begin time, channel and frame count of the open file. @return 0, or the back-end's result */
FRAMIX_API int FRAMIX_GetFileInfo(DecoderHandle* hPlay, RecFileInfo* pInfo);
FRAMIX_API int FRAMIX_Play(DecoderHandle* hPlay);
FRAMIX_API int FRAMIX_Stop(DecoderHandle* hPlay);
FRAMIX_API int FRAMIX_Pause(DecoderHandle* hPlay, int nPause);
FRAMIX_API int FRAMIX_OneByOne(DecoderHandle* hPlay);
FRAMIX_API int FRAMIX_PlayOneIFrame(DecoderHandle* hPlay, int nReserved);
/** Playback rate: 0 normal, 1..4 twice..16 times faster, -1..-4 half..a sixteenth. */
FRAMIX_API int FRAMIX_SetPlayRate(DecoderHandle* hPlay, int nRate);
FRAMIX_API int FRAMIX_GetPlayTime(DecoderHandle* hPlay, int* pSeconds);
FRAMIX_API int FRAMIX_SetPlayTime(DecoderHandle* hPlay, int nSeconds);
FRAMIX_API int FRAMIX_SetEndCallBack(DecoderHandle* hPlay, void* pUser, FRAMIX_EndCallback pfn);
/** Decode key frames only (1) or all frames (0). */
FRAMIX_API int FRAMIX_SetPlayIFrame(DecoderHandle* hPlay, int nKeyFramesOnly);
/** Low stamp half of the last shown picture. */
FRAMIX_API int FRAMIX_GetPlayStamp(DecoderHandle* hPlay, int* pStampLow);

// ---- Play handles: sound, callbacks, picture -----------------------------------------------------------------

FRAMIX_API int FRAMIX_PlaySound(DecoderHandle* hPlay);
FRAMIX_API int FRAMIX_StopSound(DecoderHandle* hPlay);
/** 0-100. */
FRAMIX_API int FRAMIX_SetVolume(DecoderHandle* hPlay, int nVolume);
FRAMIX_API int FRAMIX_SetDecCallBack(DecoderHandle* hPlay, void* pUser, FRAMIX_DecCallback pfn);
FRAMIX_API int FRAMIX_SetUsrDataBack(DecoderHandle* hPlay, void* pUser, FRAMIX_UsrDataCallback pfn);
/** After each picture, on the decoding thread, with the window's overlay context first; a null callback
 *  removes it and, once this returns, the old one runs no more. */
FRAMIX_API int FRAMIX_SetDisplayCallBack(DecoderHandle* hPlay, void* pUser, FRAMIX_DisplayCallback pfn);
FRAMIX_API int FRAMIX_SetDecCBEx(DecoderHandle* hPlay, void* pUser, FRAMIX_DecCallbackEx pfn);
FRAMIX_API int FRAMIX_SetSourceBufCallBack(DecoderHandle* hPlay, int nThresholdBytes, void* pUser,
                                           FRAMIX_SourceBufCallback pfn, int nReserved);
/** Snapshot of the last decoded picture at its own size. @return 0 written, 1 */
FRAMIX_API int FRAMIX_CaptureBMP(DecoderHandle* hPlay, const char* pszPath);
FRAMIX_API int FRAMIX_CaptureJPEG(DecoderHandle* hPlay, const char* pszPath);
/** Shows the last picture again. */
FRAMIX_API int FRAMIX_FlashWnd(DecoderHandle* hPlay);
/** Brightness, contrast, saturation, hue 0-255 (128 neutral; hue not applied), the fifth not used. */
FRAMIX_API int FRAMIX_SetColorParams(DecoderHandle* hPlay, int nBrightness, int nContrast, int nSaturation, int nHue,
                                     int nReserved);
FRAMIX_API int FRAMIX_GetColorParams(DecoderHandle* hPlay, int* pBrightness, int* pContrast, int* pSaturation,
                                     int* pHue);
/** On-screen text line 0-5 (ANSI code page) at (x, y) of the window; empty text clears it; nFlags bit 0
 *  counts y from the bottom; nColour a COLORREF. */
FRAMIX_API int FRAMIX_ShowOSDText(DecoderHandle* hPlay, int nLine, const char* pszText, int nX, int nY, int nFlags,
                                  int nColour);
/** Writes a BMP of one H.264 key frame; only the decoder of the pair is used. @return 0 written, 1 */
FRAMIX_API int FRAMIX_IFrameToBMP(DecoderHandle* hPlay, const void* pFrame, int nLength, const char* pszPath);

// ---- Record writers and readers ------------------------------------------------------------------------------

FRAMIX_API int FRAMIX_SetFileHead(DecoderHandle* hWriter, const void* pHead, int nLength);
FRAMIX_API int FRAMIX_WriteFrame(DecoderHandle* hWriter, const void* pFrame, int nLength, int nFrameType, int nStampLow,
                                 int nStampHigh, int nChannel, int nSeconds);
FRAMIX_API int FRAMIX_CloseWriter(DecoderHandle* hWriter);
FRAMIX_API int FRAMIX_ReadFileInfo(DecoderHandle* hReader, RecFileInfo* pInfo);
/** File offset of the first key frame at or after nSeconds from the begin. */
FRAMIX_API int FRAMIX_ReadTimeOffset(DecoderHandle* hReader, int nSeconds, int* pOffset);
FRAMIX_API int FRAMIX_CloseReader(DecoderHandle* hReader);

// ---- Audio --------------------------------------------------------------------------------------------------

/** Stops capturing; after it returns no capture callback runs. @return 0, 1 null handle */
FRAMIX_API int FRAMIX_CloseAudioCapture(DecoderHandle* hCapture);
/** The encoder's head (at most 64 bytes) into pHead; *pLength receives its length. */
FRAMIX_API int FRAMIX_AudioEncoderHead(DecoderHandle* hEncoder, void* pHead, int* pLength);
/** Encodes a PCM block; *pOutLength holds the capacity of pOut before and the encoded length after.
 *  @return 0 a frame was produced, 1 otherwise (also when pOut is too small) */
FRAMIX_API int FRAMIX_AudioEncoderFrame(DecoderHandle* hEncoder, const void* pPcm, int nLength, void* pOut,
                                        int* pOutLength);
FRAMIX_API int FRAMIX_CloseAudioEncoder(DecoderHandle* hEncoder);
/** 0-100. */
FRAMIX_API int FRAMIX_SetAudioVolume(DecoderHandle* hPlayer, int nVolume);
FRAMIX_API int FRAMIX_PlayAudioSound(DecoderHandle* hPlayer, int nOn);
/** The encoder head of the audio that follows (selects the codec). */
FRAMIX_API int FRAMIX_InputAudioHead(DecoderHandle* hPlayer, const void* pHead, int nLength);
FRAMIX_API int FRAMIX_InputAudioData(DecoderHandle* hPlayer, const void* pData, int nLength, int nStampLow,
                                     int nStampHigh);
FRAMIX_API int FRAMIX_ResetAudioPlayer(DecoderHandle* hPlayer);
FRAMIX_API int FRAMIX_CloseAudioPlayer(DecoderHandle* hPlayer);
