#pragma once

/* The network client library: login to the platform's directory and user servers, keep-alive and session,
 * and (in later families) commands, queries, downloads, uploads and subscriptions.
 *
 * Every function returns 0 for success and 1 for failure or a null handle unless it says otherwise. A function
 * that takes a handle answers a handle of another kind than it takes, or one already closed (given back), as
 * it answers a null handle, and touches nothing; a Close waits for the calls that other threads are making on
 * the handle. Texts are 8-bit in the process's ANSI code page, NUL-terminated. Callbacks run on the library's
 * threads and take the user pointer as their last argument; after the call that stops their source returns,
 * none runs.
 * A Stop, Close or Release of a handle (or LINKARA_LogoutDirSvr, LINKARA_MCStopWork) may be called from inside
 * that handle's own callback: it returns at once, no further callback of the handle runs, and its thread ends
 * (and a closed handle is freed) when the callback has returned. */

#include <stdint.h>

#ifdef __cplusplus
#define LINKARA_API extern "C" __attribute__((visibility("default")))
#else
#define LINKARA_API __attribute__((visibility("default")))
#endif

/* Login progress (codes below, at LINKARA_LoginDirSvr). */
typedef void (*LoginMsgCallback)(int nCode, void* pUser);
/* The server's push that the device list changed (code 0). */
typedef void (*DeviceChangeCallback)(int nCode, void* pUser);

/* Login-message codes: what the login thread reports. The server's refusing login results and its pushes that
 * end the session each have a code of their own (the names follow what the program tells the operator). */
#define LINKARA_LOGIN_SUCCESS 0         /* accepted */
#define LINKARA_LOGIN_FAILED 1          /* no reply, a send failure, another refusal, or push 6 */
#define LINKARA_LOGIN_DISCONNECT 2      /* no datagram for 30 s; a new login follows */
#define LINKARA_LOGIN_NO_USER 3         /* refusal 1 */
#define LINKARA_LOGIN_BAD_PASSWORD 4    /* refusal 2 */
#define LINKARA_LOGIN_EXPIRED 5         /* not reported by this library; its callers know it */
#define LINKARA_LOGIN_ENDED 6           /* refusal 4: no further attempts */
#define LINKARA_LOGIN_ELSEWHERE 7       /* push 7 */
#define LINKARA_LOGIN_DISABLED 8        /* push 11 */
#define LINKARA_LOGIN_NOT_ALLOWED 9     /* refusal 6 */
#define LINKARA_LOGIN_RIGHTS_CHANGED 10 /* refusal 9 */
#define LINKARA_LOGIN_LICENCE 11        /* push 15: the server's licence expired */
#define LINKARA_LOGIN_MAINTENANCE 12    /* push 17 */

/**
 * Starts the media library (STREAMORA_Initialize(0)) and the subscription client (SUBCASTRA_Initialize(1)).
 * @return 0
 */
LINKARA_API int LINKARA_Initialize(int nValue);

/**
 * Stops the login (a logged-in session is logged out), frees the login and device-change singletons, and ends
 * the media library and the subscription client. LINKARA_Initialize may be called again afterwards.
 * @return the result of SUBCASTRA_UnInitialize (0)
 */
LINKARA_API int LINKARA_UnInitialize(void);

/**
 * Sets the library's retry count: n, or 1 when n is 0 or less, or 10 when n is 10 or more (default 2).
 * @return n unchanged
 */
LINKARA_API int LINKARA_SetRecntCount(int nCount);

/**
 * Registers the login-message callback and its user pointer (nulls unregister). Register before
 * LINKARA_LoginDirSvr or after LINKARA_LogoutDirSvr. The callback runs on the login thread with a code:
 * 0 accepted; 1 failed (no reply, send failure, other refusals) or the server's push 6; 2 link lost (no datagram
 * for 30 s; a new login follows); 3 and 4 refusals 1 and 2; 6 refusal 4 (no further attempts); 9 refusal 6;
 * 10 refusal 9; 7, 8, 11, 12 the server ended the session (pushes 7, 11, 15, 17; no further attempts).
 * @return 0
 */
LINKARA_API int LINKARA_RegLoginMsg(void* pUser, LoginMsgCallback pfnCallback);

/**
 * Hands the server to the media library, then starts the login thread: the password is hashed (MD5, never
 * stored or logged in clear), the login goes over UDP to pszAddr:nPort, follows the server's redirect and
 * keeps the login alive (heartbeat every 10 s; the link counts as lost after 30 s without an answer to them;
 * then login attempts start 10 s apart, the first at once, and one that waited 15 s for replies is followed at
 * once). A running login is stopped
 * first. A login type of 0 means 1. Progress arrives through the LINKARA_RegLoginMsg callback.
 * @return 0 started, 1 when no UDP socket could be made or when called from inside the login callback
 */
LINKARA_API int LINKARA_LoginDirSvr(const char* pszAddr, unsigned short nPort, const char* pszAccount,
                                    const char* pszUser, const char* pszPassword, int nLoginType);

/**
 * Stops the login thread, which logs out (two logout datagrams) when it is logged in; returns after the
 * thread has ended and no login callback runs any more (from inside the login callback: at once, and the
 * thread ends when the callback has returned).
 * @return 0
 */
LINKARA_API int LINKARA_LogoutDirSvr(void);

/**
 * Copies the user server's address (at most nAddrSize - 1 characters and a NUL), its port and the session
 * (at most nSessionSize - 1 characters and a NUL).
 * @return 0; 1 when a pointer is null, a size is 0 or less, or the login is not logged in
 */
LINKARA_API int LINKARA_GetDirSvr(char* pszAddr, int nAddrSize, unsigned short* pPort, char* pszSession,
                                  int nSessionSize);

/**
 * Sets the user server (79 characters at most) and marks the login as logged in, so that a running login
 * thread sends heartbeats to it without logging in.
 * @return 0; 1 for a null address
 */
LINKARA_API int LINKARA_SetUserSvrInfo(const char* pszAddr, unsigned short nPort);

/**
 * @return the server version learnt from the directory server's redirect (0 until then)
 */
LINKARA_API int LINKARA_GetSvrVersion(void);

/**
 * Copies the session text of the login into pszSession: at most nSize - 1 characters and a NUL.
 * @return 0; 1 for a null buffer or a size of 0 or less
 */
LINKARA_API int LINKARA_GetSession(char* pszSession, int nSize);

/**
 * Writes the MD5 digest of the text as 32 lower-case hexadecimal digits and a NUL (33 bytes).
 * @return 0; 1 (nothing written) when a pointer is null or nSize is below 33
 */
LINKARA_API int LINKARA_Md5Encrypt(const char* pszText, char* pszOut, int nSize);

/**
 * Registers the device-change callback (nulls unregister); it runs on the login thread, under the notifier's
 * lock, with code 0 when the server announces that the device list changed.
 * @return 0
 */
LINKARA_API int LINKARA_DEVDeviceChangeCB(void* pUser, DeviceChangeCallback pfnCallback);

/**
 * Starts the command manager: its UDP socket and its worker thread. Call once after LINKARA_Initialize.
 * @return 0 started; 1 when it already runs or its thread cannot be started
 */
