// The entries framix binds by name. Every handle is looked up in the table of its kind first.

#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <system_error>
#include <vector>

#include "AudioCapture.h"
#include "AudioCodec.h"
#include "AudioPlayer.h"
#include "HandleTable.h"
#include "ImageFiles.h"
#include "PlayHandle.h"
#include "RecordFile.h"
#include "Timing.h"

extern "C" {
#include <libavutil/log.h>
}

namespace reelvora {
namespace {

// The first call makes the table, and C++ runs that initialisation once even if threads race for
// it. OnLoad makes this call, so later ones only return the reference. The five accessors below
// follow the same pattern, one table for each kind of object.
CHandleTable<CPlayHandle>& Plays() {
    static auto* table = new CHandleTable<CPlayHandle>();  // outlives the exit handlers; cleared by OnUnload
    return *table;
}
CHandleTable<CRecordWriter>& Writers() {
    static auto* table = new CHandleTable<CRecordWriter>();  // outlives the exit handlers; cleared by OnUnload
    return *table;
}
CHandleTable<CRecordReader>& Readers() {
    static auto* table = new CHandleTable<CRecordReader>();  // outlives the exit handlers; cleared by OnUnload
    return *table;
}
CHandleTable<CAudioCapture>& Captures() {
    static auto* table = new CHandleTable<CAudioCapture>();  // outlives the exit handlers; cleared by OnUnload
    return *table;
}
CHandleTable<CAudioEncoder>& Encoders() {
    static auto* table = new CHandleTable<CAudioEncoder>();  // outlives the exit handlers; cleared by OnUnload
    return *table;
}
CHandleTable<CAudioPlayer>& Players() {
    static auto* table = new CHandleTable<CAudioPlayer>();  // outlives the exit handlers; cleared by OnUnload
    return *table;
}

std::atomic<int> g_watermark{0};
std::atomic<int> g_drawOption{0};

// Running out of memory (or of threads) inside an entry gives 1: no exception leaves through the C interface.
template <class Fn>
int Guarded(Fn&& fn) noexcept {
    // Only these two exception types turn into a result. Anything else meets the noexcept of this
    // function and ends the process through std::terminate, so code run in here has to handle its
    // other exceptions itself.
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        return 1;
    } catch (const std::system_error&) {
        return 1;
    }
}

// Runs fn on the object filed under the handle. A handle the table does not find gives 1 without
// calling fn, so the lambdas of the entries receive a reference and need no null test of their
// own. What fn returns becomes the result of the entry.
template <class T, class Fn>
int WithHandle(CHandleTable<T>& table, void* handle, Fn&& fn) noexcept {
    T* object = table.Find(handle);
    return object == nullptr ? 1 : Guarded([&] { return fn(*object); });
}

// make() builds the object of a new handle; the handle is stored only when that and its filing worked.
template <class T, class Make>
int Open(CHandleTable<T>& table, void** out, Make&& make) noexcept {
    // Tested before make() runs, so no file, codec or thread is started for a handle that could
    // not be handed back.
    if (out == nullptr) return 1;
    return Guarded([&] {
        // The unique_ptr owns the object until the table takes it over. If filing throws,
        // unwinding destroys the object and Guarded reports 1, so nothing half-opened stays
        // behind.
        std::unique_ptr<T> object = make();
        // An empty pointer is how make() reports that the object was built but could not open its
        // file or codec.
        if (!object) return 1;
        *out = table.Add(std::move(object));
        return 0;
    });
}

// Takes the object out of the table and lets it go when the local leaves scope. The result says
// only whether the handle was filed; a failure while the object shuts down is not reported, which
// is why REELVORA_CloseWriter does not use this helper.
template <class T>
int Close(CHandleTable<T>& table, void* handle) {
    auto object = table.Remove(handle);
    return object ? 0 : 1;
}

// Runs when the library is loaded, before the host can call an entry. A REELVORA_TIME_SCALE that
// is not a number is read by atof as 0, which SetTimingScale turns back into 1. The FFmpeg log
// level is lowered only while it still has its default, so a level the host chose earlier stays in
// force.
__attribute__((constructor)) void OnLoad() {
    // The handle tables are made at load, so that no entry has to make one (and fail for want of memory).
    Plays();
    Writers();
    Readers();
    Captures();
    Encoders();
    Players();
    // Tests run the back-end's intervals faster; the value only scales waits.
    if (const char* scale = std::getenv("REELVORA_TIME_SCALE")) SetTimingScale(std::atof(scale));
    // Damaged frames are expected on live streams; FFmpeg's per-frame complaints would flood stderr.
    if (av_log_get_level() == AV_LOG_INFO) av_log_set_level(AV_LOG_ERROR);
}

// Runs at dlclose or process exit. Clear() empties the tables but does not free them, so an entry
// called later by another exit handler still has a table to look in.
__attribute__((destructor)) void OnUnload() {
    // Handles left open stop their threads before the code goes away.
    Plays().Clear();
    Captures().Clear();
    Players().Clear();
    Writers().Clear();
    Readers().Clear();
    Encoders().Clear();
}

}  // namespace
}  // namespace reelvora

