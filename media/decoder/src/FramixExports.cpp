// The exported C interface: global exports resolve the decoder, handle exports check the pair and forward.

#include <atomic>
#include <new>
#include <type_traits>

#include "BackendDecoder.h"
#include "netcommon/LogWriter.h"

// The generated exports take their parameter lists from the entry table, which names the REELVORA_
// callback types, and the callbacks are handed on without a cast. Each pair must therefore be one
// and the same type; if the two headers drift apart, the build stops here.
static_assert(std::is_same_v<FRAMIX_DisplayCallback, REELVORA_DisplayCallback>);
static_assert(std::is_same_v<FRAMIX_DecCallback, REELVORA_DecCallback>);
static_assert(std::is_same_v<FRAMIX_DecCallbackEx, REELVORA_DecCallbackEx>);
static_assert(std::is_same_v<FRAMIX_UsrDataCallback, REELVORA_UsrDataCallback>);
static_assert(std::is_same_v<FRAMIX_EndCallback, REELVORA_EndCallback>);
static_assert(std::is_same_v<FRAMIX_SourceBufCallback, REELVORA_SourceBufCallback>);
static_assert(std::is_same_v<AudioCaptureCallback, REELVORA_AudioCaptureCallback>);
// FRAMIX_SearchFrame copies the result member by member between these two structs. A member added
// to just one of them would change its 12 bytes and be caught here instead of being left out of
// the copy.
static_assert(sizeof(FRAMIX_SearchResult) == 12 && sizeof(REELVORA_SearchResult) == 12);
// Callers pass this record by address, so its size is part of the binary interface.
static_assert(sizeof(RecFileInfo) == 44);

namespace framix {
namespace {

// Created by the first FRAMIX_Initialize, which runs during start-up before other threads use the
// library; only read afterwards. Destroyed when the library is unloaded.
CBackendDecoder* g_instance = nullptr;
// The decoder that a null decoder argument stands for. It is set only after loading has succeeded
// and Initialize has been called, so g_instance can exist while this is still null.
std::atomic<CBackendDecoder*> g_published{nullptr};

// Creates the decoder on first use and returns the same object on later calls. Returns null when
// memory runs out, and the next call then tries again. There is no lock around the test and the
// assignment.
CBackendDecoder* Instance() {
    if (g_instance == nullptr) g_instance = new (std::nothrow) CBackendDecoder();
    return g_instance;
}

// The cast back from void* is valid only for a pointer that was a CDecoderBase* when it became
// void*, which is what FRAMIX_Initialize and FRAMIX_GetDecHandle return. A DecoderHandle* must not
// be passed here. The result is null when the caller gives null and nothing has been published.
CDecoderBase* Resolve(void* pDecoder) {
    if (pDecoder != nullptr) return static_cast<CDecoderBase*>(pDecoder);
    return g_published.load();
}

// The text goes in as an argument of "%s", so a percent sign in it is printed and not read as a
// format.
void Log(int level, const char* text) {
    netcommon::CLogWriter::GetInstance()->Print(level, "%s", text);
}

// Wraps a new back-end handle in a pair; when the pair cannot be made the back-end handle is closed
// again so nothing leaks, and the Open fails.
int WrapHandle(CDecoderBase* decoder, int result, void* backend, DecoderHandle** ppHandle,
               int (CDecoderBase::*close)(void*)) {
    // Any failure code of the back-end becomes 1 here, and *ppHandle keeps its old value.
    if (result != 0) return 1;
    // The pair remembers which decoder opened it, so later calls on the handle need no decoder
    // argument.
    auto* pair = new (std::nothrow) DecoderHandle{decoder, backend};
    if (pair == nullptr) {
        (decoder->*close)(backend);
        return 1;
    }
    *ppHandle = pair;
    return 0;
}

// Ends a pair's life: the back-end handle is closed first, while the pair can still be read, then
// the pair is deleted. The result of the close is dropped, so a non-null handle gives 0. The
// handle is dead afterwards and must not be used or closed again. The member pointer names a
// virtual operation, so the call reaches the override.
int CloseAndFree(DecoderHandle* handle, int (CDecoderBase::*close)(void*)) {
    if (handle == nullptr) return 1;
    (handle->decoder->*close)(handle->backend);
    delete handle;
    return 0;
}

// Back-end file information re-packed into the caller's record: begin time from bytes 0-15, the last
// value from byte 16, the channel from byte 20; the end time and the alarm flag are left as they were.
int RepackFileInfo(int result, const BYTE* info, RecFileInfo* pInfo) {
    // The call's own result comes before the check of pInfo, so a back-end failure is reported
    // with its code even when pInfo is null.
    if (result != 0) return result;
    if (pInfo == nullptr) return 1;
    // Low byte first, whatever the host's byte order or the buffer's alignment: E8 07 gives 0x07E8
    // = 2024.
    auto word = [info](int at) { return static_cast<WORD>(info[at] | (info[at + 1] << 8)); };
    // Each byte is widened to unsigned before shifting, so a top byte of 0x80 or more does not
    // shift into the sign bit of an int. FF FF FF FF gives -1.
    auto dword = [info](int at) {
        return static_cast<int>(static_cast<uint32_t>(info[at]) | (static_cast<uint32_t>(info[at + 1]) << 8) |
                                (static_cast<uint32_t>(info[at + 2]) << 16) |
                                (static_cast<uint32_t>(info[at + 3]) << 24));
    };
    pInfo->stBegin.wYear = word(0);
    pInfo->stBegin.wMonth = word(2);
    // The day of the week sits between month and day, as in SYSTEMTIME, so the day is at offset 6
    // and not 4.
    pInfo->stBegin.wDayOfWeek = word(4);
    pInfo->stBegin.wDay = word(6);
    pInfo->stBegin.wHour = word(8);
    pInfo->stBegin.wMinute = word(10);
    pInfo->stBegin.wSecond = word(12);
    pInfo->stBegin.wMilliseconds = word(14);
    pInfo->nLastValue = dword(16);
    // Reads bytes 20 to 23, so the buffer must hold at least 24 bytes.
    pInfo->nChannel = dword(20);
    return 0;
}

// Runs while the library is being loaded, so the module name is set before an application can call
// an export.
__attribute__((constructor)) void OnLoad() {
    netcommon::CLogWriter::GetInstance()->SetModuleName("framix");
}

// Unpublishes first, so Resolve(nullptr) no longer finds the decoder, then destroys it, and
// releases the log writer last so that it outlives the decoder's destructor. Pairs still open
// would keep a pointer to the deleted decoder, so they have to be closed before unloading.
__attribute__((destructor)) void OnUnload() {
    g_published = nullptr;
    delete g_instance;
    g_instance = nullptr;
    netcommon::CLogWriter::ReleaseInstance();
}

}  // namespace
}  // namespace framix