LINKARA_API int LINKARA_MCStartWork(void);

/**
 * Stops the command manager's thread (returns after it has ended) and closes its socket; it can be started
 * again. Call before LINKARA_UnInitialize. Called from inside a result callback, it returns at once and the
 * thread ends, and the socket closes, when the callback has returned; no further result is delivered.
 * @return 0
 */
LINKARA_API int LINKARA_MCStopWork(void);

/**
 * Checks a user and password at the server over TCP (a one-shot request: 10 s to connect, 30 s per send and
 * read); the password travels as its MD5 digest.
 * @return the server's result byte (0 accepted), or 1 when the request failed
 */
LINKARA_API int LINKARA_CheckLogin(const char* pszUser, const char* pszPassword, const char* pszAddr,
                                   unsigned short nPort);

/**
 * Asks the server over TCP whether the text (39 characters at most) is on line.
 * @return the server's result byte, or 1 when the request failed
 */
LINKARA_API int LINKARA_CheckOnline(const char* pszText, const char* pszAddr, unsigned short nPort);

/**
 * Asks the server over UDP for a free preset of the device (id 31 characters at most) with the value given;
 * on result 0 stores the reply's value in *pOut, otherwise leaves it untouched.
 * @return the server's result byte; 1 when the request failed or an accepting reply carries no value
 */
LINKARA_API int LINKARA_FreePresetGet(const char* pszDevIdno, int nValue, const char* pszAddr, unsigned short nPort,
                                      int* pOut);

/* ---- One-shot downloads and requests, queries, vehicle track queries and vehicle subscriptions ---- */

/* Begin and end times of queries: a SYSTEMTIME (16-bit year, month, day of week, day, hour, minute, second,
 * milliseconds), copied into requests unchanged. */
typedef struct time16 {
    unsigned short wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
} time16;

/* One-shot request handles: each asks the user server of the login one question over TCP, hands every record
 * of the reply to its callback on the handle's thread, then reports the end. Records live in the reply and are
 * valid only during the call. Kinds: 0, 1, 4, 5 records (per request); 3 finished (pRecord null); 2 failed
 * (pRecord carries the error code as an integer: 1 no connection or no valid reply, else the server's result
 * byte). Records and reports go only to a callback whose user pointer is set too, unless a request says
 * otherwise. Only records that lie wholly inside the reply are delivered. */
typedef void (*DownCallback)(int nKind, const void* pRecord, void* pUser);
/* User information: (1, part 0..5, the part's bytes); at the end (3 or 2, -1, error code as pointer). */
typedef void (*UserInfoCallback)(int nKind, int nPart, const void* pData, void* pUser);
/* User transparent data: (3, reply body, its length) on success, (2, NULL, 0) on failure. */
typedef void (*UserTransCallback)(int nKind, const void* pData, int nLength, void* pUser);

/** Opens a handle (*ppHandle; null when it cannot be made). All Open exports of this family: @return 0 */
LINKARA_API int LINKARA_DOWNOpenAppInfo(void** ppHandle);      /* 6/17 "orvane": kind 1, the 328-byte record */
LINKARA_API int LINKARA_DEVOpenDevDownEx(void** ppHandle);     /* device list: 2/76 (version 2), 2/32 or 2/60 */
LINKARA_API int LINKARA_DEVOpenDevStatusDown(void** ppHandle); /* 2/13: kind 1 per 104-byte status record */
LINKARA_API int LINKARA_DEVOpenArmShieldDown(void** ppHandle); /* 6/3: kind 1 per 32-bit value (its address) */
LINKARA_API int LINKARA_DEVOpenMapTabDown(void** ppHandle);    /* 6/21: objects kind 4 (672), lines kind 5 */
LINKARA_API int LINKARA_DEVOpenUserInfoDown(void** ppHandle);  /* 6/49: parts to the UserInfoCallback */
/** User list (6/52): the int read through pValue when the request is sent (pValue must outlive the handle). */
LINKARA_API int LINKARA_USROpenDownUsrList(void** ppHandle, const int* pValue, int nIgnored);
LINKARA_API int LINKARA_USROpenDevOliResistance(void** ppHandle); /* 6/56: kind 1 per 1064-byte record */
LINKARA_API int LINKARA_USROpenDevSnapshotPlan(void** ppHandle);  /* 6/60: kind 1 per 156-byte record */
LINKARA_API int LINKARA_USROpenDevFence(void** ppHandle);         /* 6/64: kind 1 per 604-byte record */
LINKARA_API int LINKARA_OpenUserTransparent(void** ppHandle);     /* 6/68: the reply to the UserTransCallback */
LINKARA_API int LINKARA_DEVOpenGetDevIP(void** ppHandle);         /* 2/58: kind 1 per 68-byte record */
LINKARA_API int LINKARA_OFLOpenGetFileInfo(void** ppHandle);      /* 6/72: kind 1 per 256-byte record (null user ok) */
LINKARA_API int LINKARA_OFLOpenGetDevOflTask(void** ppHandle);    /* 6/74: kind 1 with the whole reply */

/** Sets the down callback (before Start). All setters of this family, each taking only the handles of its own
 * Open (the down-callback setters any handle of this family): @return 0; 1 for a null handle, one of another
 * kind or a closed one */
LINKARA_API int LINKARA_DEVRegArmShieldDownCB(void* hDown, void* pUser, DownCallback pfnCallback);
LINKARA_API int LINKARA_DEVRegDevDownCBEx(void* hDown, void* pUser, DownCallback pfnCallback);
LINKARA_API int LINKARA_DEVRegDevStatusCB(void* hDown, void* pUser, DownCallback pfnCallback);
LINKARA_API int LINKARA_DEVRegMapTabDownCB(void* hDown, void* pUser, DownCallback pfnCallback);
LINKARA_API int LINKARA_DEVSetGetDevIPCB(void* hDown, void* pUser, DownCallback pfnCallback);
LINKARA_API int LINKARA_DOWNRegAppInfoCB(void* hDown, void* pUser, DownCallback pfnCallback);
LINKARA_API int LINKARA_OFLSetGetDevTaskCB(void* hDown, void* pUser, DownCallback pfnCallback);
LINKARA_API int LINKARA_OFLSetGetFileInfoCB(void* hDown, void* pUser, DownCallback pfnCallback);
LINKARA_API int LINKARA_USRSetDevFence(void* hDown, void* pUser, DownCallback pfnCallback);
LINKARA_API int LINKARA_USRSetDevOliResistanceCB(void* hDown, void* pUser, DownCallback pfnCallback);
LINKARA_API int LINKARA_USRSetDevSnapshotPlanCB(void* hDown, void* pUser, DownCallback pfnCallback);
LINKARA_API int LINKARA_USRSetDownUsrListCB(void* hDown, void* pUser, DownCallback pfnCallback);
LINKARA_API int LINKARA_DEVRegUserInfoDownCB(void* hDown, void* pUser, UserInfoCallback pfnCallback);
LINKARA_API int LINKARA_RegUserTransparentCB(void* hDown, void* pUser, UserTransCallback pfnCallback);
/** Device list of older servers: a non-zero flag asks 2/60 instead of 2/32 (ignored with server version 2). */
LINKARA_API int LINKARA_DEVSetCharEx(void* hDown, int nFlag);
/** The devices whose status is asked (32-byte ids, copied; a count of 0 or less asks none). */
LINKARA_API int LINKARA_DEVSetStatusDevice(void* hDown, const char (*pIds)[32], int nCount);
/** The 32-bit flag sent with the user-information request. */
LINKARA_API int LINKARA_DEVSetUserInfoConfigDown(void* hDown, int nFlag);
/** The data sent by the user-transparent request (copied; none when nLength <= 0). */
LINKARA_API int LINKARA_SetUserTransData(void* hDown, const void* pData, int nLength);
/** Offline file information: five 32-bit values of the request. */
LINKARA_API int LINKARA_OFLSetGetFileInfo(void* hDown, int nA, int nB, int nC, int nD, int nE);
/** Offline file information: the text (64 characters at most) and the two times. */
LINKARA_API int LINKARA_OFLSetQueryInfo(void* hDown, const char* pszText, const time16* pBegin, const time16* pEnd);
/** Offline task list: the device id (39 characters at most) and a value. */
LINKARA_API int LINKARA_OFLSetGetDevTaskInfo(void* hDown, const char* pszDevIdno, int nValue);