using namespace reelvora;

// Expands to a whole return statement, so it has to be the last statement of an entry. The body
// sees the object as play and the entry's parameters by reference. Arguments are forwarded as they
// came: the entries using this macro test no pointer or range, and what counts as valid is decided
// in CPlayHandle. A comma in the body has to stand inside parentheses, or the preprocessor takes
// it for a third macro argument.
#define PLAY(handle, body) return WithHandle(Plays(), handle, [&](CPlayHandle& play) { return body; })

// Has nothing to set up, because OnLoad has already made the tables; the other entries do not
// depend on this call.
REELVORA_API int REELVORA_Initialize(int /*nValue*/) {
    return 0;
}
// Closes no handles. Objects still open go on working until their own close entry or OnUnload.
REELVORA_API int REELVORA_UnInitialize() {
    return 0;
}
REELVORA_API int REELVORA_SetWaterEable(int nEnable) {
    g_watermark = nEnable != 0;
    return 0;
}
// Tells the caller how large a buffer REELVORA_GetFileHead needs; a shorter one is refused there.
REELVORA_API int REELVORA_GetFileHeadLength(int* pLength) {
    if (pLength == nullptr) return 1;
    *pLength = static_cast<int>(kRecFileHeadBytes);
    return 0;
}
REELVORA_API int REELVORA_GetFileHead(void* pHead, int nLength) {
    if (pHead == nullptr || nLength < static_cast<int>(kRecFileHeadBytes)) return 1;
    // The head is built from a default RecFileHead, so it describes no particular stream or file
    // and needs no handle.
    BuildRecFileHead(RecFileHead{}, static_cast<uint8_t*>(pHead));
    return 0;
}
REELVORA_API int REELVORA_SetDDrawParam(int nValue) {
    g_drawOption = nValue;
    return 0;
}
REELVORA_API int REELVORA_IFrameToBMP(const void* pFrame, int nLength, const char* pszPath) {
    // The length becomes the unsigned size of a span below. A negative one has to stop here, since
    // -1 would turn into the largest size_t.
    if (pFrame == nullptr || nLength <= 0 || pszPath == nullptr) return 1;
    // There is no handle in this entry, so Guarded is called directly instead of through
    // WithHandle.
    return Guarded([&] {
        return KeyFrameToBmp(std::span<const uint8_t>(static_cast<const uint8_t*>(pFrame), nLength), pszPath) ? 0 : 1;
    });
}

