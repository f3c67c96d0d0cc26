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
/** Writes the record-file name and its terminator into pszName, which must hold 45 bytes: 43 characters for
 *  channels 0-8, 44 for channels 9-98 (the channel number, channel + 1, takes two digits); never more than 45
 *  bytes are written. @return 0, 1 (nothing written) without a decoder, with a null argument, a year before
 *  2000 or a channel outside -1 to 98 */
FRAMIX_API int FRAMIX_MakeRecName(void* pDecoder, const SYSTEMTIME* pBegin, const SYSTEMTIME* pEnd, int nChannel,
                                  int nRecType, char* pszName);
/** Writes the search pattern of record-file names (44 bytes with the terminator). @return 0, 1 */
FRAMIX_API int FRAMIX_MakeRecFind(void* pDecoder, char* pszPattern);
/** Reads begin time, channel and alarm flag from a record-file path (a name of 43 or 44 characters).
 *  @return 0, 1 when it is not one */
FRAMIX_API int FRAMIX_GetRecFileInfo(void* pDecoder, const char* pszPath, RecFileInfo* pInfo);

/** Open exports: each stores a new handle through ppHandle. @return 0, or 1 (nothing stored) */
FRAMIX_API int FRAMIX_OpenPlayHandle(void* pDecoder, DecoderHandle** ppHandle);
/** A record-file writer on a new file at pszPath (replaced when it exists). */
FRAMIX_API int FRAMIX_OpenWriter(void* pDecoder, DecoderHandle** ppHandle, const char* pszPath);
/** A record-file reader; 1 when the file is missing or not a record file. */
FRAMIX_API int FRAMIX_OpenReader(void* pDecoder, DecoderHandle** ppHandle, const char* pszPath);
/** The callback gets each captured PCM block on the capture thread until CloseAudioCapture returns. */
FRAMIX_API int FRAMIX_OpenAudioCapture(void* pDecoder, DecoderHandle** ppHandle, void* pUser,
                                       AudioCaptureCallback pfnCapture);
/** nCodec: 1 G.711 A-law, 2 G.711 mu-law, 3 G.726 32 kbit/s, 4 IMA ADPCM. */
FRAMIX_API int FRAMIX_OpenAudioEncoder(void* pDecoder, DecoderHandle** ppHandle, int nCodec);
/** An audio player for talk-back and live audio; sound is off until FRAMIX_PlayAudioSound(1). */
FRAMIX_API int FRAMIX_OpenAudioPlayer(void* pDecoder, DecoderHandle** ppHandle);

// ---- Play handles: stream mode -----------------------------------------------------------------------------

/** Closes the back-end handle and frees the pair; no callback runs afterwards. @return 0, 1 null handle */
FRAMIX_API int FRAMIX_ClosePlayHandle(DecoderHandle* hPlay);
/** The window into which pictures are drawn (its video surface). */
FRAMIX_API int FRAMIX_SetPlayWnd(DecoderHandle* hPlay, HWND hWnd);
/** As FRAMIX_SetPlayWnd; the index and the last value are not used. */
FRAMIX_API int FRAMIX_SetPlayWndEx(DecoderHandle* hPlay, HWND hWnd, int nIndex, int nReserved);
/** Call after the window was resized: the next pictures are converted to the new size. */
FRAMIX_API int FRAMIX_AdjustedWndRect(DecoderHandle* hPlay);
/** Starts stream mode with a stream buffer of nBufferBytes. */
FRAMIX_API int FRAMIX_OpenStream(DecoderHandle* hPlay, int nReserved1, int nReserved2, int nBufferBytes, int nMode);
/** Frames decoded ahead in playback mode. Logs the call. */
FRAMIX_API int FRAMIX_StreamSetPlayBuffer(DecoderHandle* hPlay, int nFrames);
/** 1 playback (paced by stamps), 2 and 3 live (latency window). Logs the call. */
FRAMIX_API int FRAMIX_SetStreamMode(DecoderHandle* hPlay, int nMode);
/** Accepted and not used. @return 0 */
FRAMIX_API int FRAMIX_SetStreamAttr(DecoderHandle* hPlay, int nAttr, int nValue);
/** Raw H.264 elementary-stream bytes (Annex B). */
FRAMIX_API int FRAMIX_InputStreamData(DecoderHandle* hPlay, const void* pData, int nLength);
/** One whole frame of the back-end type (FRAMIX_GetFrmType); the data are copied.
 *  @return 0, -7 when the stream buffer is full (reset and wait for a key frame), 1 */
FRAMIX_API int FRAMIX_InputFrameData(DecoderHandle* hPlay, const void* pFrame, int nLength, int nFrameType,
                                     int nStampLow, int nStampHigh);