/** Starts the handle's thread (it connects, asks, retries up to the library's retry count, delivers, reports).
 * All Start exports of this family (any handle of it): @return 0 started; 1 for a null handle, one of another
 * kind or a closed one, or while the handle holds a thread (also a finished one: Stop first) */
LINKARA_API int LINKARA_DEVStartDevDownEx(void* hDown, int nIgnored1, int nIgnored2);
/** Device addresses (2/58): stores the ids (32 bytes each), then starts. */
LINKARA_API int LINKARA_DEVStartGetDevIP(void* hDown, const char (*pIds)[32], int nCount);
LINKARA_API int LINKARA_DEVStartArmShieldDown(void* hDown);
LINKARA_API int LINKARA_DEVStartDevStatusDown(void* hDown);
LINKARA_API int LINKARA_DEVStartMapTabDown(void* hDown);
LINKARA_API int LINKARA_DEVStartUserInfoDown(void* hDown);
LINKARA_API int LINKARA_DOWNStartAppInfo(void* hDown);
LINKARA_API int LINKARA_OFLStartGetDevTask(void* hDown);
LINKARA_API int LINKARA_OFLStartGetOflFileInfo(void* hDown);
LINKARA_API int LINKARA_StartUserTransparent(void* hDown);
LINKARA_API int LINKARA_USRStartDevFence(void* hDown);
LINKARA_API int LINKARA_USRStartDevOliResistance(void* hDown);
LINKARA_API int LINKARA_USRStartDevSnapshotPlan(void* hDown);
LINKARA_API int LINKARA_USRStartDownUsrList(void* hDown);

/** Stops the handle's thread; returns after it has ended, and no callback follows. All Stop exports of this
 * family: @return 0 stopped; 1 for a null handle, one of another kind or a closed one, or when the handle held
 * no thread */
LINKARA_API int LINKARA_DEVStopArmShieldDown(void* hDown);
LINKARA_API int LINKARA_DEVStopDevDownEx(void* hDown);
LINKARA_API int LINKARA_DEVStopDevStatusDown(void* hDown);
LINKARA_API int LINKARA_DEVStopGetDevIPt(void* hDown);
LINKARA_API int LINKARA_DEVStopMapTabDown(void* hDown);
LINKARA_API int LINKARA_DEVStopUserInfoDown(void* hDown);
LINKARA_API int LINKARA_DOWNStopAppInfo(void* hDown);
LINKARA_API int LINKARA_OFLStopGetDevTask(void* hDown);
LINKARA_API int LINKARA_OFLStopGetFileInfo(void* hDown);
LINKARA_API int LINKARA_StopUserTransparent(void* hDown);
LINKARA_API int LINKARA_USRStopDevFence(void* hDown);
LINKARA_API int LINKARA_USRStopDevOliResistance(void* hDown);
LINKARA_API int LINKARA_USRStopDevSnapshotPlan(void* hDown);
LINKARA_API int LINKARA_USRStopDownUsrList(void* hDown);

/** Stops a running handle and frees it; the handle is invalid afterwards. All Close exports of the download,
 * query, track and subscription families, each taking the handles of its own family (here: any handle of this
 * family): @return 0; 1 (nothing closed) for a null handle, one of another family or a closed one */
LINKARA_API int LINKARA_DEVCloseArmShieldDown(void* hDown);
LINKARA_API int LINKARA_DEVCloseDevDownEx(void* hDown);
LINKARA_API int LINKARA_DEVCloseDevStatusDown(void* hDown);
LINKARA_API int LINKARA_DEVCloseGetDevIP(void* hDown);
LINKARA_API int LINKARA_DEVCloseMapTabDown(void* hDown);
LINKARA_API int LINKARA_DEVCloseUserInfoDown(void* hDown);
LINKARA_API int LINKARA_DOWNCloseAppInfo(void* hDown);
LINKARA_API int LINKARA_OFLCloseGetDevTask(void* hDown);
LINKARA_API int LINKARA_OFLCloseGetFileInfo(void* hDown);
LINKARA_API int LINKARA_CloseUserTransparent(void* hDown);
LINKARA_API int LINKARA_USRCloseDevFence(void* hDown);
LINKARA_API int LINKARA_USRCloseDevOliResistance(void* hDown);
LINKARA_API int LINKARA_USRCloseDevSnapshotPlan(void* hDown);
LINKARA_API int LINKARA_USRCloseDownUsrList(void* hDown);

/* Requests made and started in one call: the data is copied, (pfnCallback, pUser) stored, the thread started
 * and the handle written to *ppHandle; give it back with LINKARA_CMDReleaseHandle. Each reports kind 1 on
 * success (with the reply's first 32-bit value as pRecord for the map line; null for the set and delete-fence
 * requests; the whole reply for the offline and download tasks), then kind 3, or kind 2. @return 0; 1 for a
 * null ppHandle or a data pointer that is null while a count asks for data */
LINKARA_API int LINKARA_CMDAddMapLine(const void* pLine, void* pUser, DownCallback pfnCallback, void** ppHandle);
LINKARA_API int LINKARA_MCSetDevOliResistance(const void* pRecords, int nCount, void* pUser, DownCallback pfnCallback,
                                              void** ppHandle);
LINKARA_API int LINKARA_MCSetDevSnapshotPlan(const void* pRecords, int nCount, void* pUser, DownCallback pfnCallback,
                                             void** ppHandle);
LINKARA_API int LINKARA_MCSetDevFence(const void* pFence, const char (*pDevices)[32], int nCount, void* pUser,
                                      DownCallback pfnCallback, void** ppHandle);
LINKARA_API int LINKARA_MCDelDevFence(const int* pIds, int nCount, void* pUser, DownCallback pfnCallback,
                                      void** ppHandle);
