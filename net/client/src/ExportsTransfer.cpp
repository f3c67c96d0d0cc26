// Exports of the data transfers: the device-configuration download and upload, the file uploads to a data
// server and the transfers of stored files to a device.

#include <new>

#include "IDataRecvDevCfg.h"
#include "IDataSendDevice.h"
#include "IDataSendFile.h"
#include "LinkaraHandle.h"
#include "UpgradeFile.h"
#include "linkara/linkara.h"

using linkara::CIDataRecv;
using linkara::CIDataRecvDevCfg;
using linkara::CIDataSend;
using linkara::CIDataSendDevice;
using linkara::CIDataSendFile;
using linkara::CLinkaraHandle;
using linkara::HandleRef;

namespace {

// Kinds: the configuration download (CIDataRecv), the device transfers (CIDataSendDevice) and the file uploads
// (CIDataSendFile); the message setter is shared by both sending kinds. An export given a null handle, one of
// another kind or a closed one answers 1.
int SendSetMsg(void* h, void* user, TransMsgCallback cb) {
    // CIDataSend is the common base, so a handle of either sending kind passes this test.
    // SetMsgCallback takes the lock that is held while a callback runs, so a call from another
    // thread waits for a running callback to return.
    HandleRef<CIDataSend> handle(h);
    if (!handle) return 1;
    handle->SetMsgCallback(user, cb);
    return 0;
}

// The configuration upload, the upgrade and the file transfer to a device all create a
// CIDataSendDevice, so the start exports of all three end here, as their stop and close exports
// end in the next two functions.
int DeviceStart(void* h) {
    HandleRef<CIDataSendDevice> handle(h);
    return handle ? handle->Start() : 1;
}

int DeviceStop(void* h) {
    HandleRef<CIDataSendDevice> handle(h);
    return handle ? handle->Stop() : 1;
}

int DeviceClose(void* h) {
    return CLinkaraHandle::Close<CIDataSendDevice>(h);
}

// The null check comes first, so no object is created when there is nowhere to put it. The object
// is published before the caller's open step has filled it, and a failed allocation comes back as
// null so that the caller skips that step.
CIDataSendFile* NewFileHandle(void** out) {
    if (out == nullptr) return nullptr;
    auto* handle = new (std::nothrow) CIDataSendFile();
    CLinkaraHandle::PublishTo(out, handle);
    return handle;
}

}  // namespace

// The constructor writes the request (kind 4 and the device id) at once but starts no thread; that
// waits for LINKARA_DLStartGetDevCfg. A null id becomes an empty one, and text beyond 31
// characters is cut.
int LINKARA_DLOpenGetDevCfg(void** ppHandle, const char* pszDevIdno) {
    return CLinkaraHandle::PublishTo(ppHandle, new (std::nothrow) CIDataRecvDevCfg(pszDevIdno));
}

int LINKARA_DLSetGetDCfgMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback) {
    HandleRef<CIDataRecv> handle(hHandle);
    if (!handle) return 1;
    handle->SetMsgCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_DLSetGetDCfgDataCB(void* hHandle, void* pUser, TransDataCallback pfnCallback) {
    HandleRef<CIDataRecv> handle(hHandle);
    if (!handle) return 1;
    handle->SetDataCallback(pUser, pfnCallback);
    return 0;
}

// Answers 1 when the worker was started and 0 while the handle still holds a thread, so a second
// download on one handle needs LINKARA_DLStopGetDevCfg first.
int LINKARA_DLStartGetDevCfg(void* hHandle) {
    HandleRef<CIDataRecv> handle(hHandle);
    return handle ? handle->Start() : 1;
}

int LINKARA_DLStopGetDevCfg(void* hHandle) {
    HandleRef<CIDataRecv> handle(hHandle);
    return handle ? handle->Stop() : 1;
}

// Closing names the base class although the object is a CIDataRecvDevCfg; that class's own
// destructor stops the worker before its OnData override goes away.
int LINKARA_DLCloseGetDevCfg(void* hHandle) {
    return CLinkaraHandle::Close<CIDataRecv>(hHandle);
}

int LINKARA_ULOpenSetDevCfg(void** ppHandle, const char* pszDevIdno, int nServerNumber, const char* pszFileName) {
    return CLinkaraHandle::PublishTo(ppHandle, CIDataSendDevice::NewDevCfg(pszDevIdno, nServerNumber, pszFileName));
}

int LINKARA_ULSetSetDCfgMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback) {
    return SendSetMsg(hHandle, pUser, pfnCallback);
}

int LINKARA_ULStartSetDevCfg(void* hHandle) {
    return DeviceStart(hHandle);
}

int LINKARA_ULStopSetDevCfg(void* hHandle) {
    return DeviceStop(hHandle);
}

