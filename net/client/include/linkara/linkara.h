#pragma once

/* The network client library: login to the platform's directory and user servers, keep-alive and session,
 * and (in later families) commands, queries, downloads, uploads and subscriptions.
 *
 * Every function returns 0 for success and 1 for failure or a null handle unless it says otherwise. Texts
 * are 8-bit in the process's ANSI code page, NUL-terminated. Callbacks run on the library's threads and take
 * the user pointer as their last argument; after the call that stops their source returns, none runs. */

#ifdef __cplusplus
#define LINKARA_API extern "C" __attribute__((visibility("default")))
#else
#define LINKARA_API __attribute__((visibility("default")))
#endif

/* Login progress (codes below, at LINKARA_LoginDirSvr). */
typedef void (*LoginMsgCallback)(int nCode, void* pUser);
/* The server's push that the device list changed (code 0). */
typedef void (*DeviceChangeCallback)(int nCode, void* pUser);

/* Login-message codes. */
#define LINKARA_LOGIN_SUCCESS 0
#define LINKARA_LOGIN_FAILED 1
#define LINKARA_LOGIN_DISCONNECT 2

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
 * keeps the login alive (heartbeat every 10 s, relogin every 10 s after a loss). A running login is stopped
 * first. A login type of 0 means 1. Progress arrives through the LINKARA_RegLoginMsg callback.
 * @return 0 started, 1 when no UDP socket could be made
 */
LINKARA_API int LINKARA_LoginDirSvr(const char* pszAddr, unsigned short nPort, const char* pszAccount,
                                    const char* pszUser, const char* pszPassword, int nLoginType);

/**
 * Stops the login thread, which logs out (two logout datagrams) when it is logged in; returns after the
 * thread has ended and no login callback runs any more.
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
 * again. Call before LINKARA_UnInitialize.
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

/* ---- Command manager, commands and HTTP commands ---- */

#include <stdint.h>

/* The result of one command, made anew for every delivery. The words are pointer-sized: some hold a value,
 * others point into the command (its device id, its copy of the request, the block in which it kept the
 * answer); those pointers stay valid until the message is given to LINKARA_MCReleaseMsg. pCommand is the
 * command itself (the handle a caller may hold). */
typedef struct CmdResultMsg {
    int nKind;          /* the command's kind (1 SMS, 2 text, 3 PTZ, 4 control, 5 device status, ...) */
    int nResult;        /* 0 success; else the answer's result byte (22: the device did not answer the server);
                           101: no answer after all tries */
    intptr_t nWord[6];  /* result words 0 to 5 of the command's kind */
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
 * the command cannot be made. */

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
 * @return 0 (also for a null handle)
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
LINKARA_API int LINKARA_MCSendCtrl(const char* pszDevIdno, int nCtrlType, const char* pszUser,
                                   const char* pszPassword);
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
 * @return 0; 1 for a null handle
 */
LINKARA_API int LINKARA_MNSetNormalCmdCB(void* hCmd, void* pUser, HttpCmdCallback pfnCallback);
/**
 * Starts the handle's thread: it connects, sends, reads the whole answer, tries again up to the library's retry
 * count (counted over the handle's life) and reports the last outcome once.
 * @return 0 started; 1 for a null handle or when the handle still holds a thread (Stop first)
 */
LINKARA_API int LINKARA_MNStartNormalCmd(void* hCmd);
/**
 * Clears the callback, then stops the thread; after it returns no callback runs. The handle can be started
 * again.
 * @return 0; 1 for a null handle
 */
LINKARA_API int LINKARA_MNStopNormalCmd(void* hCmd);
/**
 * Stops the handle and frees it.
 * @return 0; 1 for a null handle
 */
LINKARA_API int LINKARA_MNCloseNormalCmd(void* hCmd);

/* ---- end of command manager, commands and HTTP commands ---- */