/** Ends stream mode and empties the stream buffer; input then fails until the next OpenStream. */
FRAMIX_API int FRAMIX_CloseStream(DecoderHandle* hPlay);
/** Video frames waiting in the stream buffer. */
FRAMIX_API int FRAMIX_GetVideoFrameNum(DecoderHandle* hPlay, int* pCount);
/** Free bytes of the stream buffer. */
FRAMIX_API int FRAMIX_GetSourceBufferRemain(DecoderHandle* hPlay, int* pBytes);
/** Empties the stream buffer. */
FRAMIX_API int FRAMIX_ResetStream(DecoderHandle* hPlay);
/** Finds the buffered video frame at or after a stamp; the result is written only on success. */
FRAMIX_API int FRAMIX_SearchFrame(DecoderHandle* hPlay, int nStampLow, int nStampHigh, int nFlags,
                                  FRAMIX_SearchResult* pResult);
/** Live latency window in ms: frames older than the maximum are dropped down to the minimum. */
FRAMIX_API int FRAMIX_SetDelayTime(DecoderHandle* hPlay, int nMinMs, int nMaxMs);

// ---- Play handles: file playback and control ---------------------------------------------------------------

/** Opens a record file for playback (paused; FRAMIX_Play starts it), paced by the frames' stamps. */
FRAMIX_API int FRAMIX_OpenFile(DecoderHandle* hPlay, const char* pszPath, int nReserved);
/** Stops file playback and empties the stream buffer. */
FRAMIX_API int FRAMIX_CloseFile(DecoderHandle* hPlay);
/** Begin time, channel and frame count of the open file. @return 0, or the back-end's result */
FRAMIX_API int FRAMIX_GetFileInfo(DecoderHandle* hPlay, RecFileInfo* pInfo);
/** Starts or resumes file playback. @return 1 without an open file */
FRAMIX_API int FRAMIX_Play(DecoderHandle* hPlay);
/** Pauses file playback and goes back to its beginning. @return 1 without an open file */
FRAMIX_API int FRAMIX_Stop(DecoderHandle* hPlay);
/** Non-zero stops taking frames from the stream buffer (it fills up); 0 goes on. */
FRAMIX_API int FRAMIX_Pause(DecoderHandle* hPlay, int nPause);
/** Pauses and shows the next video frame. */
FRAMIX_API int FRAMIX_OneByOne(DecoderHandle* hPlay);
/** Key frames only, and shows the next one. */
FRAMIX_API int FRAMIX_PlayOneIFrame(DecoderHandle* hPlay, int nReserved);
/** Playback rate: 0 normal, 1..4 twice..16 times faster, -1..-4 half..a sixteenth. */
FRAMIX_API int FRAMIX_SetPlayRate(DecoderHandle* hPlay, int nRate);
/** Seconds from the open file's begin to the frame last read. */
FRAMIX_API int FRAMIX_GetPlayTime(DecoderHandle* hPlay, int* pSeconds);
/** Goes to the first key frame at or after nSeconds from the open file's begin. */
FRAMIX_API int FRAMIX_SetPlayTime(DecoderHandle* hPlay, int nSeconds);
/** Called once, on the file thread, when the open file has played out. */
FRAMIX_API int FRAMIX_SetEndCallBack(DecoderHandle* hPlay, void* pUser, FRAMIX_EndCallback pfn);
/** Decode key frames only (1) or all frames (0). */
FRAMIX_API int FRAMIX_SetPlayIFrame(DecoderHandle* hPlay, int nKeyFramesOnly);
/** Low stamp half of the last shown picture. */
FRAMIX_API int FRAMIX_GetPlayStamp(DecoderHandle* hPlay, int* pStampLow);

// ---- Play handles: sound, callbacks, picture -----------------------------------------------------------------

/** Plays the stream's audio frames (the silent device stands in without a sound device). */
FRAMIX_API int FRAMIX_PlaySound(DecoderHandle* hPlay);
/** Stops playing the stream's audio. */
FRAMIX_API int FRAMIX_StopSound(DecoderHandle* hPlay);
/** 0-100. */
FRAMIX_API int FRAMIX_SetVolume(DecoderHandle* hPlay, int nVolume);
/** Each decoded picture as I420 before drawing, on the decoding thread. */
FRAMIX_API int FRAMIX_SetDecCallBack(DecoderHandle* hPlay, void* pUser, FRAMIX_DecCallback pfn);
/** Each data frame of the stream, on the decoding thread. */
FRAMIX_API int FRAMIX_SetUsrDataBack(DecoderHandle* hPlay, void* pUser, FRAMIX_UsrDataCallback pfn);
/** After each picture, on the decoding thread, with the window's overlay context first; a null callback
 *  removes it and, once this returns, the old one runs no more. */
FRAMIX_API int FRAMIX_SetDisplayCallBack(DecoderHandle* hPlay, void* pUser, FRAMIX_DisplayCallback pfn);
/** Presents every picture of the play handle on a further window too, calling the view's own display callback
 *  with its own user pointer on the decoding thread; a window added again replaces its callback. The picture is
 *  converted once for the views, at the largest visible view's size (the surfaces scale it); hidden views get
 *  nothing. One stream decoded once can thus show in several cells. @return 0, 1 for a null window */
