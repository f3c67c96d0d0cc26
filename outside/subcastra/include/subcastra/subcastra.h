#pragma once

/* The subscription client: live vehicle alarm and running data pushed by the user server. Each subscription
 * handle has its own thread that connects to the server named for it, subscribes its kind and devices, hands
 * every pushed record to the data callback, keeps the connection alive with heartbeats and reconnects after a
 * loss; each loss with its cause and each reconnect is a line of its log ("subcastra") beside the program. The
 * wire protocol is described in PROTOCOL.md beside the sources. */

#ifdef __cplusplus
#define SUBCASTRA_API extern "C" __attribute__((visibility("default")))
#else
#define SUBCASTRA_API __attribute__((visibility("default")))
#endif

/**
 * Starts the client once; later calls return 0 and change nothing.
 * @return 0
 */
SUBCASTRA_API int SUBCASTRA_Initialize(int nValue);

/**
 * Ends what SUBCASTRA_Initialize started; does nothing when it was not started.
 * @return 0
 */
SUBCASTRA_API int SUBCASTRA_UnInitialize(void);

/**
 * Keeps the session text of the login (at most 39 characters are kept) for the subscriptions.
 * @return 0; 1 for a null text
 */
SUBCASTRA_API int SUBCASTRA_SetSession(const char* pszSession);

/**
 * Copies the kept session into pszOut (at most nSize - 1 characters and a NUL).
 * @return 0; 1 for a null buffer or a size of 0
 */
SUBCASTRA_API int SUBCASTRA_GetSession(char* pszOut, int nSize);

/* A pushed record: its bytes (valid only during the call), its length and the value the server sent with it.
 * Runs on the subscription's own thread. */
typedef void (*SubsDataCallback)(const void* pData, int nLength, int nValue, void* pUser);

/* Subscription kinds. */
#define SUBCASTRA_KIND_RUNNING 2
#define SUBCASTRA_KIND_ALARM 3

/**
 * Makes a subscription handle of a kind (2 running data, 3 alarms); *ppHandle is null when it cannot be made.
 * @return 0; 1 for a null ppHandle
 */
SUBCASTRA_API int SUBCASTRA_OpenSubscribe(void** ppHandle, int nKind);

/**
 * Names the server (address text, 127 characters at most, and TCP port) used from the next connection on.
 * @return 0; 1 for a null handle or address
 */
SUBCASTRA_API int SUBCASTRA_SetSubsServer(void* hSubs, const char* pszAddr, unsigned short nPort);

/**
 * Sets the data callback (before StartWork).
 * @return 0; 1 for a null handle
 */
SUBCASTRA_API int SUBCASTRA_SetSubsDataCB(void* hSubs, void* pUser, SubsDataCallback pfnCallback);

/**
 * Replaces the subscribed devices with a copy of nCount 36-byte entries (a device id text of 32 bytes and 4 zero
 * bytes); (NULL, 0) clears them. A running subscription resubscribes at once (a new connection); without
 * devices it stays disconnected.
 * @return 0; 1 for a null handle or a null list with a positive count
 */
SUBCASTRA_API int SUBCASTRA_SetSubsDevice(void* hSubs, const void* pEntries, int nCount);

/**
 * Starts the subscription's thread.
 * @return 0 started; 1 for a null handle or when it already runs
 */
SUBCASTRA_API int SUBCASTRA_StartWork(void* hSubs);

/**
 * Stops the subscription's thread and closes its connection; returns after the thread has ended, and no data
 * callback runs afterwards. From inside the data callback it returns at once and the thread ends when the
 * callback has returned.
 * @return 0 stopped; 1 for a null handle or when it did not run
 */
SUBCASTRA_API int SUBCASTRA_StopWork(void* hSubs);

/**
 * Stops and frees a subscription handle; from inside its data callback the handle is freed when the callback
 * has returned.
 * @return 0; 1 for a null handle
 */
SUBCASTRA_API int SUBCASTRA_CloseSubscribe(void* hSubs);

/**
 * Sets the intervals of subscriptions started from now on: heartbeat, silence after which the connection is
 * given up, pause before a reconnect (defaults 10000, 30000, 5000 ms; 0 or less keeps a value). For tests.
 * @return 0
 */
SUBCASTRA_API int SUBCASTRA_SetIntervals(int nHeartbeatMs, int nSilenceMs, int nReconnectMs);
