/*
 * A single table drives the whole back-end interface: each row gives the kind, name, parameter
 * list and argument list of one entry, and a consumer passes its own macro as X to turn the rows
 * into virtual operations, overrides, entry pointers or exports. Where the expansion depends on
 * the kind, the consumer pastes the kind onto a macro prefix, so it needs a macro for each kind,
 * even an empty one. The helpers after the table put the back-end handle or out pointer in front
 * of a row's lists. Parameters and arguments of a row must agree in names, number and order, since
 * calls are built from the second list.
 */
#pragma once

// The 73 back-end entries of the decoder's slot order and, after them, the two of presenting one play handle
// on further windows, as X(kind, name, parameters, arguments):
//   B  process-wide entry that the decoder calls itself (Initialize is bound but never called);
//   G  process-wide entry, the parameters as written;
//   T  process-wide entry whose export is written by hand;
//   H  entry on a back-end handle: the handle comes first, then the parameters;
//   S  the same, with an export written by hand (Close, logging, re-packed results);
//   O  Open entry: the out pointer for the new back-end handle comes first.
// The parameter types are those of reelvora.h; framix binds each name with GetProcAddress.

#define FRAMIX_BACKEND_ENTRIES(X)                                                                                   \
    X(B, Initialize, (int nValue), (nValue))                                                                        \
    X(B, UnInitialize, (), ())                                                                                      \
    X(T, SetWaterEable, (int nEnable), (nEnable))                                                                   \
    X(G, GetFileHeadLength, (int* pLength), (pLength))                                                              \
    X(G, GetFileHead, (void* pHead, int nLength), (pHead, nLength))                                                 \
    X(G, SetDDrawParam, (int nValue), (nValue))                                                                     \
    X(T, IFrameToBMP, (const void* pFrame, int nLength, const char* pszPath), (pFrame, nLength, pszPath))           \
    X(O, OpenPlayHandle, (), ())                                                                                    \
    X(S, ClosePlayHandle, (), ())                                                                                   \
    X(H, SetPlayWnd, (HWND hWnd), (hWnd))                                                                           \
    X(H, SetPlayWndEx, (HWND hWnd, int nIndex, int nReserved), (hWnd, nIndex, nReserved))                           \
    X(H, AdjustedWndRect, (), ())                                                                                   \
    X(H, OpenStream, (int nReserved1, int nReserved2, int nBufferBytes, int nMode),                                 \
      (nReserved1, nReserved2, nBufferBytes, nMode))                                                                \
    X(S, StreamSetPlayBuffer, (int nFrames), (nFrames))                                                             \
    X(S, SetStreamMode, (int nMode), (nMode))                                                                       \
    X(H, SetStreamAttr, (int nAttr, int nValue), (nAttr, nValue))                                                   \
    X(H, InputStreamData, (const void* pData, int nLength), (pData, nLength))                                       \
    X(H, InputFrameData, (const void* pFrame, int nLength, int nFrameType, int nStampLow, int nStampHigh),          \
      (pFrame, nLength, nFrameType, nStampLow, nStampHigh))                                                         \
    X(H, CloseStream, (), ())                                                                                       \
    X(H, GetVideoFrameNum, (int* pCount), (pCount))                                                                 \
    X(H, GetSourceBufferRemain, (int* pBytes), (pBytes))                                                            \
    X(H, ResetStream, (), ())                                                                                       \
    X(S, SearchFrame, (int nStampLow, int nStampHigh, int nFlags, REELVORA_SearchResult* pResult),                  \
      (nStampLow, nStampHigh, nFlags, pResult))                                                                     \
    X(H, SetDelayTime, (int nMinMs, int nMaxMs), (nMinMs, nMaxMs))                                                  \
    X(H, OpenFile, (const char* pszPath, int nReserved), (pszPath, nReserved))                                      \
    X(H, CloseFile, (), ())                                                                                         \
    X(S, GetFileInfo, (void* pInfo), (pInfo))                                                                       \
    X(H, Play, (), ())                                                                                              \
    X(H, Stop, (), ())                                                                                              \
    X(H, Pause, (int nPause), (nPause))                                                                             \
    X(H, OneByOne, (), ())                                                                                          \
    X(H, PlayOneIFrame, (int nReserved), (nReserved))                                                               \
    X(H, SetPlayRate, (int nRate), (nRate))                                                                         \
    X(H, GetPlayTime, (int* pSeconds), (pSeconds))                                                                  \
    X(H, SetPlayTime, (int nSeconds), (nSeconds))                                                                   \
    X(H, SetEndCallBack, (void* pUser, REELVORA_EndCallback pfn), (pUser, pfn))                                     \
    X(H, PlaySound, (), ())                                                                                         \
    X(H, StopSound, (), ())                                                                                         \
    X(H, SetVolume, (int nVolume), (nVolume))                                                                       \
    X(H, SetDecCallBack, (void* pUser, REELVORA_DecCallback pfn), (pUser, pfn))                                     \
    X(H, SetUsrDataBack, (void* pUser, REELVORA_UsrDataCallback pfn), (pUser, pfn))                                 \
    X(H, SetDisplayCallBack, (void* pUser, REELVORA_DisplayCallback pfn), (pUser, pfn))                             \
    X(H, SetSourceBufCallBack, (int nThresholdBytes, void* pUser, REELVORA_SourceBufCallback pfn, int nReserved),   \
      (nThresholdBytes, pUser, pfn, nReserved))                                                                     \
    X(H, SetDecCBEx, (void* pUser, REELVORA_DecCallbackEx pfn), (pUser, pfn))                                       \
    X(H, CaptureBMP, (const char* pszPath), (pszPath))                                                              \
    X(H, CaptureJPEG, (const char* pszPath), (pszPath))                                                             \
    X(H, FlashWnd, (), ())                                                                                          \
    X(H, SetPlayIFrame, (int nKeyFramesOnly), (nKeyFramesOnly))                                                     \
    X(H, GetPlayStamp, (int* pStampLow), (pStampLow))                                                               \
    X(H, SetColorParams, (int nBrightness, int nContrast, int nSaturation, int nHue, int nReserved),                \
      (nBrightness, nContrast, nSaturation, nHue, nReserved))                                                       \
    X(H, GetColorParams, (int* pBrightness, int* pContrast, int* pSaturation, int* pHue),                           \
      (pBrightness, pContrast, pSaturation, pHue))                                                                  \
    X(H, ShowOSDText, (int nLine, const char* pszText, int nX, int nY, int nFlags, int nColour),                    \
      (nLine, pszText, nX, nY, nFlags, nColour))                                                                    \
    X(O, OpenWriter, (const char* pszPath), (pszPath))                                                              \
    X(H, SetFileHead, (const void* pHead, int nLength), (pHead, nLength))                                           \
    X(H, WriteFrame,                                                                                                \
      (const void* pFrame, int nLength, int nFrameType, int nStampLow, int nStampHigh, int nChannel, int nSeconds), \
      (pFrame, nLength, nFrameType, nStampLow, nStampHigh, nChannel, nSeconds))                                     \
    X(S, CloseWriter, (), ())                                                                                       \
    X(O, OpenReader, (const char* pszPath), (pszPath))                                                              \
    X(S, ReadFileInfo, (void* pInfo), (pInfo))                                                                      \
    X(H, ReadTimeOffset, (int nSeconds, int* pOffset), (nSeconds, pOffset))                                         \
    X(S, CloseReader, (), ())                                                                                       \
    X(O, OpenAudioCapture, (void* pUser, REELVORA_AudioCaptureCallback pfn), (pUser, pfn))                          \
    X(S, CloseAudioCapture, (), ())                                                                                 \
    X(O, OpenAudioEncoder, (int nCodec), (nCodec))                                                                  \
    X(H, AudioEncoderHead, (void* pHead, int* pLength), (pHead, pLength))                                           \
    X(H, AudioEncoderFrame, (const void* pPcm, int nLength, void* pOut, int* pOutLength),                           \
      (pPcm, nLength, pOut, pOutLength))                                                                            \
    X(S, CloseAudioEncoder, (), ())                                                                                 \
    X(O, OpenAudioPlayer, (), ())                                                                                   \
    X(H, SetAudioVolume, (int nVolume), (nVolume))                                                                  \
    X(H, InputAudioHead, (const void* pHead, int nLength), (pHead, nLength))                                        \
    X(H, InputAudioData, (const void* pData, int nLength, int nStampLow, int nStampHigh),                           \
      (pData, nLength, nStampLow, nStampHigh))                                                                      \
    X(H, PlayAudioSound, (int nOn), (nOn))                                                                          \
    X(H, ResetAudioPlayer, (), ())                                                                                  \
    X(S, CloseAudioPlayer, (), ())                                                                                  \
    X(H, AddPlayView, (HWND hWnd, void* pUser, REELVORA_DisplayCallback pfn), (hWnd, pUser, pfn))                   \
    X(H, RemovePlayView, (HWND hWnd), (hWnd))