LINKARA_API int LINKARA_MCSetDevOflTask(const void* pTask, void* pUser, DownCallback pfnCallback, void** ppHandle);
LINKARA_API int LINKARA_MCCopyDevOflTask(const char (*pIds)[32], int nValue, int nCount, const char* pszText,
                                         void* pUser, DownCallback pfnCallback, void** ppHandle);
LINKARA_API int LINKARA_MCDelDevOflTask(const char (*pIds)[32], int nCount, void* pUser, DownCallback pfnCallback,
                                        void** ppHandle);
LINKARA_API int LINKARA_MCAddDevDloadTask(const void* pTasks, int nCount, void* pUser, DownCallback pfnCallback,
                                          void** ppHandle);
LINKARA_API int LINKARA_MCDelDevDloadTask(const int* pIds, int nCount, void* pUser, DownCallback pfnCallback,
                                          void** ppHandle);
/** Stops and frees a handle of the calls above (or any other of this family). @return 0; 1 (nothing freed) for a
 * null handle, one of another family or a closed one */
LINKARA_API int LINKARA_CMDReleaseHandle(void* hDown);

/* Query handles: each opens a TCP connection to the user server, sends one request and receives the records
 * as data frames on the handle's thread until the end frame. Message callback: (1, 101) no connection or no
 * reply header after two tries, (1, result byte) refused, (1, 110) connection lost or 60 s silent, (3, 0) all
 * records delivered. Data and count callbacks must be set before Start; records are valid only during the
 * call. The count is passed as a value or as the address of a 32-bit count, as each query says. */
typedef void (*QueryMsgCallback)(int nMsg, int nParam, void* pUser);
typedef void (*QueryDataCallback)(const void* pRecord, void* pUser);
/* Custom-query rows: the record and the frame's length field (16 head bytes before the record). */
typedef void (*QueryCustomDataCallback)(const void* pRecord, int nFrameLength, void* pUser);
typedef void (*QueryCountCallback)(intptr_t nCount, void* pUser);

LINKARA_API int LINKARA_OpenAlarmQuery(void** ppHandle, int nOption1, int nOption2); /* 4/3; count by address */
LINKARA_API int LINKARA_OpenUsrLogQuery(void** ppHandle);                            /* 4/14; count by address */
LINKARA_API int LINKARA_OpenUsrLogQueryEx(void** ppHandle, int nOption1, int nOption2);
LINKARA_API int LINKARA_OpenQueryCustom(void** ppHandle);                                 /* 4/20; count by value */
LINKARA_API int LINKARA_OpenDloadTaskQuery(void** ppHandle, int nOption1, int nOption2);  /* 4/26; by value */
LINKARA_API int LINKARA_TPOpenTransPortData(void** ppHandle, int nOption1, int nOption2); /* 4/11; by address */

/** Message, data and count setters of the query and track handles (the query setters take any of the five
 * query handles, the track setters their own track handles). @return 0; 1 for a null handle, one of another kind
 * or a closed one */
LINKARA_API int LINKARA_SetAlarmQueryMsgCB(void* hQuery, void* pUser, QueryMsgCallback pfnCallback);
LINKARA_API int LINKARA_SetCustomMsgCB(void* hQuery, void* pUser, QueryMsgCallback pfnCallback);
LINKARA_API int LINKARA_SetDloadTaskQueryMsgCB(void* hQuery, void* pUser, QueryMsgCallback pfnCallback);
LINKARA_API int LINKARA_SetUsrLogMsgCB(void* hQuery, void* pUser, QueryMsgCallback pfnCallback);
LINKARA_API int LINKARA_TPSetTransPortMsgCB(void* hQuery, void* pUser, QueryMsgCallback pfnCallback);
LINKARA_API int LINKARA_VTSetVTrackMsgCB(void* hQuery, void* pUser, QueryMsgCallback pfnCallback);
LINKARA_API int LINKARA_VTSetVTrackInFenceMsgCB(void* hQuery, void* pUser, QueryMsgCallback pfnCallback);
LINKARA_API int LINKARA_SetAlarmQueryDataCB(void* hQuery, void* pUser, QueryDataCallback pfnCallback);
LINKARA_API int LINKARA_SetCustomDataCB(void* hQuery, void* pUser, QueryCustomDataCallback pfnCallback);
LINKARA_API int LINKARA_SetDloadTaskQueryDataCB(void* hQuery, void* pUser, QueryDataCallback pfnCallback);
LINKARA_API int LINKARA_SetUsrLogDataCB(void* hQuery, void* pUser, QueryDataCallback pfnCallback);
LINKARA_API int LINKARA_TPSetTransPortDataCB(void* hQuery, void* pUser, QueryDataCallback pfnCallback);
LINKARA_API int LINKARA_VTSetVTrackDataCB(void* hQuery, void* pUser, QueryDataCallback pfnCallback);
LINKARA_API int LINKARA_VTSetVTrackInFenceDataCB(void* hQuery, void* pUser, QueryDataCallback pfnCallback);
LINKARA_API int LINKARA_SetAlarmQueryCountCB(void* hQuery, void* pUser, QueryCountCallback pfnCallback);
LINKARA_API int LINKARA_SetCustomCountCB(void* hQuery, void* pUser, QueryCountCallback pfnCallback);
LINKARA_API int LINKARA_SetDloadTaskQueryCountCB(void* hQuery, void* pUser, QueryCountCallback pfnCallback);
LINKARA_API int LINKARA_SetUsrLogCountCB(void* hQuery, void* pUser, QueryCountCallback pfnCallback);
LINKARA_API int LINKARA_TPSetTransPortDataCountCB(void* hQuery, void* pUser, QueryCountCallback pfnCallback);
LINKARA_API int LINKARA_VTSetVTrackCountCB(void* hQuery, void* pUser, QueryCountCallback pfnCallback);

/** Query starts: copy the values (ids cut to 31 characters, texts to their fields) and start the thread.
 * @return 0 started; 1 for a null handle, one of another kind or a closed one, or while the handle holds a thread
 * (Stop first) */
LINKARA_API int LINKARA_StartAlarmQuery(void* hQuery, const char (*pIds)[32], int nCount, const int* pTypes, int nTypes,
                                        const time16* pBegin, const time16* pEnd);
LINKARA_API int LINKARA_StartUsrLogQuery(void* hQuery, const int* pIds, int nCount, const time16* pBegin,
                                         const time16* pEnd);
/** Also 1 (nothing sent) for a null text or one of 1024 characters or more. */
LINKARA_API int LINKARA_StartCustomQuery(void* hQuery, const int* pIds, int nCount, int nQueryType, const char* pszText,
                                         const char* pszCode);
LINKARA_API int LINKARA_StartDloadTaskQuery(void* hQuery, const char (*pIds)[32], int nCount, int nFilter,
                                            const char* pszText, const time16* pBegin, const time16* pEnd);
LINKARA_API int LINKARA_TPStartTransPort(void* hQuery, const char (*pIds)[32], int nCount, int nValue,
                                         const time16* pBegin, const time16* pEnd);
/** Stops a query; returns after its thread has ended. @return 0 stopped; 1 for a null handle, one of another
 * kind or a closed one, or no thread */
