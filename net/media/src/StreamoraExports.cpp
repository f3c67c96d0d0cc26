/*
 * Starts and stops the library as a whole and holds the exports that the channel families share.
 * Initialize brings up the decoder library, the socket layer and the worker pool, then puts the
 * media manager into the pool; UnInitialize first stops the timed snapshots and ends with the
 * pool. The close, server and message-callback exports each forward to one helper, which works on
 * the common base types and does not check that the handle belongs to the family in the export's
 * name.
 */
#include <mutex>

#include "DecoderPort.h"
#include "IOChannel.h"
#include "LibraryEntry.h"
#include "MediaHandle.h"
#include "MediaManager.h"
#include "SnapTimer.h"
#include "sockvat/sockvat.h"
#include "streamora/streamora.h"
#include "workvat/workvat.h"

namespace streamora {
namespace {

constexpr int kSockvatIdleBuffers = 128;
constexpr int kSockvatMaxConns = 2000;
constexpr int kPoolThreads = 2;

std::mutex g_lifeLock;    // serialises Initialize and UnInitialize
bool g_bStarted = false;  // guarded by g_lifeLock

// Defined here so that every user of the exports links it.
CLibraryEntry g_libraryEntry;

// Gives 1 for a value without a live handle. Otherwise the handle is gone for the caller on
// return, although in the callback case the object itself lives until its worker exits.
int CloseMediaHandle(STREAMORA_HANDLE hHandle) {
    CMediaHandle* pHandle = HandleFromValue(hHandle);
    if (pHandle == nullptr) return 1;
    // A worker cannot wait for itself: closed from its own callback, it deletes the handle on its way out. The
    // handle is no longer live from here on.
    netcommon::CThreadWrapper* pWorker = pHandle->Worker();
    // The void pointer is made from a CMediaHandle* and must be cast back to exactly that type;
    // the derived object is then deleted through its base. When ReleaseOnExit returns false, the
    // ordinary path below does the work.
    if (pWorker != nullptr && pWorker->ReleaseOnExit([](void* p) { delete static_cast<CMediaHandle*>(p); }, pHandle)) {
        if (CMediaManager* pManager = CMediaManager::GetInstance()) pManager->RemoveHandle(pHandle);
        return 0;
    }
    // Every channel stops before it goes, so the pool never runs a freed object.
    if (auto* pChannel = dynamic_cast<CIOChannel*>(pHandle)) {
        pChannel->StopForClose();
        pChannel->WaitStopped();  // before the family's destructor takes its members away
    }
    // A handle that is not a CIOChannel skips the stop above and is simply deleted.
    delete pHandle;
    return 0;
}

int SetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort) {
    // Asks for the base class CIOChannel, so one helper serves the channels of all families.
    return WithHandle<CIOChannel>(hHandle, [&](CIOChannel& channel) {
        channel.SetRealServer(pszAddr, nPort);
        return 0;
    });
}

int SetMsgCallback(STREAMORA_HANDLE hHandle, void* pUser, MediaMsgCallback pfnCallback) {
    return WithHandle<CIOChannel>(hHandle, [&](CIOChannel& channel) {
        channel.SetMsgCallback(pUser, pfnCallback);
        return 0;
    });
}

}  // namespace
}  // namespace streamora

using namespace streamora;

int STREAMORA_Initialize(int nValue) {
    std::lock_guard<std::mutex> lock(g_lifeLock);
    // Calls are not counted: a second Initialize returns 0 and its nValue is ignored, and a single
    // UnInitialize ends the library however often it was initialised.
    if (g_bStarted) return 0;
    CDecoderPort::StartLibrary(nValue);
    SOCKVAT_Initialize();
    SOCKVAT_StartSockvat(kSockvatIdleBuffers, kSockvatMaxConns);
    WORKVAT_Initialize();
    WORKVAT_HANDLE hPool = WORKVAT_StartWorkvat(kPoolThreads);
    g_bStarted = true;
    CMediaManager* pManager = CMediaManager::GetInstance();
    if (pManager != nullptr) {
        // The manager gets its pool and init value before it joins the pool, since a pool thread
        // may run it as soon as it is added.
        pManager->SetPool(hPool);
        pManager->SetInitValue(nValue);
        WORKVAT_AddTPThread(hPool, pManager);
    }
    return 0;
}

int STREAMORA_UnInitialize(void) {
    std::lock_guard<std::mutex> lock(g_lifeLock);
    if (!g_bStarted) return 0;
    // The timed snapshots leave the pool (their shots stopped) while it still runs.
    if (CSnapTimer* pTimer = CSnapTimer::GetInstance()) pTimer->StopAll();
    CDecoderPort::StopLibrary();
    SOCKVAT_StopSockvat();
    SOCKVAT_UnInitialize();
    CMediaManager* pManager = CMediaManager::GetInstance();
    // The pool handle is kept only in the manager, so it has to be read before SetPool clears it
    // below.
    WORKVAT_HANDLE hPool = pManager != nullptr ? pManager->GetPool() : nullptr;
    if (pManager != nullptr) {
        // The manager leaves the pool before the pool stops. Once its pool is null,
        // CSnapTimer::Open adds nothing until the next Initialize.
        WORKVAT_DelTPThread(hPool, pManager);
        pManager->SetPool(nullptr);
    }
    WORKVAT_StopWorkvat(hPool);
    WORKVAT_UnInitialize();
    g_bStarted = false;
    return 0;
}