FRAMIX_API int FRAMIX_AddPlayView(DecoderHandle* hPlay, HWND hWnd, void* pUser, FRAMIX_DisplayCallback pfn);
/** Removes a view; once this returns its callback runs no more. @return 0, 1 for an unknown view */
FRAMIX_API int FRAMIX_RemovePlayView(DecoderHandle* hPlay, HWND hWnd);
/** Each decoded picture's planes and strides, on the decoding thread. */
FRAMIX_API int FRAMIX_SetDecCBEx(DecoderHandle* hPlay, void* pUser, FRAMIX_DecCallbackEx pfn);
/** Called on the decoding thread while fewer than nThresholdBytes wait in the stream buffer. */
FRAMIX_API int FRAMIX_SetSourceBufCallBack(DecoderHandle* hPlay, int nThresholdBytes, void* pUser,
                                           FRAMIX_SourceBufCallback pfn, int nReserved);
/** Snapshot of the last decoded picture at its own size. @return 0 written, 1 */
FRAMIX_API int FRAMIX_CaptureBMP(DecoderHandle* hPlay, const char* pszPath);
/** Snapshot of the last decoded picture at its own size as JPEG. @return 0 written, 1 */
FRAMIX_API int FRAMIX_CaptureJPEG(DecoderHandle* hPlay, const char* pszPath);
/** Shows the last picture again. */
FRAMIX_API int FRAMIX_FlashWnd(DecoderHandle* hPlay);
/** Brightness, contrast, saturation, hue 0-255 (128 neutral; hue not applied), the fifth not used. */
FRAMIX_API int FRAMIX_SetColorParams(DecoderHandle* hPlay, int nBrightness, int nContrast, int nSaturation, int nHue,
                                     int nReserved);
/** The colour values set last (128 each at first). */
FRAMIX_API int FRAMIX_GetColorParams(DecoderHandle* hPlay, int* pBrightness, int* pContrast, int* pSaturation,
                                     int* pHue);
/** On-screen text line 0-5 (ANSI code page) at (x, y) of the window; empty text clears it; nFlags bit 0
 *  counts y from the bottom; nColour a COLORREF. */
FRAMIX_API int FRAMIX_ShowOSDText(DecoderHandle* hPlay, int nLine, const char* pszText, int nX, int nY, int nFlags,
                                  int nColour);
/** Writes a BMP of one H.264 key frame; only the decoder of the pair is used. @return 0 written, 1 */
FRAMIX_API int FRAMIX_IFrameToBMP(DecoderHandle* hPlay, const void* pFrame, int nLength, const char* pszPath);

// ---- Record writers and readers ------------------------------------------------------------------------------

/** The caller's head, stored after the file head; only before the first frame, at most 64 KiB. */
FRAMIX_API int FRAMIX_SetFileHead(DecoderHandle* hWriter, const void* pHead, int nLength);
/** Appends one frame: its back-end type, stamp halves, channel and time (seconds since 1970). */
FRAMIX_API int FRAMIX_WriteFrame(DecoderHandle* hWriter, const void* pFrame, int nLength, int nFrameType, int nStampLow,
                                 int nStampHigh, int nChannel, int nSeconds);
/** Completes the file head, closes the file and frees the pair. @return 0, 1 null handle */
FRAMIX_API int FRAMIX_CloseWriter(DecoderHandle* hWriter);
/** Begin time, channel and frame count of the file. */
FRAMIX_API int FRAMIX_ReadFileInfo(DecoderHandle* hReader, RecFileInfo* pInfo);
/** File offset of the first key frame at or after nSeconds from the begin. */
FRAMIX_API int FRAMIX_ReadTimeOffset(DecoderHandle* hReader, int nSeconds, int* pOffset);
/** Closes the file and frees the pair. @return 0, 1 null handle */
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
/** Frees the encoder and the pair. @return 0, 1 null handle */
FRAMIX_API int FRAMIX_CloseAudioEncoder(DecoderHandle* hEncoder);
/** 0-100. */
FRAMIX_API int FRAMIX_SetAudioVolume(DecoderHandle* hPlayer, int nVolume);
/** Non-zero plays what arrives (silent device without a sound device); 0 drops it. */
FRAMIX_API int FRAMIX_PlayAudioSound(DecoderHandle* hPlayer, int nOn);
/** The encoder head of the audio that follows (selects the codec). */
FRAMIX_API int FRAMIX_InputAudioHead(DecoderHandle* hPlayer, const void* pHead, int nLength);
/** One encoded audio frame; decoded and played while sound is on. */
FRAMIX_API int FRAMIX_InputAudioData(DecoderHandle* hPlayer, const void* pData, int nLength, int nStampLow,
                                     int nStampHigh);
/** Drops what waits to be played. */
FRAMIX_API int FRAMIX_ResetAudioPlayer(DecoderHandle* hPlayer);
/** Stops playing and frees the pair. @return 0, 1 null handle */
FRAMIX_API int FRAMIX_CloseAudioPlayer(DecoderHandle* hPlayer);
