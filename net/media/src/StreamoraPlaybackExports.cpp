// The exports of remote playback and playback download (PB).

#include <memory>

#include "MediaHandle.h"
#include "Playback.h"
#include "streamora/streamora.h"

using namespace streamora;

// Drives remote playback and playback download through one class, CPlayback, so a single kind of
// handle serves both. The open names no device; each start takes the device from the file record,
// sets it on the object and then passes the record on. The remaining calls forward to the object
// and return its own result.
int STREAMORA_PBOpenPlayBack(STREAMORA_HANDLE* phHandle) {
    return OpenHandle(phHandle, [] { return std::make_unique<CPlayback>(); });
}

int STREAMORA_PBStartPlayback(STREAMORA_HANDLE hHandle, const SearchFileRecord* pFile, int nA, unsigned nBeginMs,
                              int nC, int nIFrame, void* hWnd, int nMode) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) {
        // Must come first, because the next line already reads the device from the record.
        if (pFile == nullptr) return 1;
        // The device is known only now, and it has to be set before StartPlay runs. The other
        // three open values are fixed at 0.
        play.SetOpenParams(pFile->szDevIdno, 0, 0, 0);
        // Widened to 64 bits before multiplying, since 5000000 seconds would give 5000000000 ms,
        // more than 32 bits hold. The inner cast keeps a negative value from being sign-extended.
        const uint64_t nFileBeginMs = static_cast<uint64_t>(static_cast<uint32_t>(pFile->nBegSeconds)) * 1000;
        // A start time above the file's own begin is made relative to that begin. With a begin of
        // 3600 s (3600000 ms), 3605000 becomes 5000, while 5000 is below it and passes unchanged.
        // The difference is never larger than the original value, so casting back loses nothing.
        if (nBeginMs > nFileBeginMs) nBeginMs = static_cast<unsigned>(nBeginMs - nFileBeginMs);
        return play.StartPlay(*pFile, nA, nBeginMs, nC, nIFrame, static_cast<HWND>(hWnd), nMode);
    });
}

int STREAMORA_PBStartDown(STREAMORA_HANDLE hHandle, const SearchFileRecord* pFile, int nA, int nPosition, int nC,
                          int nIFrame, const char* pszLocalPath, int nAppend) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) {
        if (pFile == nullptr) return 1;
        play.SetOpenParams(pFile->szDevIdno, 0, 0, 0);
        // Unlike the begin time of a playback, nPosition is passed on as given, with no adjustment
        // to the file's begin.
        return play.StartDown(*pFile, nA, nPosition, nC, nIFrame, pszLocalPath, nAppend);
    });
}

// Playing and downloading have separate stops although they share a handle type; this one reaches
// only StopPlay.
int STREAMORA_PBStopPlayback(STREAMORA_HANDLE hHandle) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.StopPlay(); });
}

int STREAMORA_PBStopDown(STREAMORA_HANDLE hHandle) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.StopDown(); });
}

int STREAMORA_PBPause(STREAMORA_HANDLE hHandle, int nPause) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.Pause(nPause); });
}

int STREAMORA_PBSetPlayRate(STREAMORA_HANDLE hHandle, int nRate) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.SetPlayRate(nRate); });
}

int STREAMORA_PBSetPlayTime(STREAMORA_HANDLE hHandle, int nMs) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.SetPlayTime(nMs); });
}

int STREAMORA_PBSetPlayIFrame(STREAMORA_HANDLE hHandle, int nOn) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.SetPlayIFrame(nOn); });
}

int STREAMORA_PBGetPlayTime(STREAMORA_HANDLE hHandle, int* pMs) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.GetPlayTime(pMs); });
}

// Reads the progress of a download; the playing position has its own call,
// STREAMORA_PBGetPlayTime.
int STREAMORA_PBGetDownTime(STREAMORA_HANDLE hHandle, int* pMs) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.GetDownTime(pMs); });
}

int STREAMORA_PBPlaySound(STREAMORA_HANDLE hHandle, int nOn) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.PlaySound(nOn); });
}

int STREAMORA_PBSetVolume(STREAMORA_HANDLE hHandle, int nVolume) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.SetVolume(nVolume); });
}

int STREAMORA_PBCaptureBMP(STREAMORA_HANDLE hHandle, const char* pszPath) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.CaptureBMP(pszPath); });
}

int STREAMORA_PBAdjustedWndRect(STREAMORA_HANDLE hHandle) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.AdjustedWndRect(); });
}

int STREAMORA_PBGetPlayMsg(STREAMORA_HANDLE hHandle, int* pMsg) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.GetLastMessage(pMsg); });
}

int STREAMORA_PBGetFlowRate(STREAMORA_HANDLE hHandle, int* pRate) {
    return WithHandle<CPlayback>(hHandle, [&](CPlayback& play) { return play.GetFlowRate(pRate); });
}
