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
using linkara::HandleAs;

namespace {

// Handles cross the interface as pointers to their CLinkaraHandle base, the form the shared Close deletes.
template <typename T>
int Publish(void** out, T* handle) {
    if (out == nullptr) {
        delete handle;
        return 0;
    }
    *out = static_cast<CLinkaraHandle*>(handle);
    return 0;
}

int SendSetMsg(void* h, void* user, TransMsgCallback cb) {
    auto* handle = HandleAs<CIDataSend>(h);
    if (handle == nullptr) return 1;
    handle->SetMsgCallback(user, cb);
    return 0;
}

int SendStart(void* h) {
    auto* handle = HandleAs<CIDataSend>(h);
    return handle == nullptr ? 1 : handle->Start();
}

int SendStop(void* h) {
    auto* handle = HandleAs<CIDataSend>(h);
    return handle == nullptr ? 1 : handle->Stop();
}

CIDataSendFile* NewFileHandle(void** out) {
    if (out == nullptr) return nullptr;
    auto* handle = new (std::nothrow) CIDataSendFile();
    Publish(out, handle);
    return handle;
}

}  // namespace

int LINKARA_DLOpenGetDevCfg(void** ppHandle, const char* pszDevIdno) {
    return Publish(ppHandle, new (std::nothrow) CIDataRecvDevCfg(pszDevIdno));
}

int LINKARA_DLSetGetDCfgMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback) {
    auto* handle = HandleAs<CIDataRecv>(hHandle);
    if (handle == nullptr) return 1;
    handle->SetMsgCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_DLSetGetDCfgDataCB(void* hHandle, void* pUser, TransDataCallback pfnCallback) {
    auto* handle = HandleAs<CIDataRecv>(hHandle);
    if (handle == nullptr) return 1;
    handle->SetDataCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_DLStartGetDevCfg(void* hHandle) {
    auto* handle = HandleAs<CIDataRecv>(hHandle);
    return handle == nullptr ? 1 : handle->Start();
}

int LINKARA_DLStopGetDevCfg(void* hHandle) {
    auto* handle = HandleAs<CIDataRecv>(hHandle);
    return handle == nullptr ? 1 : handle->Stop();
}

int LINKARA_DLCloseGetDevCfg(void* hHandle) {
    return CLinkaraHandle::Close(hHandle);
}

int LINKARA_ULOpenSetDevCfg(void** ppHandle, const char* pszDevIdno, int nServerNumber, const char* pszFileName) {
    return Publish(ppHandle, CIDataSendDevice::NewDevCfg(pszDevIdno, nServerNumber, pszFileName));
}

int LINKARA_ULSetSetDCfgMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback) {
    return SendSetMsg(hHandle, pUser, pfnCallback);
}

int LINKARA_ULStartSetDevCfg(void* hHandle) {
    return SendStart(hHandle);
}

int LINKARA_ULStopSetDevCfg(void* hHandle) {
    return SendStop(hHandle);
}

int LINKARA_ULCloseSetDevCfg(void* hHandle) {
    return CLinkaraHandle::Close(hHandle);
}

int LINKARA_GetDevUpgradeFileInfo(const char* pszPath, UpgradeFileInfo* pInfo) {
    if (pInfo == nullptr) return 1;
    return linkara::RecogniseUpgradeFile(pszPath, pInfo) ? 0 : 1;
}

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

int LINKARA_ULOpenFile2SvrMD5Ex(void** ppHandle) {
    if (auto* handle = NewFileHandle(ppHandle)) handle->OpenFileMd5Ex();
    return 0;
}

int LINKARA_ULSetFileInfoMD5Ex(void* hHandle, const char* pszPath, const void* pInfo) {
    auto* handle = HandleAs<CIDataSendFile>(hHandle);
    if (handle == nullptr) return 1;
    handle->SetFileInfoMd5Ex(pszPath, pInfo);
    return 0;
}

int LINKARA_ULGetDestFileName(void* hHandle, int* pServerNumber, char* pszName) {
    auto* handle = HandleAs<CIDataSendFile>(hHandle);
    if (handle == nullptr) return 1;
    handle->GetDestFileName(pServerNumber, pszName);
    return 0;
}

int LINKARA_ULSetUploadMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback) {
    return SendSetMsg(hHandle, pUser, pfnCallback);
}

int LINKARA_ULStartUpload(void* hHandle) {
    auto* handle = HandleAs<CIDataSendFile>(hHandle);
    return handle == nullptr ? 1 : handle->StartUpload();
}

int LINKARA_ULStopUpload(void* hHandle) {
    auto* handle = HandleAs<CIDataSendFile>(hHandle);
    return handle == nullptr ? 1 : handle->StopUpload();
}

int LINKARA_ULCloseUpload(void* hHandle) {
    return CLinkaraHandle::Close(hHandle);
}

int LINKARA_DUOpenDevUpgrade(void** ppHandle, const char* pszDevIdno, const UpgradeFileInfo* pInfo, int nServerNumber,
                             const char* pszFileName) {
    return Publish(ppHandle, CIDataSendDevice::NewUpgrade(pszDevIdno, pInfo, nServerNumber, pszFileName));
}

int LINKARA_DUSetDevUpMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback) {
    return SendSetMsg(hHandle, pUser, pfnCallback);
}

int LINKARA_DUStartDevUpgrade(void* hHandle) {
    return SendStart(hHandle);
}

int LINKARA_DUStopDevUgprade(void* hHandle) {
    return SendStop(hHandle);
}

int LINKARA_DUCloseDevUpgrade(void* hHandle) {
    return CLinkaraHandle::Close(hHandle);
}

int LINKARA_DUOpenDevUploadFile(void** ppHandle, const char* pszDevIdno, int nValue, const char* pszText,
                                int nServerNumber, const char* pszFileName) {
    return Publish(ppHandle, CIDataSendDevice::NewUploadFile(pszDevIdno, nValue, pszText, nServerNumber, pszFileName));
}

int LINKARA_DUSetDevUploadFileMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback) {
    return SendSetMsg(hHandle, pUser, pfnCallback);
}

int LINKARA_DUStartDevUploadFile(void* hHandle) {
    return SendStart(hHandle);
}

int LINKARA_DUStopDevUploadFile(void* hHandle) {
    return SendStop(hHandle);
}

int LINKARA_DUCloseDevUploadFile(void* hHandle) {
    return CLinkaraHandle::Close(hHandle);
}