// The new object gets no window, stream or file here; those arrive through later calls on the
// handle. The caller gives the handle back with REELVORA_ClosePlayHandle.
REELVORA_API int REELVORA_OpenPlayHandle(void** phPlay) {
    return Open(Plays(), phPlay, [] { return std::make_unique<CPlayHandle>(); });
}
REELVORA_API int REELVORA_ClosePlayHandle(void* hPlay) {
    return Close(Plays(), hPlay);
}
REELVORA_API int REELVORA_SetPlayWnd(void* hPlay, HWND hWnd) {
    PLAY(hPlay, play.SetPlayWnd(hWnd));
}
// Does the same as REELVORA_SetPlayWnd. The index is ignored, so calls with different indexes all
// reach the same setting; further windows go through REELVORA_AddPlayView.
REELVORA_API int REELVORA_SetPlayWndEx(void* hPlay, HWND hWnd, int /*nIndex*/, int /*nReserved*/) {
    PLAY(hPlay, play.SetPlayWnd(hWnd));
}
REELVORA_API int REELVORA_AdjustedWndRect(void* hPlay) {
    PLAY(hPlay, play.AdjustedWndRect());
}
// Only the buffer size and the mode reach the object; the two reserved values have no effect.
REELVORA_API int REELVORA_OpenStream(void* hPlay, int /*nReserved1*/, int /*nReserved2*/, int nBufferBytes, int nMode) {
    PLAY(hPlay, play.OpenStream(nBufferBytes, nMode));
}
REELVORA_API int REELVORA_StreamSetPlayBuffer(void* hPlay, int nFrames) {
    PLAY(hPlay, play.StreamSetPlayBuffer(nFrames));
}
REELVORA_API int REELVORA_SetStreamMode(void* hPlay, int nMode) {
    PLAY(hPlay, play.SetStreamMode(nMode));
}
REELVORA_API int REELVORA_SetStreamAttr(void* hPlay, int nAttr, int nValue) {
    PLAY(hPlay, play.SetStreamAttr(nAttr, nValue));
}
REELVORA_API int REELVORA_InputStreamData(void* hPlay, const void* pData, int nLength) {
    PLAY(hPlay, play.InputStreamData(pData, nLength));
}
REELVORA_API int REELVORA_InputFrameData(void* hPlay, const void* pFrame, int nLength, int nFrameType, int nStampLow,
                                         int nStampHigh) {
    PLAY(hPlay, play.InputFrameData(pFrame, nLength, nFrameType, nStampLow, nStampHigh));
}
REELVORA_API int REELVORA_CloseStream(void* hPlay) {
    PLAY(hPlay, play.CloseStream());
}
REELVORA_API int REELVORA_GetVideoFrameNum(void* hPlay, int* pCount) {
    PLAY(hPlay, play.GetVideoFrameNum(pCount));
}
REELVORA_API int REELVORA_GetSourceBufferRemain(void* hPlay, int* pBytes) {
    PLAY(hPlay, play.GetSourceBufferRemain(pBytes));
}
REELVORA_API int REELVORA_ResetStream(void* hPlay) {
    PLAY(hPlay, play.ResetStream());
}
// nFlags is ignored, so it cannot change how the search is done.
REELVORA_API int REELVORA_SearchFrame(void* hPlay, int nStampLow, int nStampHigh, int /*nFlags*/,
                                      REELVORA_SearchResult* pResult) {
    PLAY(hPlay, play.SearchFrame(nStampLow, nStampHigh, pResult));
}
REELVORA_API int REELVORA_SetDelayTime(void* hPlay, int nMinMs, int nMaxMs) {
    PLAY(hPlay, play.SetDelayTime(nMinMs, nMaxMs));
}
REELVORA_API int REELVORA_OpenFile(void* hPlay, const char* pszPath, int /*nReserved*/) {
    PLAY(hPlay, play.OpenFile(pszPath));
}
REELVORA_API int REELVORA_CloseFile(void* hPlay) {
    PLAY(hPlay, play.CloseFile());
}
REELVORA_API int REELVORA_GetFileInfo(void* hPlay, void* pInfo) {
    PLAY(hPlay, play.GetFileInfo(pInfo));
}
REELVORA_API int REELVORA_Play(void* hPlay) {
    PLAY(hPlay, play.Play());
}
REELVORA_API int REELVORA_Stop(void* hPlay) {
    PLAY(hPlay, play.Stop());
}
REELVORA_API int REELVORA_Pause(void* hPlay, int nPause) {
    PLAY(hPlay, play.Pause(nPause));
}
REELVORA_API int REELVORA_OneByOne(void* hPlay) {
    PLAY(hPlay, play.OneByOne());
}
REELVORA_API int REELVORA_PlayOneIFrame(void* hPlay, int /*nReserved*/) {
    PLAY(hPlay, play.PlayOneIFrame());
}
REELVORA_API int REELVORA_SetPlayRate(void* hPlay, int nRate) {
    PLAY(hPlay, play.SetPlayRate(nRate));
}
REELVORA_API int REELVORA_GetPlayTime(void* hPlay, int* pSeconds) {
    PLAY(hPlay, play.GetPlayTime(pSeconds));
}
REELVORA_API int REELVORA_SetPlayTime(void* hPlay, int nSeconds) {
    PLAY(hPlay, play.SetPlayTime(nSeconds));
}
REELVORA_API int REELVORA_SetEndCallBack(void* hPlay, void* pUser, REELVORA_EndCallback pfn) {
    PLAY(hPlay, play.SetEndCallBack(pUser, pfn));
}
REELVORA_API int REELVORA_PlaySound(void* hPlay) {
    PLAY(hPlay, play.PlaySound());
}
REELVORA_API int REELVORA_StopSound(void* hPlay) {
    PLAY(hPlay, play.StopSound());
}
REELVORA_API int REELVORA_SetVolume(void* hPlay, int nVolume) {
    PLAY(hPlay, play.SetVolume(nVolume));
}
REELVORA_API int REELVORA_SetDecCallBack(void* hPlay, void* pUser, REELVORA_DecCallback pfn) {
    PLAY(hPlay, play.SetDecCallBack(pUser, pfn));
}
REELVORA_API int REELVORA_SetUsrDataBack(void* hPlay, void* pUser, REELVORA_UsrDataCallback pfn) {
    PLAY(hPlay, play.SetUsrDataBack(pUser, pfn));
}
REELVORA_API int REELVORA_SetDisplayCallBack(void* hPlay, void* pUser, REELVORA_DisplayCallback pfn) {
    PLAY(hPlay, play.SetDisplayCallBack(pUser, pfn));
}
REELVORA_API int REELVORA_AddPlayView(void* hPlay, HWND hWnd, void* pUser, REELVORA_DisplayCallback pfn) {
    PLAY(hPlay, play.AddPlayView(hWnd, pUser, pfn));
}
// Only the window is passed on, so it alone has to identify the view to remove, whatever pUser and
// pfn that view was added with.
REELVORA_API int REELVORA_RemovePlayView(void* hPlay, HWND hWnd) {
    PLAY(hPlay, play.RemovePlayView(hWnd));
}
REELVORA_API int REELVORA_SetDecCBEx(void* hPlay, void* pUser, REELVORA_DecCallbackEx pfn) {
    PLAY(hPlay, play.SetDecCBEx(pUser, pfn));
}
REELVORA_API int REELVORA_SetSourceBufCallBack(void* hPlay, int nThresholdBytes, void* pUser,
                                               REELVORA_SourceBufCallback pfn, int /*nReserved*/) {
    PLAY(hPlay, play.SetSourceBufCallBack(nThresholdBytes, pUser, pfn));
}
REELVORA_API int REELVORA_CaptureBMP(void* hPlay, const char* pszPath) {
    PLAY(hPlay, play.CaptureBMP(pszPath));
}
REELVORA_API int REELVORA_CaptureJPEG(void* hPlay, const char* pszPath) {
    PLAY(hPlay, play.CaptureJPEG(pszPath));
}
REELVORA_API int REELVORA_FlashWnd(void* hPlay) {
    PLAY(hPlay, play.FlashWnd());
}
REELVORA_API int REELVORA_SetPlayIFrame(void* hPlay, int nKeyFramesOnly) {
    PLAY(hPlay, play.SetPlayIFrame(nKeyFramesOnly));
}
REELVORA_API int REELVORA_GetPlayStamp(void* hPlay, int* pStampLow) {
    PLAY(hPlay, play.GetPlayStamp(pStampLow));
}
// The four values go in the same order as in REELVORA_GetColorParams, so values read there can be
// handed back here unchanged. The fifth is ignored.
REELVORA_API int REELVORA_SetColorParams(void* hPlay, int nBrightness, int nContrast, int nSaturation, int nHue,
                                         int /*nReserved*/) {
    PLAY(hPlay, play.SetColorParams(nBrightness, nContrast, nSaturation, nHue));
}
REELVORA_API int REELVORA_GetColorParams(void* hPlay, int* pBrightness, int* pContrast, int* pSaturation, int* pHue) {
    PLAY(hPlay, play.GetColorParams(pBrightness, pContrast, pSaturation, pHue));
}
REELVORA_API int REELVORA_ShowOSDText(void* hPlay, int nLine, const char* pszText, int nX, int nY, int nFlags,
                                      int nColour) {
    PLAY(hPlay, play.ShowOSDText(nLine, pszText, nX, nY, nFlags, nColour));
}