int LINKARA_ULCloseSetDevCfg(void* hHandle) {
    return DeviceClose(hHandle);
}

int LINKARA_GetDevUpgradeFileInfo(const char* pszPath, UpgradeFileInfo* pInfo) {
    if (pInfo == nullptr) return 1;
    // RecogniseUpgradeFile answers true for success, while the exports use 0 for it, hence the
    // reversal.
    return linkara::RecogniseUpgradeFile(pszPath, pInfo) ? 0 : 1;
}

// Answers 0 whether or not a handle was made; OpenUpgradeFile runs only on a new one.
int LINKARA_ULOpenDevUpgradeFile(void** ppHandle, const UpgradeFileInfo* pInfo, const char* pszPath) {
    if (auto* handle = NewFileHandle(ppHandle)) handle->OpenUpgradeFile(pInfo, pszPath);
    return 0;
}

int LINKARA_ULOpenDevParamFile(void** ppHandle, const char* pszPath) {
    if (auto* handle = NewFileHandle(ppHandle)) handle->OpenParamFile(pszPath);
    return 0;
}

int LINKARA_ULOpenFile2SvrMD5(void** ppHandle, const char* pszPath, int nValue) {
    if (auto* handle = NewFileHandle(ppHandle)) handle->OpenFileMd5(pszPath, nValue);
    return 0;
}

// Takes no path: the path and the file information follow through LINKARA_ULSetFileInfoMD5Ex on
// the handle made here.
int LINKARA_ULOpenFile2SvrMD5Ex(void** ppHandle) {
    if (auto* handle = NewFileHandle(ppHandle)) handle->OpenFileMd5Ex();
    return 0;
}

int LINKARA_ULSetFileInfoMD5Ex(void* hHandle, const char* pszPath, const void* pInfo) {
    HandleRef<CIDataSendFile> handle(hHandle);
    if (!handle) return 1;
    handle->SetFileInfoMd5Ex(pszPath, pInfo);
    return 0;
}

int LINKARA_ULGetDestFileName(void* hHandle, int* pServerNumber, char* pszName) {
    HandleRef<CIDataSendFile> handle(hHandle);
    if (!handle) return 1;
    handle->GetDestFileName(pServerNumber, pszName);
    return 0;
}

int LINKARA_ULSetUploadMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback) {
    return SendSetMsg(hHandle, pUser, pfnCallback);
}

int LINKARA_ULStartUpload(void* hHandle) {
    HandleRef<CIDataSendFile> handle(hHandle);
    return handle ? handle->StartUpload() : 1;
}

int LINKARA_ULStopUpload(void* hHandle) {
    HandleRef<CIDataSendFile> handle(hHandle);
    return handle ? handle->StopUpload() : 1;
}

int LINKARA_ULCloseUpload(void* hHandle) {
    return CLinkaraHandle::Close<CIDataSendFile>(hHandle);
}

int LINKARA_DUOpenDevUpgrade(void** ppHandle, const char* pszDevIdno, const UpgradeFileInfo* pInfo, int nServerNumber,
                             const char* pszFileName) {
    return CLinkaraHandle::PublishTo(ppHandle,
                                     CIDataSendDevice::NewUpgrade(pszDevIdno, pInfo, nServerNumber, pszFileName));
}

int LINKARA_DUSetDevUpMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback) {
    return SendSetMsg(hHandle, pUser, pfnCallback);
}

int LINKARA_DUStartDevUpgrade(void* hHandle) {
    return DeviceStart(hHandle);
}

// Callers link against this exact spelling, so it has to stay as declared.
int LINKARA_DUStopDevUgprade(void* hHandle) {
    return DeviceStop(hHandle);
}

int LINKARA_DUCloseDevUpgrade(void* hHandle) {
    return DeviceClose(hHandle);
}

int LINKARA_DUOpenDevUploadFile(void** ppHandle, const char* pszDevIdno, int nValue, const char* pszText,
                                int nServerNumber, const char* pszFileName) {
    // The two integers share a type, and so do the device id, the text and the file name, so
    // exchanged arguments would still compile; the order must match NewUploadFile.
    return CLinkaraHandle::PublishTo(
        ppHandle, CIDataSendDevice::NewUploadFile(pszDevIdno, nValue, pszText, nServerNumber, pszFileName));
}

int LINKARA_DUSetDevUploadFileMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback) {
    return SendSetMsg(hHandle, pUser, pfnCallback);
}

int LINKARA_DUStartDevUploadFile(void* hHandle) {
    return DeviceStart(hHandle);
}

int LINKARA_DUStopDevUploadFile(void* hHandle) {
    return DeviceStop(hHandle);
}

int LINKARA_DUCloseDevUploadFile(void* hHandle) {
    return DeviceClose(hHandle);
}
