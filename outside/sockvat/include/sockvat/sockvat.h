#pragma once

/* Connection pool stand-in: TCP and UDP endpoints whose receive, send-complete, disconnect and free
 * callbacks run on the pool's own threads, with pooled IO buffers for sending.
 *
 * Callbacks of one endpoint never run at the same time; each carries the user pointer given to its setter as
 * its last argument. The free callback is the last callback of an endpoint: it comes once, after the endpoint
 * was closed (by any of the three close functions, or by SOCKVAT_StopSockvat) and every operation on it has
 * ended. A buffer handed to a send that returned 0 belongs to the pool from then on. */

#include <netinet/in.h>

#ifdef __cplusplus
#define SOCKVAT_API extern "C" __attribute__((visibility("default")))
#else
#define SOCKVAT_API __attribute__((visibility("default")))
#endif

/* Bytes of one IO buffer. */
#define SOCKVAT_IOBUFFER_SIZE 8192

/* An endpoint; 0 is none. */
typedef unsigned long long SOCKVAT_CONN;

/* A pool buffer. pBuf and wCapacity are set by the pool; a sender sets wLength. In a receive callback,
 * wLength is the number of bytes received and, for UDP, addrPeer is the sender of the datagram. */
typedef struct SOCKVAT_IOBUFFER {
    char* pBuf;
    unsigned short wCapacity;
    unsigned short wLength;
    struct sockaddr_in addrPeer;
    void* pBlock; /* the pool's own; leave it alone */
} SOCKVAT_IOBUFFER;

/* Data arrived. The buffer is lent for the call only. nExtra is reserved (0). */
typedef void (*SOCKVAT_RecvDataCB)(const SOCKVAT_IOBUFFER* pBuffer, int nExtra, void* pUser);
/* A send finished; the bytes are those that were sent (valid for the call only). */
typedef void (*SOCKVAT_SendCompleteCB)(const char* pData, int nLength, void* pUser);
/* The peer closed the TCP connection or it failed; comes at most once. The endpoint stays open until closed. */
typedef void (*SOCKVAT_DisConnectCB)(void* pUser);
/* The endpoint is gone; nothing more comes for it. */
typedef void (*SOCKVAT_FreeConnectCB)(void* pUser);

/**
 * Prepares the library; counted, every call needs its SOCKVAT_UnInitialize.
 * @return 0
 */
SOCKVAT_API int SOCKVAT_Initialize(void);

/**
 * Undoes one SOCKVAT_Initialize; the last one also stops the pool (as SOCKVAT_StopSockvat).
 * @return 0
 */
SOCKVAT_API int SOCKVAT_UnInitialize(void);

/**
 * Starts the pool's threads. nIdleBuffers: how many free IO buffers are kept for reuse; nMaxConns: how many
 * endpoints may be open at once (values below 1 take the defaults 128 and 2000).
 * @return 0, or 1 when it was already started or the threads could not be started
 */
SOCKVAT_API int SOCKVAT_StartSockvat(int nIdleBuffers, int nMaxConns);

/**
 * Closes every endpoint (each gets its free callback, on a pool thread) and stops the pool's threads.
 * Must not be called from a callback of this library.
 * @return 0, or 1 when it was not started
 */
SOCKVAT_API int SOCKVAT_StopSockvat(void);

/**
 * Opens a UDP endpoint on an address and port of the system's choice; it receives at once.
 * @return 0 and *phConn set, or 1 (pool not started, too many endpoints, no socket)
 */
SOCKVAT_API int SOCKVAT_OpenUdpListen(SOCKVAT_CONN* phConn);

/**
 * Opens a TCP endpoint without a socket; SOCKVAT_BindTcpConn gives it one.
 * @return 0 and *phConn set, or 1
 */
SOCKVAT_API int SOCKVAT_OpenConnect(SOCKVAT_CONN* phConn);

/**
 * Hands a connected TCP socket to an endpoint opened with SOCKVAT_OpenConnect; receiving starts.
 * @return 0 and the pool owns the socket; 1 and the caller still owns it (unknown endpoint, already bound,
 *         not a socket)
 */
SOCKVAT_API int SOCKVAT_BindTcpConn(SOCKVAT_CONN hConn, int nSocket);

/**
 * Close an endpoint: one behaviour behind three names (an unbound TCP endpoint, a bound one, a UDP one).
 * Pending sends are dropped; the free callback follows on a pool thread. Callable from any callback.
 * @return 0, or 1 for an unknown or already closed endpoint
 */
SOCKVAT_API int SOCKVAT_CloseConnect(SOCKVAT_CONN hConn);
SOCKVAT_API int SOCKVAT_CloseTcpConn(SOCKVAT_CONN hConn);
SOCKVAT_API int SOCKVAT_CloseUdpListen(SOCKVAT_CONN hConn);

/**
 * Callback setters; (user, NULL) clears one. Callable at any time while the endpoint is open.
 * @return 0, or 1 for an unknown endpoint
 */
SOCKVAT_API int SOCKVAT_SetConnRecvDataCB(SOCKVAT_CONN hConn, void* pUser, SOCKVAT_RecvDataCB pfnCallback);
SOCKVAT_API int SOCKVAT_SetConnSendCompleteCB(SOCKVAT_CONN hConn, void* pUser, SOCKVAT_SendCompleteCB pfnCallback);
SOCKVAT_API int SOCKVAT_SetConnDisConnectCB(SOCKVAT_CONN hConn, void* pUser, SOCKVAT_DisConnectCB pfnCallback);
SOCKVAT_API int SOCKVAT_SetConnFreeConnectCB(SOCKVAT_CONN hConn, void* pUser, SOCKVAT_FreeConnectCB pfnCallback);

/**
 * Takes an IO buffer from the pool: pBuf, wCapacity (SOCKVAT_IOBUFFER_SIZE) and pBlock set, wLength 0.
 * @return 0, or 1 for a NULL descriptor or when no memory is left
 */
SOCKVAT_API int SOCKVAT_GetNetIOBuffer(SOCKVAT_IOBUFFER* pBuffer);

/**
 * Gives a buffer that was not handed to a successful send back to the pool and clears the descriptor.
 * @return 0, or 1 for a descriptor that holds no buffer
 */
SOCKVAT_API int SOCKVAT_FreeNetIOBuffer(SOCKVAT_IOBUFFER* pBuffer);

/**
 * Queues wLength bytes of the buffer on a bound TCP endpoint; sends go out in order. The send-complete
 * callback follows each one.
 * @return 0 and the pool owns the buffer (the descriptor is cleared); 1 and the caller still owns it
 */
SOCKVAT_API int SOCKVAT_SendTcpData(SOCKVAT_CONN hConn, SOCKVAT_IOBUFFER* pBuffer);

/**
 * Sends wLength bytes of the buffer as one datagram from a UDP endpoint to the destination.
 * @return 0 and the pool owns the buffer (the descriptor is cleared); 1 and the caller still owns it
 */
SOCKVAT_API int SOCKVAT_SendUdpData(SOCKVAT_CONN hConn, SOCKVAT_IOBUFFER* pBuffer, const struct sockaddr_in* pTo);