// ---- Record files ------------------------------------------------------------------------------------------------

REELVORA_API int REELVORA_OpenWriter(void** phWriter, const char* pszPath) {
    return Open(Writers(), phWriter, [&] {
        auto writer = std::make_unique<CRecordWriter>();
        // Dropping the writer makes Open return 1 without filing a handle, so each writer in the
        // table has opened its file successfully.
        if (!writer->Open(pszPath)) writer.reset();
        return writer;
    });
}
// SetUserHead reports success as true while the C interface uses 0, hence the swap. WriteFrame and
// Close of the writer are translated the same way.
REELVORA_API int REELVORA_SetFileHead(void* hWriter, const void* pHead, int nLength) {
    return WithHandle(Writers(), hWriter,
                      [&](CRecordWriter& writer) { return writer.SetUserHead(pHead, nLength) ? 0 : 1; });
}
REELVORA_API int REELVORA_WriteFrame(void* hWriter, const void* pFrame, int nLength, int nFrameType, int nStampLow,
                                     int nStampHigh, int nChannel, int nSeconds) {
    return WithHandle(Writers(), hWriter, [&](CRecordWriter& writer) {
        // The C interface carries the stamp halves and the seconds as signed ints. The casts keep
        // their bits, so a low half passed as -1 is written as 4294967295 and does not become a
        // negative stamp.
        return writer.WriteFrame(pFrame, nLength, nFrameType, static_cast<uint32_t>(nStampLow),
                                 static_cast<uint32_t>(nStampHigh), nChannel, static_cast<uint32_t>(nSeconds))
                   ? 0
                   : 1;
    });
}
// Takes the writer out of the table first, then closes it explicitly, because finishing the file
// can fail and the caller should hear of it. The handle is gone in either case: after a 1 from
// Close() it cannot be used for another try.
REELVORA_API int REELVORA_CloseWriter(void* hWriter) {
    auto writer = Writers().Remove(hWriter);
    if (!writer) return 1;
    return writer->Close() ? 0 : 1;
}
REELVORA_API int REELVORA_OpenReader(void** phReader, const char* pszPath) {
    return Open(Readers(), phReader, [&] {
        auto reader = std::make_unique<CRecordReader>();
        // As with the writer, a file that does not open leaves no handle behind.
        if (!reader->Open(pszPath)) reader.reset();
        return reader;
    });
}
REELVORA_API int REELVORA_ReadFileInfo(void* hReader, void* pInfo) {
    return WithHandle(Readers(), hReader, [&](CRecordReader& reader) {
        // No buffer size is passed in, so pInfo has to point to as many bytes as
        // CRecordReader::FileInfo writes.
        if (pInfo == nullptr) return 1;
        reader.FileInfo(static_cast<uint8_t*>(pInfo));
        return 0;
    });
}
REELVORA_API int REELVORA_ReadTimeOffset(void* hReader, int nSeconds, int* pOffset) {
    return WithHandle(Readers(), hReader, [&](CRecordReader& reader) {
        if (pOffset == nullptr || nSeconds < 0) return 1;
        // KeyFrameAt gives a position in Index(), not a place in the file, and may give nothing.
        // The offset handed out is the headOffset of the entry at that position. When there is no
        // entry the result is 1 and *pOffset keeps its value.
        const auto index = reader.KeyFrameAt(nSeconds);
        if (!index) return 1;
        *pOffset = static_cast<int>(reader.Index()[*index].headOffset);
        return 0;
    });
}
REELVORA_API int REELVORA_CloseReader(void* hReader) {
    return Close(Readers(), hReader);
}