// The argument is ignored; the decoder comes from a static call and does not depend on any open
// channel.
void* STREAMORA_GetDecHandle(int) {
    return CDecoderPort::PublishedDecoder();
}

// Does not look at g_bStarted, so the address can be set before STREAMORA_Initialize. The result
// is 0 whether or not a manager exists to take it.
int STREAMORA_SetDirSvr(const char* pszAddr, int nPort) {
    if (CMediaManager* pManager = CMediaManager::GetInstance()) pManager->SetDirSvr(pszAddr, nPort);
    return 0;
}

// Like STREAMORA_SetDirSvr, it works before the start and returns 0 in either case.
int STREAMORA_SetSession(const char* pszSession) {
    if (CMediaManager* pManager = CMediaManager::GetInstance()) pManager->SetSession(pszSession);
    return 0;
}

// This and the closes below may be called from the channel's own callback, where the deletion is
// put off until the worker ends. The handle must not be used afterwards in either case.
int STREAMORA_CloseRealPlay(STREAMORA_HANDLE hHandle) {
    return CloseMediaHandle(hHandle);
}
int STREAMORA_RACloseRealAudio(STREAMORA_HANDLE hHandle) {
    return CloseMediaHandle(hHandle);
}
int STREAMORA_TBCloseTalkback(STREAMORA_HANDLE hHandle) {
    return CloseMediaHandle(hHandle);
}
int STREAMORA_BCCloseBroadcast(STREAMORA_HANDLE hHandle) {
    return CloseMediaHandle(hHandle);
}
int STREAMORA_SNCloseSnapshot(STREAMORA_HANDLE hHandle) {
    return CloseMediaHandle(hHandle);
}
int STREAMORA_SFCloseSearchFile(STREAMORA_HANDLE hHandle) {
    return CloseMediaHandle(hHandle);
}
int STREAMORA_DFCloseDownFile(STREAMORA_HANDLE hHandle) {
    return CloseMediaHandle(hHandle);
}
int STREAMORA_PBClosePlayback(STREAMORA_HANDLE hHandle) {
    return CloseMediaHandle(hHandle);
}

// In this group the unnamed last parameter is accepted and ignored; only address and port reach
// the channel.
int STREAMORA_SetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int) {
    return SetRealServer(hHandle, pszAddr, nPort);
}
int STREAMORA_RASetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int) {
    return SetRealServer(hHandle, pszAddr, nPort);
}
int STREAMORA_TBSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int) {
    return SetRealServer(hHandle, pszAddr, nPort);
}
int STREAMORA_BCSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int) {
    return SetRealServer(hHandle, pszAddr, nPort);
}
int STREAMORA_SNSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int) {
    return SetRealServer(hHandle, pszAddr, nPort);
}
int STREAMORA_PBSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int) {
    return SetRealServer(hHandle, pszAddr, nPort);
}
int STREAMORA_QTSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int) {
    return SetRealServer(hHandle, pszAddr, nPort);
}

// This group installs the callback without logging it; the transparent query has its own setter,
// which writes a log line.
int STREAMORA_SetRealMsgCallBack(STREAMORA_HANDLE hHandle, void* pUser, MediaMsgCallback pfnCallback) {
    return SetMsgCallback(hHandle, pUser, pfnCallback);
}
int STREAMORA_RASetRAudioMsgCallBack(STREAMORA_HANDLE hHandle, void* pUser, MediaMsgCallback pfnCallback) {
    return SetMsgCallback(hHandle, pUser, pfnCallback);
}
int STREAMORA_TBSetTalkbackMsgCallBack(STREAMORA_HANDLE hHandle, void* pUser, MediaMsgCallback pfnCallback) {
    return SetMsgCallback(hHandle, pUser, pfnCallback);
}
int STREAMORA_BCSetBroadcastMsgCallBack(STREAMORA_HANDLE hHandle, void* pUser, MediaMsgCallback pfnCallback) {
    return SetMsgCallback(hHandle, pUser, pfnCallback);
}
// Set it before starting the snapshot, or early messages may pass unseen.
int STREAMORA_SNSetSnapMsgCB(STREAMORA_HANDLE hHandle, void* pUser, MediaMsgCallback pfnCallback) {
    return SetMsgCallback(hHandle, pUser, pfnCallback);
}
int STREAMORA_PBSetPlayMsgCallBack(STREAMORA_HANDLE hHandle, void* pUser, MediaMsgCallback pfnCallback) {
    return SetMsgCallback(hHandle, pUser, pfnCallback);
}
