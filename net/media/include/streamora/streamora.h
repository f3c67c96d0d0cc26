#pragma once

/* The network media library: media-server addresses, real-time and recorded streams, talk-back,
 * broadcast, snapshots and transparent queries. Every function returns 0 for success and 1 for failure
 * or a bad handle unless it says otherwise. */

#ifdef __cplusplus
#define STREAMORA_API extern "C" __attribute__((visibility("default")))
#else
#define STREAMORA_API __attribute__((visibility("default")))
#endif

/**
 * Starts the library once (decoder, connection pool, thread pool, the media manager's tick); later calls
 * return 0 at once and change nothing.
 * @return 0
 */
STREAMORA_API int STREAMORA_Initialize(int nValue);

/**
 * Stops what STREAMORA_Initialize started, so that a later call starts it again; does nothing when the
 * library was not started.
 * @return 0
 */
STREAMORA_API int STREAMORA_UnInitialize(void);

/**
 * Stores the user/directory-server address (at most 79 characters) and port to which media-server address
 * requests go, and resolves it; a name that does not resolve leaves the address unusable.
 * @return 0
 */
STREAMORA_API int STREAMORA_SetDirSvr(const char* pszAddr, int nPort);

/**
 * Stores the session text received at login (at most 39 characters) for every request the library sends.
 * @return 0
 */
STREAMORA_API int STREAMORA_SetSession(const char* pszSession);