LINKARA_API int LINKARA_StopAlarmQuery(void* hQuery);
LINKARA_API int LINKARA_StopCustomQuery(void* hQuery);
LINKARA_API int LINKARA_StopDloadTaskQuery(void* hQuery);
LINKARA_API int LINKARA_TPStopTransPort(void* hQuery);
/** Stops a query; returns after its thread has ended. @return 1 stopped, or a null handle, one of another kind or
 * a closed one; 0 when no thread */
LINKARA_API int LINKARA_StopUsrLogQuery(void* hQuery);
LINKARA_API int LINKARA_VTStopVehiTrack(void* hQuery);
LINKARA_API int LINKARA_VTStopVehiTrackInFence(void* hQuery);
/** Closes any of the five query handles (see the Close exports above). */
LINKARA_API int LINKARA_CloseAlarmQuery(void* hQuery);
LINKARA_API int LINKARA_CloseUsrLogQuery(void* hQuery);
LINKARA_API int LINKARA_CloseCustomQuery(void* hQuery);
LINKARA_API int LINKARA_CloseDloadTaskQuery(void* hQuery);
LINKARA_API int LINKARA_TPCloseTransPort(void* hQuery);

/* Vehicle track (4/1, or 4/22 with server version 2): count frame (kind 19, count by address) then points
 * (kind 6). Track in fence (4/18, or 4/24 with server version 2): every data frame is a point. */
LINKARA_API int LINKARA_VTOpenVehiTrack(void** ppHandle);
/** @return 0 started; 1 for a null handle, one of another kind or a closed one, a null id or while the handle
 * holds a thread */
LINKARA_API int LINKARA_VTStartVehiTrack(void* hQuery, const char* pszDevIdno, const time16* pBegin, const time16* pEnd,
                                         int nOption1, int nOption2, int nOption3);
LINKARA_API int LINKARA_VTCloseVehiTrack(void* hQuery);
LINKARA_API int LINKARA_VTOpenVehiTrackInFence(void** ppHandle);
/** @return 0 started; 1 for a null handle, one of another kind or a closed one, a count of 0 or less, a null id
 * list, or while it holds a thread */
LINKARA_API int LINKARA_VTStartVehiTrackInFence(void* hQuery, const int* pIds, int nCount, const time16* pBegin,
                                                const time16* pEnd, int nValue1, int nValue2, const char* pszText1,
                                                const char* pszText2, int nUnused);
LINKARA_API int LINKARA_VTCloseVehiTrackInFence(void* hQuery);

/* Vehicle subscriptions. Alarm records (748 bytes at least; 1420 for type 131, 1180 for type 132; shorter ones
 * are dropped) and running records (40 bytes at least, handed over as 104 bytes at least: a shorter one is
 * zero-padded to a whole status record) arrive on the subscription client's thread; the status
 * callback on the channel's own thread with count 104-byte records and count on-line bytes. A handle of
 * another kind (also another subscription's), or a closed one, counts as a null handle (1). */
typedef void (*AlarmInfoCallback)(const void* pRecord, int nLength, void* pUser);
typedef void (*VehiRunCallback)(const void* pRecord, void* pUser);
typedef void (*VehiStatusCallback)(const void* pRecords, const unsigned char* pOnline, int nCount, void* pUser);

/** Opens an alarm subscription at the login's user server. @return 0 (*ppHandle null when it cannot be made) */
LINKARA_API int LINKARA_VAOpenVehiAlarm(void** ppHandle);
/** Subscribes the devices (32-byte ids) and the platform's events; a count of 0 or less unsubscribes all.
 * @return 0; 1 for a null handle, one of another kind or a closed one */
LINKARA_API int LINKARA_VASetAlarmDevice(void* hSubs, const char (*pIds)[32], int nCount);
LINKARA_API int LINKARA_VASetAlarmInfoCB(void* hSubs, void* pUser, AlarmInfoCallback pfnCallback);
/** Starts or stops the delivery of a subscription. @return the subscription client's result; 1 for a null
 * handle, one of another kind or a closed one */
LINKARA_API int LINKARA_VAStartVAChan(void* hSubs);
LINKARA_API int LINKARA_VAStopVAChan(void* hSubs);
LINKARA_API int LINKARA_VACloseVehiAlarm(void* hSubs);
/** Opens a running-data subscription. @return 0 */
LINKARA_API int LINKARA_VROpenVehiRun(void** ppHandle);
LINKARA_API int LINKARA_VRSetRunningCB(void* hSubs, void* pUser, VehiRunCallback pfnCallback);
/** Adds a device under a key and resubscribes (ids sent in ascending key order). @return 0; 1 when the key
 * is present, the id is null or the handle is null, of another kind or closed */
LINKARA_API int LINKARA_VRAddDevice(void* hSubs, int nKey, const char* pszDevIdno);
/** Removes a key and resubscribes. @return 0; 1 when the key is absent or the handle is null, of another kind or
 * closed */
LINKARA_API int LINKARA_VRDelDevice(void* hSubs, int nKey);
LINKARA_API int LINKARA_VRStartVRChan(void* hSubs);
LINKARA_API int LINKARA_VRStopVRChan(void* hSubs);
LINKARA_API int LINKARA_VRCloseVehiRun(void* hSubs);
/** Opens a vehicle-status channel (polls 2/13 every 5 minutes once started). @return 0 */
LINKARA_API int LINKARA_VSOpenVehiStatus(void** ppHandle);
LINKARA_API int LINKARA_VSSetStatusCB(void* hSubs, void* pUser, VehiStatusCallback pfnCallback);
/** Replaces the polled devices with a copy (also while running); the channel's thread logs each of them once it
 * runs, so a fleet's list does not hold the caller. @return 0; 1 for a null handle, one of another kind or a closed
 * one */
LINKARA_API int LINKARA_VSSetStatusDevice(void* hSubs, const char (*pIds)[32], int nCount);
/** @return 0 started; 1 for a null handle, one of another kind or a closed one, or while running */
LINKARA_API int LINKARA_VSStartVSChan(void* hSubs);
/** @return 0 stopped (after the thread ended); 1 for a null handle, one of another kind or a closed one, or when
 * nothing ran */
LINKARA_API int LINKARA_VSStopVSChan(void* hSubs);
LINKARA_API int LINKARA_VSCloseVehiStatus(void* hSubs);
/* ---- end of downloads, queries, track queries and subscriptions ---- */

/* ---- Command manager, commands and HTTP commands ---- */

/* The result of one command, made anew for every delivery. The words are pointer-sized: some hold a value,
 * others point into the command (its device id, its copy of the request, the block in which it kept the
 * answer); those pointers stay valid until the message is given to LINKARA_MCReleaseMsg. pCommand is the
 * command itself (the handle a caller may hold). */
typedef struct CmdResultMsg {
    int nKind;         /* the command's kind (1 SMS, 2 text, 3 PTZ, 4 control, 5 device status, ...) */
    int nResult;       /* 0 success; else the answer's result byte (22: the device did not answer the server);
                          101: no answer after all tries */
    intptr_t nWord[6]; /* result words 0 to 5 of the command's kind */
    void* pCommand;
} CmdResultMsg;