// Parameter lists with the back-end handle or the out pointer put first.
#define FRAMIX_STRIP(...) __VA_ARGS__
// Takes a list still in its parentheses, which is what lets a row with several parameters travel
// as one macro argument. Writing FRAMIX_STRIP directly before that list makes it a macro call that
// drops the parentheses, and this happens while the arguments of FRAMIX_WITH_FIRST_ are expanded,
// so the second macro sees the bare list. For example, first = void* hBackend and params = (int
// nAttr, int nValue) give (void* hBackend, int nAttr, int nValue). Calls may be nested in the
// params argument to put two items in front, as the Open exports do.
#define FRAMIX_WITH_FIRST(first, params) FRAMIX_WITH_FIRST_(first, FRAMIX_STRIP params)
// The comma appears only when something follows the first item. Play has the list (), so its
// result is (void* hBackend), while SetPlayRate gives (void* hBackend, int nRate); with a plain
// comma the first case would end in a stray comma and not compile. The rest has to be variadic,
// both to take lists of differing length and because __VA_OPT__ works only in a variadic macro.
// The result carries its own parentheses, so users write it straight after a function name.
#define FRAMIX_WITH_FIRST_(first, ...) (first __VA_OPT__(, ) __VA_ARGS__)
// Leaves the list as written, because a process-wide entry has no handle to put in front:
// Initialize keeps (int nValue). The override, base-class and export macros for this kind are
// empty, so a B row creates no operation there; the decoder declares its Initialize and
// UnInitialize by hand, without the parameter.
#define FRAMIX_PARAMS_B(params) params
// No handle is added here, so GetFileHeadLength becomes an operation taking just (int* pLength).
// The public export still gets a decoder pointer in front, but FRAMIX_EXPORT_GLOBAL adds that one
// itself.
#define FRAMIX_PARAMS_G(params) params
// Has the same shape as kind G, so the virtual operation looks no different. The kinds part only
// at the exports, where FRAMIX_EXPORT_T is empty: changing a row from G to T removes its generated
// export, and one has to be written by hand to replace it.
#define FRAMIX_PARAMS_T(params) params
// Adds the opaque back-end handle, the one stored in DecoderHandle::backend and not the
// DecoderHandle itself. SetVolume thus becomes SetVolume(void* hBackend, int nVolume). No row may
// name one of its own parameters hBackend, or the generated list would hold that name twice.
#define FRAMIX_PARAMS_H(params) FRAMIX_WITH_FIRST(void* hBackend, params)
// Gives the same list as kind H; what differs is that FRAMIX_EXPORT_S generates nothing. That
// suits entries whose export does more than check and forward, such as ClosePlayHandle, which also
// frees the pair, or SearchFrame, which copies its result to another struct.
#define FRAMIX_PARAMS_S(params) FRAMIX_WITH_FIRST(void* hBackend, params)
// The entry delivers its new handle through the leading pointer, while the return value stays free
// for the result code, with 0 for success. OpenWriter becomes OpenWriter(void** phBackend, const
// char* pszPath), and FRAMIX_EXPORT_OPEN passes the address of a local void* in that place.
#define FRAMIX_PARAMS_O(params) FRAMIX_WITH_FIRST(void** phBackend, params)
// The argument macros mirror the parameter macros kind by kind, so that a signature and the call
// made inside it are built from the same row. The name, number and order of what they add must
// match what the parameter macro of that kind adds.
#define FRAMIX_ARGS_B(args) args
// With nothing in front, the row's parenthesised list can follow the function name directly:
// GetFileHead yields (pHead, nLength), which match its parameters by name.
#define FRAMIX_ARGS_G(args) args
// Same as for G, since the hand-written part of a T row concerns its export and not the call to
// the back-end.
#define FRAMIX_ARGS_T(args) args
// Refers to hBackend by name, so it compiles only inside a function whose parameters came from
// FRAMIX_PARAMS_H or FRAMIX_PARAMS_S, or where that name is otherwise in scope. The exports hold
// the handle as hHandle->backend and therefore use FRAMIX_WITH_FIRST themselves.
#define FRAMIX_ARGS_H(args) FRAMIX_WITH_FIRST(hBackend, args)
// Again relies on hBackend being in scope. For a row without parameters, such as CloseStream's S
// counterpart CloseWriter, the result is just (hBackend).
#define FRAMIX_ARGS_S(args) FRAMIX_WITH_FIRST(hBackend, args)
// Hands on phBackend itself and not its address: it is already the void** that the entry fills, so
// OpenAudioEncoder yields (phBackend, nCodec).
#define FRAMIX_ARGS_O(args) FRAMIX_WITH_FIRST(phBackend, args)
