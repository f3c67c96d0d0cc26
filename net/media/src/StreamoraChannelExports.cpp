// Exports of the live-audio (RA), snapshot (SN) and transparent-query (QT) families.

#include <memory>

#include "IOQueryTransparent.h"
#include "IORealAudio.h"
#include "IOSnapshot.h"
#include "MediaHandle.h"
#include "MediaLog.h"
#include "SnapTimer.h"
#include "streamora/streamora.h"

using namespace streamora;

// The unnamed fifth parameter is ignored. The channel gets its open parameters inside the lambda,
// before OpenHandle receives it, so it is never handed over half set up.
int STREAMORA_RAOpenRealAudio(const char* pszDevIdno, int nChannel, int nStreamType, int nExtra, int,
                              STREAMORA_HANDLE* phHandle) {
    return OpenHandle(phHandle, [&] {
        auto pAudio = std::make_unique<CIORealAudio>();
        pAudio->SetOpenParams(pszDevIdno, nChannel, nStreamType, nExtra);
        return pAudio;
    });
}

int STREAMORA_RAStartRealAudio(STREAMORA_HANDLE hHandle) {
    return WithHandle<CIORealAudio>(hHandle, [](CIORealAudio& audio) { return audio.StartRealAudio(); });
}

int STREAMORA_RAStopRealAudio(STREAMORA_HANDLE hHandle) {
    return WithHandle<CIORealAudio>(hHandle, [](CIORealAudio& audio) { return audio.StopRealAudio(); });
}

int STREAMORA_RAPlaySound(STREAMORA_HANDLE hHandle, int nOn) {
    return WithHandle<CIORealAudio>(hHandle, [&](CIORealAudio& audio) { return audio.PlaySound(nOn); });
}

int STREAMORA_RASetVolume(STREAMORA_HANDLE hHandle, int nVolume) {
    return WithHandle<CIORealAudio>(hHandle, [&](CIORealAudio& audio) { return audio.SetVolume(nVolume); });
}

namespace {
// Common part of the two snapshot opens. The last two open parameters are 0, the same values
// CSnapTask uses for its timed pictures; nOption goes to the constructor and stays with the
// channel.
int OpenSnapshot(STREAMORA_HANDLE* phHandle, const char* pszDevIdno, int nChannel, uint8_t nOption) {
    return OpenHandle(phHandle, [&] {
        auto pShot = std::make_unique<CIOSnapshot>(nOption);
        pShot->SetOpenParams(pszDevIdno, nChannel, 0, 0);
        return pShot;
    });
}
}  // namespace

int STREAMORA_SNOpenSnapshot(STREAMORA_HANDLE* phHandle, const char* pszDevIdno, int nChannel) {
    return OpenSnapshot(phHandle, pszDevIdno, nChannel, 0);
}

// Only the low byte of nOption counts: 0x102 arrives as 2, and 256 arrives as 0, which equals the
// plain open.
int STREAMORA_SNOpenSnapshotEx(STREAMORA_HANDLE* phHandle, const char* pszDevIdno, int nChannel, int nOption) {
    return OpenSnapshot(phHandle, pszDevIdno, nChannel, static_cast<uint8_t>(nOption & 0xFF));
}

// To be called before the start if no piece may be missed; CSnapTask keeps the same order.
int STREAMORA_SNSetSnapDataCB(STREAMORA_HANDLE hHandle, void* pUser, SnapDataCallback pfnCallback) {
    return WithHandle<CIOSnapshot>(hHandle, [&](CIOSnapshot& shot) {
        shot.SetSnapDataCallback(pUser, pfnCallback);
        return 0;
    });
}

// A channel that is already started is left alone and gives 1; otherwise the result is that of
// Start.
int STREAMORA_SNStartSnapshot(STREAMORA_HANDLE hHandle) {
    return WithHandle<CIOSnapshot>(
        hHandle, [](CIOSnapshot& shot) { return shot.IsStarted() ? 1 : shot.Start(CIOSnapshot::kRecvBufferBytes); });
}

// Calls Stop without the WaitStopped that follows it in CSnapTask::StopShot. The handle stays open
// and still has to be closed.
int STREAMORA_SNStopSnapshot(STREAMORA_HANDLE hHandle) {
    return WithHandle<CIOSnapshot>(hHandle, [](CIOSnapshot& shot) { return shot.Stop(); });
}

int STREAMORA_QTOpenQueryTransparent(STREAMORA_HANDLE* phHandle, const char* pszDevIdno) {
    // For the log alone, where %s must not get a null pointer; SetOpenParams receives the caller's
    // pointer unchanged.
    const char* pszShown = pszDevIdno != nullptr ? pszDevIdno : "";
    const int nResult = OpenHandle(phHandle, [&] {
        auto pQuery = std::make_unique<CIOQueryTransparent>();
        pQuery->SetOpenParams(pszDevIdno, 0, 0, 0);
        return pQuery;
    });
    // Logged after the open so that the line can carry its outcome; any result other than 0 shows
    // as STREAMORA_FALSE.
    MediaLog(2, "STREAMORA_QTOpenQueryTransparent[szDevIDNO:%s %s]", pszShown,
             nResult == 0 ? "STREAMORA_OK" : "STREAMORA_FALSE");
    return nResult;
}