/* A command's result, on the command manager's thread. The receiver passes pMsg to LINKARA_MCReleaseMsg once
 * it has finished with it (on any thread, also inside the callback). */
typedef void (*CmdResultCallback)(CmdResultMsg* pMsg, void* pUser);

/* The outcome of an HTTP command, on the handle's thread: 0 answer with status 200, 1 answer with another
 * status (pszContent: the answer's content, "" when it has none, valid only during the call), 6 no HTTP
 * answer, 101 no connection or the request could not be sent, 110 connection lost or silent (pszContent
 * null for 6, 101 and 110). */
typedef void (*HttpCmdCallback)(int nMsg, const char* pszContent, void* pUser);

/* The configuration plug-ins' parameter block: a length and 1024 bytes of parameter text (1028 bytes). */
typedef struct ParamBuf {
    int nLength;
    char szParam[1024];
} ParamBuf;

/* Command exports (below): each makes one command and queues it for the command manager, which numbers it,
 * sends it to the user server over UDP, sends it again after 10 s without an answer (up to the library's retry
 * count; three kinds send once) and delivers the answer, or 101 21 s after the last send, as a CmdResultMsg.
 * The result goes to pfnCallback (with pUser, also a null one) or, when the export has no callback or it is
 * null, to the callback of LINKARA_MCRegMsgCB when that and its user pointer are set; otherwise it is dropped.
 * Device ids are cut at 31 characters; null texts count as empty. Where an export has ppHandle (may be null),
 * *ppHandle receives the command when it was queued, and the caller gives it back with LINKARA_MCReleaseHandle.
 * Results: 0 queued; 101 not logged in (nothing queued, *ppHandle untouched, no result follows); 1 when
 * the command cannot be made or the command manager is not working (before LINKARA_MCStartWork or after
 * LINKARA_MCStopWork; nothing queued, nothing sent, no result follows). */

/**
 * Registers the callback for results of commands without their own callback ((NULL, NULL) clears). Set it
 * once before commands are sent; it runs on the command manager's thread.
 * @return 0
 */
LINKARA_API int LINKARA_MCRegMsgCB(void* pUser, CmdResultCallback pfnCallback);

/**
 * Drops the reference that a result message holds on its command and frees the message.
 * @return 0; 1 for a null message
 */
LINKARA_API int LINKARA_MCReleaseMsg(CmdResultMsg* pMsg);

/**
 * Gives back a command handle: its callback is cleared (a result still to come goes to the registered
 * callback) and the handle's reference is dropped.
 * @return 0 (also for a null handle); 1 (nothing touched) for a handle of another kind or one given back before
 */
LINKARA_API int LINKARA_MCReleaseHandle(void* hCommand);

/** SMS (2/3, kind 1): phone number (31 characters), text (140 characters); result to the registered callback;
 * words: device id, nTag, phone, text. */
LINKARA_API int LINKARA_MCSendSMS(const char* pszDevIdno, int nTag, const char* pszPhone, const char* pszText);
/** SMS as LINKARA_MCSendSMS over 2/62. */
LINKARA_API int LINKARA_MCSendSMSEx(const char* pszDevIdno, int nTag, const char* pszPhone, const char* pszText);
/** Text to the device's screen (2/5, kind 2): 255 characters sent; words: device id, text (2047 kept). */
LINKARA_API int LINKARA_MCSendText(const char* pszDevIdno, const char* pszText, void* pUser,
                                   CmdResultCallback pfnCallback);
/** Text as LINKARA_MCSendText over 2/64. */
LINKARA_API int LINKARA_MCSendTextEx(const char* pszDevIdno, const char* pszText, void* pUser,
                                     CmdResultCallback pfnCallback);
/** Long text (2/68, kind 2): 1027 characters sent; words: device id, text. */
LINKARA_API int LINKARA_MCSendTextMoreEx(const char* pszDevIdno, const char* pszText, void* pUser,
                                         CmdResultCallback pfnCallback);
/** Pan-tilt-zoom (2/9, kind 3): four integers passed through; words: device id, a, b, c. */
LINKARA_API int LINKARA_MCSendPtz(const char* pszDevIdno, int nA, int nB, int nC, int nD, void* pUser,
                                  CmdResultCallback pfnCallback);
/** Control (2/7, kind 4): control type, user name (255 characters), upper-case MD5 of the password (never
 * kept in clear); result to the registered callback; words: device id, control type, user name, digest. */
LINKARA_API int LINKARA_MCSendCtrl(const char* pszDevIdno, int nCtrlType, const char* pszUser, const char* pszPassword);
/** Device status (2/11, kind 5); words: device id, the 380-byte answer block (zero unless an answer of exactly
 * 380 bytes came). */
LINKARA_API int LINKARA_MCReadDevStatus(const char* pszDevIdno, void* pUser, CmdResultCallback pfnCallback);
/** The user's password change (1/9, kind 6, sent once): MD5 digests of both passwords; words: the old and the
 * new password text. */
LINKARA_API int LINKARA_MCChangeUsrPwd(const char* pszOldPwd, const char* pszNewPwd, void* pUser,
                                       CmdResultCallback pfnCallback, void** ppHandle);
/** GPS interval (2/15, kind 7); result to the registered callback; words: device id, a, b, c, d. */
LINKARA_API int LINKARA_MCSetGpsInterval(const char* pszDevIdno, int nA, int nB, int nC, int nD);
/** Control-user check (2/17, kind 8): user name (31 characters), MD5 of the password; result to the registered
 * callback; words: user name, digest. */
LINKARA_API int LINKARA_MCCheckCtrlUsr(const char* pszUser, const char* pszPassword);
/** Motion parameters read (2/19, kind 9); words: channel, the 44-byte answer block. */
LINKARA_API int LINKARA_MCReadMotionParam(const char* pszDevIdno, int nChannel, void* pUser,
                                          CmdResultCallback pfnCallback, void** ppHandle);
/** Motion parameters write (2/21, kind 10): 44 bytes copied; words: channel, the copy. */
LINKARA_API int LINKARA_MCSetMotionParam(const char* pszDevIdno, int nChannel, const void* pParam, void* pUser,
                                         CmdResultCallback pfnCallback, void** ppHandle);
/** Network flow statistics read (6/38, kind 11); words: the 108-byte answer block. */
LINKARA_API int LINKARA_MCReadNetFlowStatistics(const char* pszDevIdno, void* pUser, CmdResultCallback pfnCallback,
                                                void** ppHandle);
/** Network flow parameters write (6/40, kind 12): 108 bytes copied; words: the copy. */
LINKARA_API int LINKARA_MCSetNetFlowParam(const char* pszDevIdno, const void* pParam, void* pUser,
                                          CmdResultCallback pfnCallback, void** ppHandle);
/** Network flow statistics cleared (6/27, kind 13); words: device id. */
LINKARA_API int LINKARA_MCClearNetFlowStatistics(const char* pszDevIdno, void* pUser, CmdResultCallback pfnCallback,
                                                 void** ppHandle);
/** Network flow statistics adjusted (2/29, kind 14); words: the value. */
LINKARA_API int LINKARA_MCAdjustNetFlowStatistics(const char* pszDevIdno, int nValue, void* pUser,
                                                  CmdResultCallback pfnCallback, void** ppHandle);
