// Exports of the vehicle subscriptions.
#include <new>

#include "IVAVehiAlarm.h"
#include "IVRVehiRun.h"
#include "IVSVehiStatus.h"
#include "LinkaraHandle.h"
#include "linkara/linkara.h"

using namespace linkara;

namespace {

// The non-throwing new turns a failed allocation into a null pointer, which goes to PublishTo like
// a real object, so one result covers creating and publishing.
template <typename T>
int Open(void** out) {
    return CLinkaraHandle::PublishTo(out, new (std::nothrow) T());
}

// A null handle, one of another kind or a closed one answers 1.
template <typename T>
int StartChan(void* h) {
    HandleRef<T> handle(h);
    return handle ? handle->StartWork() : 1;
}

template <typename T>
int StopChan(void* h) {
    HandleRef<T> handle(h);
    return handle ? handle->StopWork() : 1;
}

}  // namespace

int LINKARA_VAOpenVehiAlarm(void** ppHandle) {
    return Open<CIVAVehiAlarm>(ppHandle);
}

// Each row of pIds takes 32 bytes, so the id at index 2 begins at byte 64. A 0 says that the
// handle was usable; whatever SetAlarmDevice made of the list is not reported.
int LINKARA_VASetAlarmDevice(void* hSubs, const char (*pIds)[32], int nCount) {
    HandleRef<CIVAVehiAlarm> handle(hSubs);
    if (!handle) return 1;
    handle->SetAlarmDevice(pIds, nCount);
    return 0;
}

int LINKARA_VASetAlarmInfoCB(void* hSubs, void* pUser, AlarmInfoCallback pfnCallback) {
    HandleRef<CIVAVehiAlarm> handle(hSubs);
    if (!handle) return 1;
    handle->SetCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_VAStartVAChan(void* h) {
    return StartChan<CIVAVehiAlarm>(h);
}
int LINKARA_VAStopVAChan(void* h) {
    return StopChan<CIVAVehiAlarm>(h);
}
// Close gets the raw handle and the class it must belong to; unlike the setters, this function
// holds no HandleRef of its own while the handle is closed.
int LINKARA_VACloseVehiAlarm(void* h) {
    return CLinkaraHandle::Close<CIVAVehiAlarm>(h);
}

int LINKARA_VROpenVehiRun(void** ppHandle) {
    return Open<CIVRVehiRun>(ppHandle);
}

int LINKARA_VRSetRunningCB(void* hSubs, void* pUser, VehiRunCallback pfnCallback) {
    HandleRef<CIVRVehiRun> handle(hSubs);
    if (!handle) return 1;
    handle->SetCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_VRAddDevice(void* hSubs, int nKey, const char* pszDevIdno) {
    HandleRef<CIVRVehiRun> handle(hSubs);
    // A null id is turned away here with the same 1 as an unusable handle, so AddDevice receives a
    // non-null pointer. Otherwise the caller sees AddDevice's own result.
    if (!handle || pszDevIdno == nullptr) return 1;
    return handle->AddDevice(nKey, pszDevIdno);
}

// Removal goes by nKey alone, so the caller has to keep the key it gave to LINKARA_VRAddDevice.
int LINKARA_VRDelDevice(void* hSubs, int nKey) {
    HandleRef<CIVRVehiRun> handle(hSubs);
    return handle ? handle->DelDevice(nKey) : 1;
}

int LINKARA_VRStartVRChan(void* h) {
    return StartChan<CIVRVehiRun>(h);
}
int LINKARA_VRStopVRChan(void* h) {
    return StopChan<CIVRVehiRun>(h);
}
int LINKARA_VRCloseVehiRun(void* h) {
    return CLinkaraHandle::Close<CIVRVehiRun>(h);
}

int LINKARA_VSOpenVehiStatus(void** ppHandle) {
    return Open<CIVSVehiStatus>(ppHandle);
}

int LINKARA_VSSetStatusCB(void* hSubs, void* pUser, VehiStatusCallback pfnCallback) {
    HandleRef<CIVSVehiStatus> handle(hSubs);
    if (!handle) return 1;
    handle->SetCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_VSSetStatusDevice(void* hSubs, const char (*pIds)[32], int nCount) {
    HandleRef<CIVSVehiStatus> handle(hSubs);
    if (!handle) return 1;
    handle->SetDevices(pIds, nCount);
    return 0;
}

// The status class offers Start and Stop instead of StartWork and StopWork, so StartChan and
// StopChan cannot serve it.
int LINKARA_VSStartVSChan(void* hSubs) {
    HandleRef<CIVSVehiStatus> handle(hSubs);
    return handle ? handle->Start() : 1;
}

int LINKARA_VSStopVSChan(void* hSubs) {
    HandleRef<CIVSVehiStatus> handle(hSubs);
    return handle ? handle->Stop() : 1;
}

int LINKARA_VSCloseVehiStatus(void* h) {
    return CLinkaraHandle::Close<CIVSVehiStatus>(h);
}
