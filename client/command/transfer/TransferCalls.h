#pragma once

// The network client library's upload (UL) and device-transfer (DU) calls as one table, so tests can put a
// table of their own behind the transfer jobs and windows. Set it before the first transfer starts.

#include <cstddef>

#include "linkara/linkara.h"

// The size of the buffer that ulGetDestFileName fills with the server's name of an uploaded file.
constexpr size_t kServerFileNameBytes = 260;

struct TransferCalls {
    int (*getUpgradeFileInfo)(const char* pszPath, UpgradeFileInfo* pInfo) = &LINKARA_GetDevUpgradeFileInfo;
    // Uploads to the server.
    int (*ulOpenDevParamFile)(void** ppHandle, const char* pszPath) = &LINKARA_ULOpenDevParamFile;
    int (*ulOpenDevUpgradeFile)(void** ppHandle, const UpgradeFileInfo* pInfo,
                                const char* pszPath) = &LINKARA_ULOpenDevUpgradeFile;
    int (*ulOpenFile2SvrMD5)(void** ppHandle, const char* pszPath, int nValue) = &LINKARA_ULOpenFile2SvrMD5;
    int (*ulSetUploadMsgCB)(void* hHandle, void* pUser, TransMsgCallback pfn) = &LINKARA_ULSetUploadMsgCB;
    int (*ulStartUpload)(void* hHandle) = &LINKARA_ULStartUpload;
    int (*ulStopUpload)(void* hHandle) = &LINKARA_ULStopUpload;
    int (*ulCloseUpload)(void* hHandle) = &LINKARA_ULCloseUpload;
    int (*ulGetDestFileName)(void* hHandle, int* pServerNumber, char* pszName) = &LINKARA_ULGetDestFileName;
    // Firmware upgrade of one device from a stored file.
    int (*duOpenDevUpgrade)(void** ppHandle, const char* pszDevIdno, const UpgradeFileInfo* pInfo, int nServerNumber,
                            const char* pszFileName) = &LINKARA_DUOpenDevUpgrade;
    int (*duSetDevUpMsgCB)(void* hHandle, void* pUser, TransMsgCallback pfn) = &LINKARA_DUSetDevUpMsgCB;
    int (*duStartDevUpgrade)(void* hHandle) = &LINKARA_DUStartDevUpgrade;
    int (*duStopDevUpgrade)(void* hHandle) = &LINKARA_DUStopDevUgprade;
    int (*duCloseDevUpgrade)(void* hHandle) = &LINKARA_DUCloseDevUpgrade;
    // Delivery of a stored file to one device.
    int (*duOpenDevUploadFile)(void** ppHandle, const char* pszDevIdno, int nValue, const char* pszText,
                               int nServerNumber, const char* pszFileName) = &LINKARA_DUOpenDevUploadFile;
    int (*duSetDevUploadFileMsgCB)(void* hHandle, void* pUser, TransMsgCallback pfn) = &LINKARA_DUSetDevUploadFileMsgCB;
    int (*duStartDevUploadFile)(void* hHandle) = &LINKARA_DUStartDevUploadFile;
    int (*duStopDevUploadFile)(void* hHandle) = &LINKARA_DUStopDevUploadFile;
    int (*duCloseDevUploadFile)(void* hHandle) = &LINKARA_DUCloseDevUploadFile;
};
void SetTransferCalls(const TransferCalls& calls);

class CTransferNotifier;
// Hands an opened upload's notices to `notifier` and starts it. A start the library refuses (a file that cannot
// be opened) is posted as a failure, or whoever waits for the upload would wait for ever.
void StartOpenedUpload(void* hUpload, CTransferNotifier& notifier);
// Stops an upload to the server (the library joins its thread) and closes it.
void StopAndCloseUpload(void* hUpload);
const TransferCalls& GetTransferCalls();