int STREAMORA_QTSetQueryTransparentMsgCB(STREAMORA_HANDLE hHandle, void* pUser, MediaMsgCallback pfnCallback) {
    return WithHandle<CIOQueryTransparent>(hHandle, [&](CIOQueryTransparent& query) {
        query.SetMsgCallback(pUser, pfnCallback);
        // The pointers are logged as int, so a 64-bit build shows just their low 32 bits:
        // 0x100000010 prints as 16, and a value with bit 31 set prints as negative. They serve to
        // match log lines, not to recover an address.
        MediaLog(2, "STREAMORA_QTSetQueryTransparentMsgCB[pUsr:%d FUNMsgCB:%d, STREAMORA_OK]",
                 static_cast<int>(reinterpret_cast<uintptr_t>(pUser)),
                 static_cast<int>(reinterpret_cast<uintptr_t>(pfnCallback)));
        return 0;
    });
}

int STREAMORA_QTSetQueryTransparentDataCB(STREAMORA_HANDLE hHandle, void* pUser,
                                          QueryTransparentDataCallback pfnCallback) {
    return WithHandle<CIOQueryTransparent>(hHandle, [&](CIOQueryTransparent& query) {
        query.SetDataCallback(pUser, pfnCallback);
        // Same shortened pointer values as in the message callback's log line, so equal user
        // pointers show equal numbers in both.
        MediaLog(2, "STREAMORA_QTSetQueryTransparentDataCB[pUsr:%d FUNQueryDataCB:%d, STREAMORA_OK]",
                 static_cast<int>(reinterpret_cast<uintptr_t>(pUser)),
                 static_cast<int>(reinterpret_cast<uintptr_t>(pfnCallback)));
        return 0;
    });
}

int STREAMORA_QTStartQueryTransparent(STREAMORA_HANDLE hHandle, int nQueryType, const char* pszParam) {
    return WithHandle<CIOQueryTransparent>(hHandle, [&](CIOQueryTransparent& query) {
        // Null is replaced for the log line only; StartQuery gets pszParam as the caller passed
        // it.
        MediaLog(2, "STREAMORA_QTStartQueryTransparent[nType:%d szParam:%s, STREAMORA_OK]", nQueryType,
                 pszParam != nullptr ? pszParam : "");
        return query.StartQuery(nQueryType, pszParam);
    });
}

// Stops the query but keeps the object, so STREAMORA_QTCloseQueryTransparent is still needed to
// free it.
int STREAMORA_QTStopQueryTransparent(STREAMORA_HANDLE hHandle) {
    return WithHandle<CIOQueryTransparent>(hHandle, [](CIOQueryTransparent& query) {
        MediaLog(2, "STREAMORA_QTStopQueryTransparent");
        return query.Stop();
    });
}

int STREAMORA_QTCloseQueryTransparent(STREAMORA_HANDLE hHandle) {
    // The cast also turns a null lookup result into null, so a value without a live handle and a
    // handle of another family both end in 1, with nothing stopped or deleted.
    CIOQueryTransparent* pQuery = dynamic_cast<CIOQueryTransparent*>(HandleFromValue(hHandle));
    if (pQuery == nullptr) return 1;
    // Stopped before it goes, so the pool never runs a freed channel.
    pQuery->StopForClose();
    // Must come before the delete, while the members that a running callback may use still exist.
    pQuery->WaitStopped();
    delete pQuery;
    MediaLog(2, "STREAMORA_QTCloseQueryTransparent");
    return 0;
}

// Call it after STREAMORA_Initialize: without a pool Open adds nothing and still returns 0. It is
// needed again after each STREAMORA_UnInitialize, which takes the scheduler out of the pool and
// drops its tasks.
int STREAMORA_SNOpenSnapshotTimer(void) {
    CSnapTimer* pTimer = CSnapTimer::GetInstance();
    return pTimer == nullptr ? 1 : pTimer->Open();
}

// This is how often due times are checked, so it also sets their precision: with 300 ms, a burst
// interval of 1 s is first seen as elapsed at about 1200 ms. With 0 the tasks are stepped each
// time the pool calls Run.
int STREAMORA_SNSetSnapshotTimerInterval(unsigned int nMs) {
    CSnapTimer* pTimer = CSnapTimer::GetInstance();
    if (pTimer == nullptr) return 1;
    pTimer->SetRunInterval(nMs);
    return 0;
}

// One callback serves all tasks and tells them apart by device and channel. A null callback stops
// the delivery, while the tasks go on taking pictures.
int STREAMORA_SNSetSnapshotTimerDataCB(void* pUser, SnapTimerDataCallback pfnCallback) {
    CSnapTimer* pTimer = CSnapTimer::GetInstance();
    if (pTimer == nullptr) return 1;
    pTimer->SetCallback(pUser, pfnCallback);
    return 0;
}

int STREAMORA_SNSetSnapshotDev(const char* pszDevIdno, int nChannel, int nAction, int nTimedSec, int nBurstSec,
                               int nBurstCount) {
    CSnapTimer* pTimer = CSnapTimer::GetInstance();
    if (pTimer == nullptr) return 1;
    // Each new task allocates its whole picture buffer of 5120000 bytes at once, so adding can run
    // out of memory. The fallback 1 is the same value SetDevice gives for an action that does not
    // fit the map.
    return OrOnAllocFailure(
        1, [&] { return pTimer->SetDevice(pszDevIdno, nChannel, nAction, nTimedSec, nBurstSec, nBurstCount); });
}

// Drops the tasks but leaves the run interval and the data callback as set, so a later restart
// needs only the open and the devices.
int STREAMORA_SNStopSnapshotTimer(void) {
    CSnapTimer* pTimer = CSnapTimer::GetInstance();
    return pTimer == nullptr ? 1 : pTimer->StopAll();
}