using framix::CDecoderBase;
using framix::Resolve;

// ---- Global exports ----------------------------------------------------------------------------------------

FRAMIX_API void* FRAMIX_Initialize(int /*nValue*/) {
    // A repeated call reuses the existing decoder but runs LoadBackend and Initialize on it again.
    auto* decoder = framix::Instance();
    if (decoder == nullptr) return nullptr;
    int loaded = 1;
    try {
        loaded = decoder->LoadBackend();
    } catch (const std::bad_alloc&) {
        return nullptr;  // the back-end's paths could not be made: no decoder, as when it cannot be loaded
    }
    if (loaded != 0) return nullptr;
    // The result is not looked at: a non-null return from this export does not tell that the
    // back-end initialised, or even that it was found.
    decoder->Initialize();
    framix::g_published = decoder;
    // The cast to the base comes before the conversion to void*, because Resolve casts back to
    // exactly that type.
    return static_cast<CDecoderBase*>(decoder);
}

FRAMIX_API void* FRAMIX_GetDecHandle() {
    return static_cast<CDecoderBase*>(framix::g_published.load());
}

// The decoder is neither deleted nor unpublished, so null still resolves to it and
// FRAMIX_Initialize can be called again.
FRAMIX_API void FRAMIX_UnInitialize(void* pDecoder) {
    if (auto* decoder = Resolve(pDecoder)) decoder->UnInitialize();
}

// Written by hand because it returns nothing, unlike the generated exports; the operation's result
// is dropped.
FRAMIX_API void FRAMIX_SetWaterEable(void* pDecoder, int nEnable) {
    if (auto* decoder = Resolve(pDecoder)) decoder->SetWaterEable(nEnable);
}

// For GetFileHeadLength this defines FRAMIX_GetFileHeadLength(void* pDecoder, int* pLength), which
// calls decoder->GetFileHeadLength(pLength).
#define FRAMIX_EXPORT_GLOBAL(name, params, args)                             \
    FRAMIX_API int FRAMIX_##name FRAMIX_WITH_FIRST(void* pDecoder, params) { \
        auto* decoder = Resolve(pDecoder);                                   \
        if (decoder == nullptr) return 1;                                    \
        return decoder->name args;                                           \
    }