/** The user's alarm shield (6/1, kind 15, sent once): nCount values copied (a negative count counts 0; 1 when
 * they do not fit one datagram); words: the copy, the count. */
LINKARA_API int LINKARA_MCSetUsrAlarmShield(const int* pValues, int nCount, void* pUser, CmdResultCallback pfnCallback,
                                            void** ppHandle);
/** Map marker added (6/19, kind 16): the 672-byte record copied; words: the copy, the id of the answer. */
LINKARA_API int LINKARA_MCAddMapMarker(const void* pObject, void* pUser, CmdResultCallback pfnCallback,
                                       void** ppHandle);
/** Map marker deleted (6/23, kind 17); words: the object id. */
LINKARA_API int LINKARA_MCDelMapMarker(int nObjectId, void* pUser, CmdResultCallback pfnCallback, void** ppHandle);
/** Dispatch command (2/34, kind 18): the 308-byte record copied; words: the copy. */
LINKARA_API int LINKARA_MCSendDispatchCommand(const char* pszDevIdno, const void* pRecord, void* pUser,
                                              CmdResultCallback pfnCallback, void** ppHandle);
/** Map marker information (6/29, kind 19): the 36-byte record copied; words: the copy, the id of the answer. */
LINKARA_API int LINKARA_MCAddMapMarkerInfo(const void* pRecord, void* pUser, CmdResultCallback pfnCallback,
                                           void** ppHandle);
/** The user's map configuration (6/34, kind 20, sent once): the 144-byte record copied; words: the copy. */
LINKARA_API int LINKARA_MCSetUsrMapConfig(const void* pConfig, void* pUser, CmdResultCallback pfnCallback,
                                          void** ppHandle);
/** Transparent port data (2/36, kind 24): at most 256 bytes sent (a longer length is cut, a negative one
 * counts 0); words: the command's 296-byte request. */
LINKARA_API int LINKARA_MCTransparentPortData(const char* pszDevIdno, int nPort, const void* pData, int nLength,
                                              void* pUser, CmdResultCallback pfnCallback, void** ppHandle);
/** Transparent configuration (2/46, kind 25): the ParamBuf copied; words: the 1028-byte answer block (zero
 * unless an answer of exactly 1028 bytes came). */
LINKARA_API int LINKARA_MCTransparentConfig(const char* pszDevIdno, int nType, const ParamBuf* pRequest, void* pUser,
                                            CmdResultCallback pfnCallback, void** ppHandle);
/** Free preset (2/48, kind 26); words: a pointer to the 32-bit value of an answer of exactly 36 bytes (else 0). */
LINKARA_API int LINKARA_MCFreePresetGet(const char* pszDevIdno, int nValue, void* pUser, CmdResultCallback pfnCallback,
                                        void** ppHandle);
/** Video colour write (2/50, kind 27): 20 bytes copied; words: device id. */
LINKARA_API int LINKARA_MCSetVideoColor(const char* pszDevIdno, int nChannel, const void* pColor, void* pUser,
                                        CmdResultCallback pfnCallback, void** ppHandle);
/** Video colour read (2/52, kind 28); words: the 20-byte answer block. */
LINKARA_API int LINKARA_MCGetVideoColor(const char* pszDevIdno, int nChannel, void* pUser,
                                        CmdResultCallback pfnCallback, void** ppHandle);
/** Latest snapshot (2/54, kind 28); words: the 328-byte answer block. */
LINKARA_API int LINKARA_MCGetLastestSnapshot(const char* pszDevIdno, int nChannel, void* pUser,
                                             CmdResultCallback pfnCallback, void** ppHandle);
/** Fixed position (2/56, kind 29): the 44-byte record copied, its first 32 bytes the device id; words: device id. */
LINKARA_API int LINKARA_MCSetDevFixGPS(const void* pRecord, void* pUser, CmdResultCallback pfnCallback,
                                       void** ppHandle);
/** Alarm handling (6/70, kind 31): the 464-byte record copied; words: an empty device id. */
LINKARA_API int LINKARA_MCSetDevHandleAlarm(const void* pRecord, void* pUser, CmdResultCallback pfnCallback,
                                            void** ppHandle);
/** 809-platform acknowledgement (7/2, kind 32): the 556-byte record copied; words: an empty device id. */
LINKARA_API int LINKARA_MCAck809Platform(const void* pRecord, void* pUser, CmdResultCallback pfnCallback,
                                         void** ppHandle);

/**
 * Opens an HTTP command to the user server: "GET /2/74?<query>", or a POST carrying pszBody when it is given
 * and not empty; the text is built here, once. pszId (31 characters) is kept, not sent. *ppHandle gets the
 * handle, or null when it cannot be made.
 * @return 0; 1 for a null ppHandle
 */
LINKARA_API int LINKARA_MNOpenNormalCmd(void** ppHandle, const char* pszId, const char* pszQuery, const char* pszBody);
/**
 * Sets the outcome callback (before Start; the pair is cleared by Stop).
 * @return 0; 1 for a null handle, one of another kind or a closed one
 */
LINKARA_API int LINKARA_MNSetNormalCmdCB(void* hCmd, void* pUser, HttpCmdCallback pfnCallback);
/**
 * Starts the handle's thread: it connects, sends, reads the whole answer, tries again up to the library's retry
 * count (counted over the handle's life) and reports the last outcome once.
 * @return 0 started; 1 for a null handle, one of another kind or a closed one, or when the handle still holds a
 *         thread (Stop first)
 */
LINKARA_API int LINKARA_MNStartNormalCmd(void* hCmd);
/**
 * Clears the callback, then stops the thread; after it returns no callback runs. The handle can be started
 * again.
 * @return 0; 1 for a null handle, one of another kind or a closed one
 */
LINKARA_API int LINKARA_MNStopNormalCmd(void* hCmd);
/**
 * Stops the handle and frees it.
 * @return 0; 1 (nothing freed) for a null handle, one of another kind or a closed one
 */
LINKARA_API int LINKARA_MNCloseNormalCmd(void* hCmd);

/* ---- end of command manager, commands and HTTP commands ---- */

/* ---- Data transfers: device configuration transfer, file upload and device upgrade ---- */

/* Messages of the transfer handles, on the handle's thread: (1, code) failed: 101 no data server or no
 * connection, 107 receiving server busy, 108 sending server busy, 110 connection lost or silent for 60 s, else
 * the server's or the device's code; (2, 0) the upload or the device confirmed; (3, 0) a download received
 * everything; (3, percent) progress of an upload or a device transfer. */
typedef void (*TransMsgCallback)(int nMsg, int nParam, void* pUser);
/* Configuration data, on the handle's thread: the bytes (valid only during the call), their length and the
 * data frame's first word. */
typedef void (*TransDataCallback)(const char* pData, int nLength, int nWord, void* pUser);

/* The description of an upgrade file (40 bytes): the name under which it is announced (31 characters and a
 * NUL), type 1 (firmware) or 3 (other), size in bytes. */
