// Exports of the vehicle subscriptions.
#include <new>

#include "IVAVehiAlarm.h"
#include "IVRVehiRun.h"
#include "IVSVehiStatus.h"
#include "LinkaraHandle.h"
#include "linkara/linkara.h"

using namespace linkara;

namespace {

template <typename T>
int Open(void** out) {
    T* handle = new (std::nothrow) T();
    if (out != nullptr)
        *out = static_cast<CLinkaraHandle*>(handle);
    else
        delete handle;
    return 0;
}

// A null handle, or one of another kind, answers 1.
template <typename T>
int StartChan(void* h) {
    T* handle = HandleAs<T>(h);
    return handle == nullptr ? 1 : handle->StartWork();
}

template <typename T>
int StopChan(void* h) {
    T* handle = HandleAs<T>(h);
    return handle == nullptr ? 1 : handle->StopWork();
}

}  // namespace

int LINKARA_VAOpenVehiAlarm(void** ppHandle) {
    return Open<CIVAVehiAlarm>(ppHandle);
}

int LINKARA_VASetAlarmDevice(void* hSubs, const char (*pIds)[32], int nCount) {
    CIVAVehiAlarm* handle = HandleAs<CIVAVehiAlarm>(hSubs);
    if (handle == nullptr) return 1;
    handle->SetAlarmDevice(pIds, nCount);
    return 0;
}

int LINKARA_VASetAlarmInfoCB(void* hSubs, void* pUser, AlarmInfoCallback pfnCallback) {
    CIVAVehiAlarm* handle = HandleAs<CIVAVehiAlarm>(hSubs);
    if (handle == nullptr) return 1;
    handle->SetCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_VAStartVAChan(void* h) {
    return StartChan<CIVAVehiAlarm>(h);
}
int LINKARA_VAStopVAChan(void* h) {
    return StopChan<CIVAVehiAlarm>(h);
}
int LINKARA_VACloseVehiAlarm(void* h) {
    return CLinkaraHandle::Close(h);
}

int LINKARA_VROpenVehiRun(void** ppHandle) {
    return Open<CIVRVehiRun>(ppHandle);
}

int LINKARA_VRSetRunningCB(void* hSubs, void* pUser, VehiRunCallback pfnCallback) {
    CIVRVehiRun* handle = HandleAs<CIVRVehiRun>(hSubs);
    if (handle == nullptr) return 1;
    handle->SetCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_VRAddDevice(void* hSubs, int nKey, const char* pszDevIdno) {
    CIVRVehiRun* handle = HandleAs<CIVRVehiRun>(hSubs);
    if (handle == nullptr || pszDevIdno == nullptr) return 1;
    return handle->AddDevice(nKey, pszDevIdno);
}

int LINKARA_VRDelDevice(void* hSubs, int nKey) {
    CIVRVehiRun* handle = HandleAs<CIVRVehiRun>(hSubs);
    return handle == nullptr ? 1 : handle->DelDevice(nKey);
}

int LINKARA_VRStartVRChan(void* h) {
    return StartChan<CIVRVehiRun>(h);
}
int LINKARA_VRStopVRChan(void* h) {
    return StopChan<CIVRVehiRun>(h);
}
int LINKARA_VRCloseVehiRun(void* h) {
    return CLinkaraHandle::Close(h);
}

int LINKARA_VSOpenVehiStatus(void** ppHandle) {
    return Open<CIVSVehiStatus>(ppHandle);
}

int LINKARA_VSSetStatusCB(void* hSubs, void* pUser, VehiStatusCallback pfnCallback) {
    CIVSVehiStatus* handle = HandleAs<CIVSVehiStatus>(hSubs);
    if (handle == nullptr) return 1;
    handle->SetCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_VSSetStatusDevice(void* hSubs, const char (*pIds)[32], int nCount) {
    CIVSVehiStatus* handle = HandleAs<CIVSVehiStatus>(hSubs);
    if (handle == nullptr) return 1;
    handle->SetDevices(pIds, nCount);
    return 0;
}

int LINKARA_VSStartVSChan(void* hSubs) {
    CIVSVehiStatus* handle = HandleAs<CIVSVehiStatus>(hSubs);
    return handle == nullptr ? 1 : handle->Start();
}

int LINKARA_VSStopVSChan(void* hSubs) {
    CIVSVehiStatus* handle = HandleAs<CIVSVehiStatus>(hSubs);
    return handle == nullptr ? 1 : handle->Stop();
}

int LINKARA_VSCloseVehiStatus(void* h) {
    return CLinkaraHandle::Close(h);
}
