#pragma once

/* The network media library: media-server addresses, real-time and recorded streams, talk-back,
 * broadcast, snapshots and transparent queries.
 *
 * Handles are the addresses of the library's channel objects. Every export that takes a handle treats NULL,
 * (STREAMORA_HANDLE)-1 and any value that is not a live handle as no handle and returns 1; otherwise 0 is
 * success and 1 failure unless a function says otherwise. Callbacks run on the library's pool threads, never
 * on the caller's thread; after a Stop or Close returns no callback for that handle runs. */

#ifdef __cplusplus
#define STREAMORA_API extern "C" __attribute__((visibility("default")))
#else
#define STREAMORA_API __attribute__((visibility("default")))
#endif

typedef void* STREAMORA_HANDLE;

/* Message codes of MediaMsgCallback. */
#define STREAMORA_MSG_OK 0                    /* status 0; live video playing; broadcast connected */
#define STREAMORA_MSG_ADDR_FAILED (-1)        /* address reply with a failure result, or none in time */
#define STREAMORA_MSG_ADDR_REFUSED (-2)       /* address reply with result 2 */
#define STREAMORA_MSG_NO_CONNECTION (-4)      /* no address connected, no or bad connect reply, or connection lost */
#define STREAMORA_MSG_CONNECTED (-5)          /* connect reply result 0 or 2 */
#define STREAMORA_MSG_STATUS_OTHER (-6)       /* status frame with a status other than 0, 6 and 7 */
#define STREAMORA_MSG_CONNECT_REFUSED_3 (-9)  /* connect reply result 3 */
#define STREAMORA_REAL_MSG_UNKNOW (-11)       /* connect reply with another result; error frame */
#define STREAMORA_REAL_MSG_FINISHED (-12)     /* end frame */
#define STREAMORA_MSG_STATUS_6 (-13)          /* status frame with status 6 */
#define STREAMORA_MSG_CONNECT_REFUSED_5 (-14) /* connect reply result 5 */
#define STREAMORA_MSG_STATUS_7 (-15)          /* status frame with status 7 */
#define STREAMORA_MSG_PLAY_DRAINED (-16)      /* playback: the buffered stream is played out after the end */

/* A channel's status or failure (codes above), with the user pointer given to the setter. */
typedef void (*MediaMsgCallback)(int nCode, void* pUser);
/* One frame of live video or audio: the bytes (valid for the call only), their length, the frame type and the
 * 64-bit stamp as two halves. */
typedef void (*RealDataCallback)(const unsigned char* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh,
                                 void* pUser);

/**
 * Starts the library once: decoder (FRAMIX_Initialize), connection pool, thread pool and the media manager's
 * tick. Later calls return 0 at once and change nothing.
 * @return 0
 */
STREAMORA_API int STREAMORA_Initialize(int nValue);

/**
 * Stops what STREAMORA_Initialize started, so that a later call starts it again; does nothing when the
 * library was not started. Channels still open are not closed.
 * @return 0
 */
STREAMORA_API int STREAMORA_UnInitialize(void);

/**
 * The decoder published by the decoding library (FRAMIX_GetDecHandle), owned by it; NULL before
 * STREAMORA_Initialize. The argument is ignored.
 */
STREAMORA_API void* STREAMORA_GetDecHandle(int nReserved);

/**
 * Stores the user/directory-server address (at most 79 characters) and port to which media-server address
 * requests go, and resolves it; a name that does not resolve leaves the resolved address as it was.
 * @return 0
 */
STREAMORA_API int STREAMORA_SetDirSvr(const char* pszAddr, int nPort);

/**
 * Stores the session text received at login (at most 40 characters) for every request the library sends.
 * @return 0
 */
STREAMORA_API int STREAMORA_SetSession(const char* pszSession);

/**
 * Close: one behaviour behind a name per family. Stops the channel the way its family's Stop does, then
 * deletes it; the handle is invalid afterwards. Must not be called from the handle's own callbacks.
 * @return 0, or 1 for no handle
 */
STREAMORA_API int STREAMORA_CloseRealPlay(STREAMORA_HANDLE hHandle);
STREAMORA_API int STREAMORA_RACloseRealAudio(STREAMORA_HANDLE hHandle);
STREAMORA_API int STREAMORA_TBCloseTalkback(STREAMORA_HANDLE hHandle);
STREAMORA_API int STREAMORA_BCCloseBroadcast(STREAMORA_HANDLE hHandle);
STREAMORA_API int STREAMORA_SNCloseSnapshot(STREAMORA_HANDLE hHandle);
STREAMORA_API int STREAMORA_SFCloseSearchFile(STREAMORA_HANDLE hHandle);
STREAMORA_API int STREAMORA_DFCloseDownFile(STREAMORA_HANDLE hHandle);
STREAMORA_API int STREAMORA_PBClosePlayback(STREAMORA_HANDLE hHandle);

/**
 * Fixed media server: one behaviour behind a name per family. The channel then sends its address request to
 * this server (at most 31 characters, resolved at each request) instead of the user server. The last
 * argument is ignored.
 * @return 0, or 1 for no handle
 */
STREAMORA_API int STREAMORA_SetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int nReserved);
STREAMORA_API int STREAMORA_RASetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int nReserved);
STREAMORA_API int STREAMORA_TBSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int nReserved);
STREAMORA_API int STREAMORA_BCSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int nReserved);
STREAMORA_API int STREAMORA_SNSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int nReserved);
STREAMORA_API int STREAMORA_PBSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int nReserved);
STREAMORA_API int STREAMORA_QTSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int nReserved);

/**
 * Message callback: one behaviour behind a name per family; (NULL, NULL) clears it. The callback runs on a
 * library thread with the channel's connection lock held; it may stop the channel but not close it.
 * @return 0, or 1 for no handle
 */
STREAMORA_API int STREAMORA_SetRealMsgCallBack(STREAMORA_HANDLE hHandle, void* pUser, MediaMsgCallback pfnCallback);
STREAMORA_API int STREAMORA_RASetRAudioMsgCallBack(STREAMORA_HANDLE hHandle, void* pUser, MediaMsgCallback pfnCallback);
STREAMORA_API int STREAMORA_TBSetTalkbackMsgCallBack(STREAMORA_HANDLE hHandle, void* pUser,
                                                     MediaMsgCallback pfnCallback);
STREAMORA_API int STREAMORA_BCSetBroadcastMsgCallBack(STREAMORA_HANDLE hHandle, void* pUser,
                                                      MediaMsgCallback pfnCallback);
STREAMORA_API int STREAMORA_SNSetSnapMsgCB(STREAMORA_HANDLE hHandle, void* pUser, MediaMsgCallback pfnCallback);
STREAMORA_API int STREAMORA_PBSetPlayMsgCallBack(STREAMORA_HANDLE hHandle, void* pUser, MediaMsgCallback pfnCallback);
