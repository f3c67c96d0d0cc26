#pragma once

// The network client library's text, SMS, dispatch and port-data commands as one table, so tests can put a
// table of their own behind the senders and windows. Set it before the first command is sent.

#include "linkara/linkara.h"

struct MessagingCalls {
    int (*sendText)(const char* pszDevIdno, const char* pszText, void* pUser,
                    CmdResultCallback pfn) = &LINKARA_MCSendText;
    int (*sendTextEx)(const char* pszDevIdno, const char* pszText, void* pUser,
                      CmdResultCallback pfn) = &LINKARA_MCSendTextEx;
    int (*sendTextMoreEx)(const char* pszDevIdno, const char* pszText, void* pUser,
                          CmdResultCallback pfn) = &LINKARA_MCSendTextMoreEx;
    int (*sendSms)(const char* pszDevIdno, int nTag, const char* pszPhone, const char* pszText) = &LINKARA_MCSendSMS;
    int (*sendSmsEx)(const char* pszDevIdno, int nTag, const char* pszPhone,
                     const char* pszText) = &LINKARA_MCSendSMSEx;
    int (*transparentPortData)(const char* pszDevIdno, int nPort, const void* pData, int nLength, void* pUser,
                               CmdResultCallback pfn, void** ppHandle) = &LINKARA_MCTransparentPortData;
    int (*sendDispatch)(const char* pszDevIdno, const void* pRecord, void* pUser, CmdResultCallback pfn,
                        void** ppHandle) = &LINKARA_MCSendDispatchCommand;
    int (*releaseMsg)(CmdResultMsg* pMsg) = &LINKARA_MCReleaseMsg;
    int (*releaseHandle)(void* hCommand) = &LINKARA_MCReleaseHandle;
};
void SetMessagingCalls(const MessagingCalls& calls);
const MessagingCalls& GetMessagingCalls();
