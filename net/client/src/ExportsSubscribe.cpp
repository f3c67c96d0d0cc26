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

int StartChan(void* handle) {
    return handle == nullptr ? 1 : HandleAs<CISubsChannel>(handle)->StartWork();
}

int StopChan(void* handle) {
    return handle == nullptr ? 1 : HandleAs<CISubsChannel>(handle)->StopWork();
}

}  // namespace

int LINKARA_VAOpenVehiAlarm(void** ppHandle) {
    return Open<CIVAVehiAlarm>(ppHandle);
}

int LINKARA_VASetAlarmDevice(void* hSubs, const char (*pIds)[32], int nCount) {
    if (hSubs == nullptr) return 1;
    HandleAs<CIVAVehiAlarm>(hSubs)->SetAlarmDevice(pIds, nCount);
    return 0;
}

int LINKARA_VASetAlarmInfoCB(void* hSubs, void* pUser, AlarmInfoCallback pfnCallback) {
    if (hSubs == nullptr) return 1;
    HandleAs<CIVAVehiAlarm>(hSubs)->SetCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_VAStartVAChan(void* h) {
    return StartChan(h);
}
int LINKARA_VAStopVAChan(void* h) {
    return StopChan(h);
}
int LINKARA_VACloseVehiAlarm(void* h) {
    return CLinkaraHandle::Close(h);
}

int LINKARA_VROpenVehiRun(void** ppHandle) {
    return Open<CIVRVehiRun>(ppHandle);
}

int LINKARA_VRSetRunningCB(void* hSubs, void* pUser, VehiRunCallback pfnCallback) {
    if (hSubs == nullptr) return 1;
    HandleAs<CIVRVehiRun>(hSubs)->SetCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_VRAddDevice(void* hSubs, int nKey, const char* pszDevIdno) {
    if (hSubs == nullptr || pszDevIdno == nullptr) return 1;
    return HandleAs<CIVRVehiRun>(hSubs)->AddDevice(nKey, pszDevIdno);
}

int LINKARA_VRDelDevice(void* hSubs, int nKey) {
    if (hSubs == nullptr) return 1;
    return HandleAs<CIVRVehiRun>(hSubs)->DelDevice(nKey);
}

int LINKARA_VRStartVRChan(void* h) {
    return StartChan(h);
}
int LINKARA_VRStopVRChan(void* h) {
    return StopChan(h);
}
int LINKARA_VRCloseVehiRun(void* h) {
    return CLinkaraHandle::Close(h);
}

int LINKARA_VSOpenVehiStatus(void** ppHandle) {
    return Open<CIVSVehiStatus>(ppHandle);
}

int LINKARA_VSSetStatusCB(void* hSubs, void* pUser, VehiStatusCallback pfnCallback) {
    if (hSubs == nullptr) return 1;
    HandleAs<CIVSVehiStatus>(hSubs)->SetCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_VSSetStatusDevice(void* hSubs, const char (*pIds)[32], int nCount) {
    if (hSubs == nullptr) return 1;
    HandleAs<CIVSVehiStatus>(hSubs)->SetDevices(pIds, nCount);
    return 0;
}

int LINKARA_VSStartVSChan(void* hSubs) {
    return hSubs == nullptr ? 1 : HandleAs<CIVSVehiStatus>(hSubs)->Start();
}

int LINKARA_VSStopVSChan(void* hSubs) {
    return hSubs == nullptr ? 1 : HandleAs<CIVSVehiStatus>(hSubs)->Stop();
}

int LINKARA_VSCloseVehiStatus(void* h) {
    return CLinkaraHandle::Close(h);
}
