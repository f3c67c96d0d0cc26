// The exports of remote playback and playback download (PB).

#include "MediaHandle.h"
#include "Playback.h"
#include "streamora/streamora.h"

namespace streamora {
namespace {

CPlayback* PlaybackFromHandle(STREAMORA_HANDLE hHandle) {
    return dynamic_cast<CPlayback*>(HandleFromValue(hHandle));
}

}  // namespace
}  // namespace streamora

using namespace streamora;

int STREAMORA_PBOpenPlayBack(STREAMORA_HANDLE* phHandle) {
    if (phHandle == nullptr) return 1;
    *phHandle = static_cast<CMediaHandle*>(new CPlayback());
    return 0;
}

int STREAMORA_PBStartPlayback(STREAMORA_HANDLE hHandle, const SearchFileRecord* pFile, int nA, unsigned nBeginMs,
                              int nC, int nIFrame, void* hWnd, int nMode) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    if (pPlay == nullptr || pFile == nullptr) return 1;
    pPlay->SetOpenParams(pFile->szDevIdno, 0, 0, 0);
    const uint64_t nFileBeginMs = static_cast<uint64_t>(static_cast<uint32_t>(pFile->nBegSeconds)) * 1000;
    if (nBeginMs > nFileBeginMs) nBeginMs = static_cast<unsigned>(nBeginMs - nFileBeginMs);
    return pPlay->StartPlay(*pFile, nA, nBeginMs, nC, nIFrame, static_cast<HWND>(hWnd), nMode);
}

int STREAMORA_PBStartDown(STREAMORA_HANDLE hHandle, const SearchFileRecord* pFile, int nA, int nPosition, int nC,
                          int nIFrame, const char* pszLocalPath, int nAppend) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    if (pPlay == nullptr || pFile == nullptr) return 1;
    pPlay->SetOpenParams(pFile->szDevIdno, 0, 0, 0);
    return pPlay->StartDown(*pFile, nA, nPosition, nC, nIFrame, pszLocalPath, nAppend);
}

int STREAMORA_PBStopPlayback(STREAMORA_HANDLE hHandle) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->StopPlay();
}

int STREAMORA_PBStopDown(STREAMORA_HANDLE hHandle) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->StopDown();
}

int STREAMORA_PBPause(STREAMORA_HANDLE hHandle, int nPause) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->Pause(nPause);
}

int STREAMORA_PBSetPlayRate(STREAMORA_HANDLE hHandle, int nRate) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->SetPlayRate(nRate);
}

int STREAMORA_PBSetPlayTime(STREAMORA_HANDLE hHandle, int nMs) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->SetPlayTime(nMs);
}

int STREAMORA_PBSetPlayIFrame(STREAMORA_HANDLE hHandle, int nOn) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->SetPlayIFrame(nOn);
}

int STREAMORA_PBGetPlayTime(STREAMORA_HANDLE hHandle, int* pMs) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->GetPlayTime(pMs);
}

int STREAMORA_PBGetDownTime(STREAMORA_HANDLE hHandle, int* pMs) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->GetDownTime(pMs);
}

int STREAMORA_PBPlaySound(STREAMORA_HANDLE hHandle, int nOn) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->PlaySound(nOn);
}

int STREAMORA_PBSetVolume(STREAMORA_HANDLE hHandle, int nVolume) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->SetVolume(nVolume);
}

int STREAMORA_PBCaptureBMP(STREAMORA_HANDLE hHandle, const char* pszPath) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->CaptureBMP(pszPath);
}

int STREAMORA_PBAdjustedWndRect(STREAMORA_HANDLE hHandle) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->AdjustedWndRect();
}

int STREAMORA_PBGetPlayMsg(STREAMORA_HANDLE hHandle, int* pMsg) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->GetLastMessage(pMsg);
}

int STREAMORA_PBGetFlowRate(STREAMORA_HANDLE hHandle, int* pRate) {
    CPlayback* pPlay = PlaybackFromHandle(hHandle);
    return pPlay == nullptr ? 1 : pPlay->GetFlowRate(pRate);
}
