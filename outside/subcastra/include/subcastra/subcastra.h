#pragma once

/* The subscription client: live vehicle alarm and running data pushed by the user server. This is the part
 * the login needs (start, end, session); the subscriptions themselves come later. */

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
