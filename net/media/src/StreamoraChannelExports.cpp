// Exports of the live-audio (RA), snapshot (SN) and transparent-query (QT) families.

#include <new>

#include "IOQueryTransparent.h"
#include "IORealAudio.h"
#include "IOSnapshot.h"
#include "SnapTimer.h"
#include "MediaHandle.h"
#include "MediaLog.h"
#include "streamora/streamora.h"

namespace streamora {
namespace {

template <typename T>
T* FromHandle(STREAMORA_HANDLE hHandle) {
    return dynamic_cast<T*>(HandleFromValue(hHandle));
}

}  // namespace
}  // namespace streamora

using namespace streamora;

int STREAMORA_RAOpenRealAudio(const char* pszDevIdno, int nChannel, int nStreamType, int nExtra, int,
                              STREAMORA_HANDLE* phHandle) {
    if (phHandle == nullptr) return 1;
    auto* p = new (std::nothrow) CIORealAudio();
    if (p == nullptr) return 1;
    p->SetOpenParams(pszDevIdno, nChannel, nStreamType, nExtra);
    *phHandle = p;
    return 0;
}

int STREAMORA_RAStartRealAudio(STREAMORA_HANDLE hHandle) {
    auto* p = FromHandle<CIORealAudio>(hHandle);
    return p == nullptr ? 1 : p->StartRealAudio();
}

int STREAMORA_RAStopRealAudio(STREAMORA_HANDLE hHandle) {
    auto* p = FromHandle<CIORealAudio>(hHandle);
    return p == nullptr ? 1 : p->StopRealAudio();
}

int STREAMORA_RAPlaySound(STREAMORA_HANDLE hHandle, int nOn) {
    auto* p = FromHandle<CIORealAudio>(hHandle);
    return p == nullptr ? 1 : p->PlaySound(nOn);
}

int STREAMORA_RASetVolume(STREAMORA_HANDLE hHandle, int nVolume) {
    auto* p = FromHandle<CIORealAudio>(hHandle);
    return p == nullptr ? 1 : p->SetVolume(nVolume);
}

namespace {
int OpenSnapshot(STREAMORA_HANDLE* phHandle, const char* pszDevIdno, int nChannel, uint8_t nOption) {
    if (phHandle == nullptr) return 1;
    auto* p = new (std::nothrow) CIOSnapshot(nOption);
    if (p == nullptr) return 1;
    p->SetOpenParams(pszDevIdno, nChannel, 0, 0);
    *phHandle = p;
    return 0;
}
}  // namespace

int STREAMORA_SNOpenSnapshot(STREAMORA_HANDLE* phHandle, const char* pszDevIdno, int nChannel) {
    return OpenSnapshot(phHandle, pszDevIdno, nChannel, 0);
}

int STREAMORA_SNOpenSnapshotEx(STREAMORA_HANDLE* phHandle, const char* pszDevIdno, int nChannel, int nOption) {
    return OpenSnapshot(phHandle, pszDevIdno, nChannel, static_cast<uint8_t>(nOption & 0xFF));
}

int STREAMORA_SNSetSnapDataCB(STREAMORA_HANDLE hHandle, void* pUser, SnapDataCallback pfnCallback) {
    auto* p = FromHandle<CIOSnapshot>(hHandle);
    if (p == nullptr) return 1;
    p->SetSnapDataCallback(pUser, pfnCallback);
    return 0;
}

int STREAMORA_SNStartSnapshot(STREAMORA_HANDLE hHandle) {
    auto* p = FromHandle<CIOSnapshot>(hHandle);
    if (p == nullptr || p->IsStarted()) return 1;
    return p->Start(CIOSnapshot::kRecvBufferBytes);
}

int STREAMORA_SNStopSnapshot(STREAMORA_HANDLE hHandle) {
    auto* p = FromHandle<CIOSnapshot>(hHandle);
    return p == nullptr ? 1 : p->Stop();
}

int STREAMORA_QTOpenQueryTransparent(STREAMORA_HANDLE* phHandle, const char* pszDevIdno) {
    const char* pszShown = pszDevIdno != nullptr ? pszDevIdno : "";
    auto* p = phHandle != nullptr ? new (std::nothrow) CIOQueryTransparent() : nullptr;
    if (p == nullptr) {
        MediaLog()->Print(2, "STREAMORA_QTOpenQueryTransparent[szDevIDNO:%s STREAMORA_FALSE]", pszShown);
        return 1;
    }
    p->SetOpenParams(pszDevIdno, 0, 0, 0);
    *phHandle = p;
    MediaLog()->Print(2, "STREAMORA_QTOpenQueryTransparent[szDevIDNO:%s STREAMORA_OK]", pszShown);
    return 0;
}