// ---- Audio -------------------------------------------------------------------------------------------------------

REELVORA_API int REELVORA_OpenAudioCapture(void** phCapture, void* pUser, REELVORA_AudioCaptureCallback pfn) {
    // A capture without a callback would have nowhere to deliver its audio, so it is refused
    // before the object is made.
    if (pfn == nullptr) return 1;
    return Open(Captures(), phCapture, [&] { return std::make_unique<CAudioCapture>(pUser, pfn); });
}
REELVORA_API int REELVORA_CloseAudioCapture(void* hCapture) {
    return Close(Captures(), hCapture);
}
REELVORA_API int REELVORA_OpenAudioEncoder(void** phEncoder, int nCodec) {
    return Open(Encoders(), phEncoder, [&] {
        auto encoder = std::make_unique<CAudioEncoder>();
        // A codec the encoder cannot open ends here, so the encoder entries below only meet
        // encoders that opened.
        if (!encoder->Open(nCodec)) encoder.reset();
        return encoder;
    });
}
REELVORA_API int REELVORA_AudioEncoderHead(void* hEncoder, void* pHead, int* pLength) {
    return WithHandle(Encoders(), hEncoder, [&](CAudioEncoder& encoder) {
        if (pHead == nullptr || pLength == nullptr) return 1;
        // Here *pLength is output only: it is not read as a capacity. The buffer at pHead
        // therefore has to hold kAudioHeadBytes before the call.
        BuildAudioHead(encoder.Head(), static_cast<uint8_t*>(pHead));
        *pLength = static_cast<int>(kAudioHeadBytes);
        return 0;
    });
}
// *pOutLength works both ways: on entry it is the room at pOut, on success it becomes the number
// of bytes written. A caller that reuses the variable has to set it back to the buffer size before
// each call, or the room shrinks to the size of the last block.
REELVORA_API int REELVORA_AudioEncoderFrame(void* hEncoder, const void* pPcm, int nLength, void* pOut,
                                            int* pOutLength) {
    return WithHandle(Encoders(), hEncoder, [&](CAudioEncoder& encoder) {
        if (pPcm == nullptr || nLength <= 0 || pOut == nullptr || pOutLength == nullptr || *pOutLength <= 0) return 1;
        // Encoding goes into a vector first, so the caller's buffer is touched only once the whole
        // result is known to fit.
        std::vector<uint8_t> encoded;
        if (!encoder.Encode(std::span<const uint8_t>(static_cast<const uint8_t*>(pPcm), nLength), encoded)) return 1;
        // An encoder that yields no bytes also gives 1, so a 1 does not always mean that encoding
        // failed. With room for 160 bytes and a result of 200, nothing is copied and *pOutLength
        // stays 160.
        if (encoded.empty() || encoded.size() > static_cast<size_t>(*pOutLength)) return 1;
        std::memcpy(pOut, encoded.data(), encoded.size());
        *pOutLength = static_cast<int>(encoded.size());
        return 0;
    });
}
REELVORA_API int REELVORA_CloseAudioEncoder(void* hEncoder) {
    return Close(Encoders(), hEncoder);
}
REELVORA_API int REELVORA_OpenAudioPlayer(void** phPlayer) {
    return Open(Players(), phPlayer, [] { return std::make_unique<CAudioPlayer>(); });
}
REELVORA_API int REELVORA_SetAudioVolume(void* hPlayer, int nVolume) {
    return WithHandle(Players(), hPlayer, [&](CAudioPlayer& player) { return player.SetVolume(nVolume); });
}
REELVORA_API int REELVORA_InputAudioHead(void* hPlayer, const void* pHead, int nLength) {
    return WithHandle(Players(), hPlayer, [&](CAudioPlayer& player) { return player.InputHead(pHead, nLength); });
}
// The stamps are accepted but not passed on, so they cannot influence when the data is played.
REELVORA_API int REELVORA_InputAudioData(void* hPlayer, const void* pData, int nLength, int /*nStampLow*/,
                                         int /*nStampHigh*/) {
    return WithHandle(Players(), hPlayer, [&](CAudioPlayer& player) { return player.InputData(pData, nLength); });
}
// Any value other than 0 switches the sound on, negative ones included.
REELVORA_API int REELVORA_PlayAudioSound(void* hPlayer, int nOn) {
    return WithHandle(Players(), hPlayer, [&](CAudioPlayer& player) { return player.PlaySound(nOn != 0); });
}
REELVORA_API int REELVORA_ResetAudioPlayer(void* hPlayer) {
    return WithHandle(Players(), hPlayer, [&](CAudioPlayer& player) { return player.Reset(); });
}
REELVORA_API int REELVORA_CloseAudioPlayer(void* hPlayer) {
    return Close(Players(), hPlayer);
}