// Uses the decoder stored in the pair and never calls Resolve. FRAMIX_SetVolume(h, 50) becomes
// h->decoder->SetVolume(h->backend, 50). Only null is caught; another pointer must come from an
// Open export and still be open.
#define FRAMIX_EXPORT_HANDLE(name, params, args)                                     \
    FRAMIX_API int FRAMIX_##name FRAMIX_WITH_FIRST(DecoderHandle* hHandle, params) { \
        if (hHandle == nullptr) return 1;                                            \
        return hHandle->decoder->name FRAMIX_WITH_FIRST(hHandle->backend, args);     \
    }
// The nested macro puts two items in front, giving (void* pDecoder, DecoderHandle** ppHandle,
// ...). ppHandle is checked before the back-end is called, so nothing is opened that could not be
// handed out. close is the name of the operation that undoes this Open. Parameter names must not
// clash with the locals backend and result.
#define FRAMIX_EXPORT_OPEN(name, params, args, close)                                                     \
    FRAMIX_API int FRAMIX_##name FRAMIX_WITH_FIRST(void* pDecoder,                                        \
                                                   FRAMIX_WITH_FIRST(DecoderHandle** ppHandle, params)) { \
        auto* decoder = Resolve(pDecoder);                                                                \
        if (decoder == nullptr || ppHandle == nullptr) return 1;                                          \
        void* backend = nullptr;                                                                          \
        const int result = decoder->name FRAMIX_WITH_FIRST(&backend, args);                               \
        return framix::WrapHandle(decoder, result, backend, ppHandle, &CDecoderBase::close);              \
    }

// These kinds expand to nothing in the table run below. An O row cannot be generated there because
// the table does not say which Close belongs to it.
#define FRAMIX_EXPORT_B(name, params, args)
#define FRAMIX_EXPORT_T(name, params, args)
#define FRAMIX_EXPORT_S(name, params, args)
#define FRAMIX_EXPORT_O(name, params, args)
#define FRAMIX_EXPORT_G(name, params, args) FRAMIX_EXPORT_GLOBAL(name, params, args)
#define FRAMIX_EXPORT_H(name, params, args) FRAMIX_EXPORT_HANDLE(name, params, args)
#define FRAMIX_EXPORT(kind, name, params, args) FRAMIX_EXPORT_##kind(name, params, args)
// Defines one export for each G and H row.
FRAMIX_BACKEND_ENTRIES(FRAMIX_EXPORT)
#undef FRAMIX_EXPORT

FRAMIX_API int FRAMIX_GetFrmType(void* pDecoder, int nStreamType, int* pBackendType) {
    // This operation and the next three are not in the table, so their exports repeat the
    // resolve-or-return-1 pattern by hand.
    auto* decoder = Resolve(pDecoder);
    return decoder == nullptr ? 1 : decoder->GetFrmType(nStreamType, pBackendType);
}

FRAMIX_API int FRAMIX_MakeRecName(void* pDecoder, const SYSTEMTIME* pBegin, const SYSTEMTIME* pEnd, int nChannel,
                                  int nRecType, char* pszName) {
    auto* decoder = Resolve(pDecoder);
    return decoder == nullptr ? 1 : decoder->MakeRecName(pBegin, pEnd, nChannel, nRecType, pszName);
}

FRAMIX_API int FRAMIX_MakeRecFind(void* pDecoder, char* pszPattern) {
    auto* decoder = Resolve(pDecoder);
    return decoder == nullptr ? 1 : decoder->MakeRecFind(pszPattern);
}

FRAMIX_API int FRAMIX_GetRecFileInfo(void* pDecoder, const char* pszPath, RecFileInfo* pInfo) {
    auto* decoder = Resolve(pDecoder);
    return decoder == nullptr ? 1 : decoder->GetRecFileInfo(pszPath, pInfo);
}

// The last argument must be the Close operation of the same kind of handle, as WrapHandle calls it
// when no pair can be allocated.
FRAMIX_EXPORT_OPEN(OpenPlayHandle, (), (), ClosePlayHandle)
FRAMIX_EXPORT_OPEN(OpenWriter, (const char* pszPath), (pszPath), CloseWriter)
FRAMIX_EXPORT_OPEN(OpenReader, (const char* pszPath), (pszPath), CloseReader)
FRAMIX_EXPORT_OPEN(OpenAudioCapture, (void* pUser, AudioCaptureCallback pfnCapture), (pUser, pfnCapture),
                   CloseAudioCapture)
FRAMIX_EXPORT_OPEN(OpenAudioEncoder, (int nCodec), (nCodec), CloseAudioEncoder)
FRAMIX_EXPORT_OPEN(OpenAudioPlayer, (), (), CloseAudioPlayer)