int STREAMORA_QTSetQueryTransparentMsgCB(STREAMORA_HANDLE hHandle, void* pUser, MediaMsgCallback pfnCallback) {
    auto* p = FromHandle<CIOQueryTransparent>(hHandle);
    if (p == nullptr) return 1;
    p->SetMsgCallback(pUser, pfnCallback);
    MediaLog()->Print(2, "STREAMORA_QTSetQueryTransparentMsgCB[pUsr:%d FUNMsgCB:%d, STREAMORA_OK]",
                      static_cast<int>(reinterpret_cast<uintptr_t>(pUser)),
                      static_cast<int>(reinterpret_cast<uintptr_t>(pfnCallback)));
    return 0;
}

int STREAMORA_QTSetQueryTransparentDataCB(STREAMORA_HANDLE hHandle, void* pUser,
                                          QueryTransparentDataCallback pfnCallback) {
    auto* p = FromHandle<CIOQueryTransparent>(hHandle);
    if (p == nullptr) return 1;
    p->SetDataCallback(pUser, pfnCallback);
    MediaLog()->Print(2, "STREAMORA_QTSetQueryTransparentDataCB[pUsr:%d FUNQueryDataCB:%d, STREAMORA_OK]",
                      static_cast<int>(reinterpret_cast<uintptr_t>(pUser)),
                      static_cast<int>(reinterpret_cast<uintptr_t>(pfnCallback)));
    return 0;
}

int STREAMORA_QTStartQueryTransparent(STREAMORA_HANDLE hHandle, int nQueryType, const char* pszParam) {
    auto* p = FromHandle<CIOQueryTransparent>(hHandle);
    if (p == nullptr) return 1;
    MediaLog()->Print(2, "STREAMORA_QTStartQueryTransparent[nType:%d szParam:%s, STREAMORA_OK]", nQueryType,
                      pszParam != nullptr ? pszParam : "");
    return p->StartQuery(nQueryType, pszParam);
}

int STREAMORA_QTStopQueryTransparent(STREAMORA_HANDLE hHandle) {
    auto* p = FromHandle<CIOQueryTransparent>(hHandle);
    if (p == nullptr) return 1;
    MediaLog()->Print(2, "STREAMORA_QTStopQueryTransparent");
    return p->Stop();
}

int STREAMORA_QTCloseQueryTransparent(STREAMORA_HANDLE hHandle) {
    auto* p = FromHandle<CIOQueryTransparent>(hHandle);
    if (p == nullptr) return 1;
    // Stopped before it goes, so the pool never runs a freed channel.
    p->StopForClose();
    p->WaitStopped();
    delete p;
    MediaLog()->Print(2, "STREAMORA_QTCloseQueryTransparent");
    return 0;
}

int STREAMORA_SNOpenSnapshotTimer(void) {
    CSnapTimer* pTimer = CSnapTimer::GetInstance();
    return pTimer == nullptr ? 1 : pTimer->Open();
}

int STREAMORA_SNSetSnapshotTimerInterval(unsigned int nMs) {
    CSnapTimer* pTimer = CSnapTimer::GetInstance();
    if (pTimer == nullptr) return 1;
    pTimer->SetRunInterval(nMs);
    return 0;
}

int STREAMORA_SNSetSnapshotTimerDataCB(void* pUser, SnapTimerDataCallback pfnCallback) {
    CSnapTimer* pTimer = CSnapTimer::GetInstance();
    if (pTimer == nullptr) return 1;
    pTimer->SetCallback(pUser, pfnCallback);
    return 0;
}

int STREAMORA_SNSetSnapshotDev(const char* pszDevIdno, int nChannel, int nAction, int nTimedSec, int nBurstSec,
                               int nBurstCount) {
    CSnapTimer* pTimer = CSnapTimer::GetInstance();
    return pTimer == nullptr ? 1 : pTimer->SetDevice(pszDevIdno, nChannel, nAction, nTimedSec, nBurstSec, nBurstCount);
}

int STREAMORA_SNStopSnapshotTimer(void) {
    CSnapTimer* pTimer = CSnapTimer::GetInstance();
    return pTimer == nullptr ? 1 : pTimer->StopAll();
}