typedef struct UpgradeFileInfo {
    char szName[32];
    int nType;
    int nFileSize;
} UpgradeFileInfo;

/** Opens a configuration download for the device (31 characters). *ppHandle gets the handle or null. @return 0 */
LINKARA_API int LINKARA_DLOpenGetDevCfg(void** ppHandle, const char* pszDevIdno);
/** Sets the message callback (may change while the handle runs). @return 0; 1 for a null handle, one of another
 * kind or a closed one */
LINKARA_API int LINKARA_DLSetGetDCfgMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback);
/** Sets the data callback (may change while the handle runs). @return 0; 1 for a null handle, one of another kind
 * or a closed one */
LINKARA_API int LINKARA_DLSetGetDCfgDataCB(void* hHandle, void* pUser, TransDataCallback pfnCallback);
/**
 * Starts the download thread: address request to the user server, connection to the data server, data
 * callbacks, then (3, 0) or (1, code).
 * @return 1 started, or a null handle, one of another kind or a closed one; 0 while the handle holds a thread
 *         (also a finished one, until Stop)
 */
LINKARA_API int LINKARA_DLStartGetDevCfg(void* hHandle);
/** Stops and joins the thread; afterwards no callback runs. @return 1 stopped, or a null handle, one of another
 * kind or a closed one; 0 none held */
LINKARA_API int LINKARA_DLStopGetDevCfg(void* hHandle);
/** Stops the handle and frees it. @return 0; 1 (nothing freed) for a null handle, one of another kind or a closed
 * one */
LINKARA_API int LINKARA_DLCloseGetDevCfg(void* hHandle);

/**
 * Opens a transfer of a configuration file that lies on data server nServerNumber under pszFileName (both
 * from LINKARA_ULGetDestFileName) to the device. Messages: (3, percent), then (2, 0) or (1, code).
 * @return 0 (*ppHandle null when it cannot be made)
 */
LINKARA_API int LINKARA_ULOpenSetDevCfg(void** ppHandle, const char* pszDevIdno, int nServerNumber,
                                        const char* pszFileName);
/** The shared message-callback setter of the sending handles (device transfers and file uploads, also below).
 * @return 0; 1 for a null handle, one of another kind or a closed one */
LINKARA_API int LINKARA_ULSetSetDCfgMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback);
/** The shared start of the device transfers (the three of them, also below). @return 1 started, or a null handle,
 * one of another kind or a closed one; 0 while a thread is held */
LINKARA_API int LINKARA_ULStartSetDevCfg(void* hHandle);
/** The shared stop of the device transfers (joins the thread). @return 1 stopped, or a null handle, one of another
 * kind or a closed one; 0 none held */
LINKARA_API int LINKARA_ULStopSetDevCfg(void* hHandle);
/** Stops the handle and frees it. @return 0; 1 (nothing freed) for a null handle, one of another kind or a closed
 * one */
LINKARA_API int LINKARA_ULCloseSetDevCfg(void* hHandle);

/**
 * Recognises an upgrade file on the caller's thread and fills *pInfo with its type (1 firmware, 3 other), its
 * size and the name under which it is announced. Never fails for a readable or unreadable path below 4 GiB.
 * @return 0; 1 when pInfo is null, or (with *pInfo zeroed) when the file is 4 GiB or more: its size does not
 *         fit the description's 32 bits
 */
LINKARA_API int LINKARA_GetDevUpgradeFileInfo(const char* pszPath, UpgradeFileInfo* pInfo);
/** Opens an upload of an upgrade file (kind 1) described by *pInfo (copied). @return 0 */
LINKARA_API int LINKARA_ULOpenDevUpgradeFile(void** ppHandle, const UpgradeFileInfo* pInfo, const char* pszPath);
/** Opens an upload of a parameter file (kind 3); its size is taken now. @return 0 */
LINKARA_API int LINKARA_ULOpenDevParamFile(void** ppHandle, const char* pszPath);
/** Opens an upload of a file with its size, MD5 digest and base name (kind 6); a file that cannot be opened
 * now leaves a handle that cannot start. @return 0 */
LINKARA_API int LINKARA_ULOpenFile2SvrMD5(void** ppHandle, const char* pszPath, int nValue);
/** Opens an upload of kind 7; the file is named by LINKARA_ULSetFileInfoMD5Ex. @return 0 */
LINKARA_API int LINKARA_ULOpenFile2SvrMD5Ex(void** ppHandle);
/** Copies the caller's 232-byte file information and, when the file can be opened, writes its size and MD5
 * digest into the request and keeps the path. @return 0; 1 for a null handle, one of another kind or a closed one
 */
LINKARA_API int LINKARA_ULSetFileInfoMD5Ex(void* hHandle, const char* pszPath, const void* pInfo);
/** The data server's number and the name under which it stored the upload, copied into pszName (260 bytes,
 * always NUL-terminated); readable after Stop. @return 0; 1 for a null handle, one of another kind or a closed
 * one */
LINKARA_API int LINKARA_ULGetDestFileName(void* hHandle, int* pServerNumber, char* pszName);
LINKARA_API int LINKARA_ULSetUploadMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback);
/** Opens the local file and starts the upload thread. Messages: (3, percent) before each chunk of the file
 * (65,519 bytes, the most one data frame carries), then (2, 0) or (1, code). @return 0 started; 1 for a null
 * handle, one of another kind or a closed one, a file already open, one that cannot be opened or one of 4 GiB or
 * more (sizes and offsets go in 32 bits) */
LINKARA_API int LINKARA_ULStartUpload(void* hHandle);
/** Stops the upload thread and closes the file. @return 0; 1 for a null handle, one of another kind or a closed
 * one, or when no file was open */
LINKARA_API int LINKARA_ULStopUpload(void* hHandle);
LINKARA_API int LINKARA_ULCloseUpload(void* hHandle);

/** Opens a firmware upgrade of the device from the file stored on a data server (kind 2). @return 0 */
LINKARA_API int LINKARA_DUOpenDevUpgrade(void** ppHandle, const char* pszDevIdno, const UpgradeFileInfo* pInfo,
                                         int nServerNumber, const char* pszFileName);
LINKARA_API int LINKARA_DUSetDevUpMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback);
LINKARA_API int LINKARA_DUStartDevUpgrade(void* hHandle);
LINKARA_API int LINKARA_DUStopDevUgprade(void* hHandle);
LINKARA_API int LINKARA_DUCloseDevUpgrade(void* hHandle);
/** Opens a transfer of a stored file to the device (kind 5) with the caller's value and text (31
 * characters). @return 0 */
LINKARA_API int LINKARA_DUOpenDevUploadFile(void** ppHandle, const char* pszDevIdno, int nValue, const char* pszText,
                                            int nServerNumber, const char* pszFileName);
LINKARA_API int LINKARA_DUSetDevUploadFileMsgCB(void* hHandle, void* pUser, TransMsgCallback pfnCallback);
LINKARA_API int LINKARA_DUStartDevUploadFile(void* hHandle);
LINKARA_API int LINKARA_DUStopDevUploadFile(void* hHandle);
LINKARA_API int LINKARA_DUCloseDevUploadFile(void* hHandle);
/* ---- end of data transfers ---- */