// ---- Handle exports written by hand -------------------------------------------------------------------------

FRAMIX_API int FRAMIX_ClosePlayHandle(DecoderHandle* hPlay) {
    // A pair does not record what kind of handle it holds, so each handle must go to its own Close
    // export; another one would pass it to the wrong back-end entry.
    return framix::CloseAndFree(hPlay, &CDecoderBase::ClosePlayHandle);
}
FRAMIX_API int FRAMIX_CloseWriter(DecoderHandle* hWriter) {
    return framix::CloseAndFree(hWriter, &CDecoderBase::CloseWriter);
}
FRAMIX_API int FRAMIX_CloseReader(DecoderHandle* hReader) {
    return framix::CloseAndFree(hReader, &CDecoderBase::CloseReader);
}
FRAMIX_API int FRAMIX_CloseAudioCapture(DecoderHandle* hCapture) {
    return framix::CloseAndFree(hCapture, &CDecoderBase::CloseAudioCapture);
}
FRAMIX_API int FRAMIX_CloseAudioEncoder(DecoderHandle* hEncoder) {
    return framix::CloseAndFree(hEncoder, &CDecoderBase::CloseAudioEncoder);
}
FRAMIX_API int FRAMIX_CloseAudioPlayer(DecoderHandle* hPlayer) {
    return framix::CloseAndFree(hPlayer, &CDecoderBase::CloseAudioPlayer);
}

FRAMIX_API int FRAMIX_StreamSetPlayBuffer(DecoderHandle* hPlay, int nFrames) {
    if (hPlay == nullptr) {
        framix::Log(2, "FRAMIX_StreamSetPlayBuffer FRAMIX_FALSE");
        return 1;
    }
    // Logged before the call, so it says only that the handle was not null; the outcome is in the
    // return value.
    framix::Log(2, "FRAMIX_StreamSetPlayBuffer SUC");
    return hPlay->decoder->StreamSetPlayBuffer(hPlay->backend, nFrames);
}

FRAMIX_API int FRAMIX_SetStreamMode(DecoderHandle* hPlay, int nMode) {
    if (hPlay == nullptr) {
        netcommon::CLogWriter::GetInstance()->Print(2, "FRAMIX_SetStreamMode %d", 0);
        return 1;
    }
    framix::Log(2, "FRAMIX_SetStreamMode");
    return hPlay->decoder->SetStreamMode(hPlay->backend, nMode);
}

FRAMIX_API int FRAMIX_SearchFrame(DecoderHandle* hPlay, int nStampLow, int nStampHigh, int nFlags,
                                  FRAMIX_SearchResult* pResult) {
    if (hPlay == nullptr) return 1;
    // The back-end fills a local result, so it gets a valid pointer even when the caller passes
    // null, and the caller's struct stays unchanged on failure.
    REELVORA_SearchResult local{};
    const int result = hPlay->decoder->SearchFrame(hPlay->backend, nStampLow, nStampHigh, nFlags, &local);
    if (result == 0 && pResult != nullptr) {
        pResult->nFrameIndex = local.nFrameIndex;
        pResult->nStampLow = local.nStampLow;
        pResult->nStampHigh = local.nStampHigh;
    }
    return result;
}

FRAMIX_API int FRAMIX_GetFileInfo(DecoderHandle* hPlay, RecFileInfo* pInfo) {
    if (hPlay == nullptr) return 1;
    BYTE info[kReelvoraFileInfoBytes] = {};
    // The back-end call is an argument, so it has filled the buffer before RepackFileInfo starts
    // reading. With a null pInfo the call is still made, and 1 is returned if it succeeds.
    return framix::RepackFileInfo(hPlay->decoder->GetFileInfo(hPlay->backend, info), info, pInfo);
}

FRAMIX_API int FRAMIX_ReadFileInfo(DecoderHandle* hReader, RecFileInfo* pInfo) {
    if (hReader == nullptr) return 1;
    BYTE info[kReelvoraFileInfoBytes] = {};
    return framix::RepackFileInfo(hReader->decoder->ReadFileInfo(hReader->backend, info), info, pInfo);
}

FRAMIX_API int FRAMIX_IFrameToBMP(DecoderHandle* hPlay, const void* pFrame, int nLength, const char* pszPath) {
    if (hPlay == nullptr) return 1;
    // The play handle serves only to find the decoder; its back-end handle is not passed, as this
    // entry is process-wide.
    return hPlay->decoder->IFrameToBMP(pFrame, nLength, pszPath);
}
