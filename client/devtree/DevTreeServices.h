#pragma once

// What the device tree reaches outside itself, as one installable table: the network client library's
// device-list, status and running-data calls, and whether a live preview cell shows a channel (the
// live-video module answers it; local recordings: services/LocalRecord.h). The library calls are the
// default; tests install their own. An empty function answers "none".

#include <functional>

#include "linkara/linkara.h"
#include "services/LocalRecord.h"

struct DevTreeServices {
    // Device-change push.
    int (*devDeviceChangeCB)(void* pUser, DeviceChangeCallback pfnCallback) = &LINKARA_DEVDeviceChangeCB;
    // Device-list download.
    int (*devOpenDevDownEx)(void** ppHandle) = &LINKARA_DEVOpenDevDownEx;
    int (*devSetCharEx)(void* hDown, int nFlag) = &LINKARA_DEVSetCharEx;
    int (*devRegDevDownCBEx)(void* hDown, void* pUser, DownCallback pfnCallback) = &LINKARA_DEVRegDevDownCBEx;
    int (*devStartDevDownEx)(void* hDown, int n1, int n2) = &LINKARA_DEVStartDevDownEx;
    int (*devStopDevDownEx)(void* hDown) = &LINKARA_DEVStopDevDownEx;
    int (*devCloseDevDownEx)(void* hDown) = &LINKARA_DEVCloseDevDownEx;
    // Vehicle-status channel.
    int (*vsOpenVehiStatus)(void** ppHandle) = &LINKARA_VSOpenVehiStatus;
    int (*vsSetStatusCB)(void* hSubs, void* pUser, VehiStatusCallback pfnCallback) = &LINKARA_VSSetStatusCB;
    int (*vsSetStatusDevice)(void* hSubs, const char (*pIds)[32], int nCount) = &LINKARA_VSSetStatusDevice;
    int (*vsStartVSChan)(void* hSubs) = &LINKARA_VSStartVSChan;
    int (*vsStopVSChan)(void* hSubs) = &LINKARA_VSStopVSChan;
    int (*vsCloseVehiStatus)(void* hSubs) = &LINKARA_VSCloseVehiStatus;
    // Running-data subscription.
    int (*vrOpenVehiRun)(void** ppHandle) = &LINKARA_VROpenVehiRun;
    int (*vrSetRunningCB)(void* hSubs, void* pUser, VehiRunCallback pfnCallback) = &LINKARA_VRSetRunningCB;
    int (*vrAddDevice)(void* hSubs, int nKey, const char* pszDevIdno) = &LINKARA_VRAddDevice;
    int (*vrDelDevice)(void* hSubs, int nKey) = &LINKARA_VRDelDevice;
    int (*vrStartVRChan)(void* hSubs) = &LINKARA_VRStartVRChan;
    int (*vrStopVRChan)(void* hSubs) = &LINKARA_VRStopVRChan;
    int (*vrCloseVehiRun)(void* hSubs) = &LINKARA_VRCloseVehiRun;

    // Whether a live preview cell shows the channel in that stream.
    std::function<bool(const LocalRecordKey&)> isPreviewShown;
};

void SetDevTreeServices(DevTreeServices services);
const DevTreeServices& GetDevTreeServices();
