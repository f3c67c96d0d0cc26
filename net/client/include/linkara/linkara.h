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
