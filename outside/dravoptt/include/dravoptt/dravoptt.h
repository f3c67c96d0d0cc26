#pragma once

/*
 * Stand-in of the outside push-to-talk control, loaded at run time as "plugin/DravoTalkBack/DravoPttX.so".
 * No radio: the serial port and baud rate are only recorded; the server session is a TCP connection that
 * speaks one text line per request ("LOGIN", "REGISTER", "ONAIR", "JOIN", "LEAVE", tab-separated fields)
 * and receives "EVENT\t<n>\t<arguments>" lines. One export per dispatch id of the control's interface.
 * Results follow the control: 0 done, 1 refused (no control, not logged in, no connection).
 */

#ifdef __cplusplus
#define DRAVOPTT_API extern "C" __attribute__((visibility("default")))
#else
#define DRAVOPTT_API __attribute__((visibility("default")))
#endif

typedef void* DRAVOPTT_HANDLE;

/* Events 1-10 of the control: the id and its arguments as one tab-separated text (valid for the call only).
 * Runs on the control's receiving thread. The callback may log in again (dispatch 14) or destroy the control:
 * the call returns at once, and no event of the old session follows. */
typedef void (*DravoPttEventCallback)(int nEventId, const char* pszArguments, void* pUser);

/** Registration of the control's class. @return 0 */
DRAVOPTT_API int DllRegisterServer(void);
DRAVOPTT_API int DllUnregisterServer(void);

/** The class id under which the control registers. */
#define DRAVOPTT_CLASS_ID "{6F1D2C0A-5B7E-4C3D-9A41-D7A70B0E7C35}"

/** Creates a control of the class id (NULL for any other id); events go to the callback (may be NULL). The
 * caller owns the control and destroys it with DravoPtt_Destroy, after which no event callback runs. */
DRAVOPTT_API DRAVOPTT_HANDLE DravoPtt_Create(const char* pszClassId, DravoPttEventCallback pfnEvent, void* pUser);
DRAVOPTT_API void DravoPtt_Destroy(DRAVOPTT_HANDLE hControl);

/** Dispatch id 11: a property (the host sets 120). */
DRAVOPTT_API int DravoPtt_Dispatch11(DRAVOPTT_HANDLE hControl, int nValue);
/** Dispatch id 12: the language flag (0 first language, 1 other). */
DRAVOPTT_API int DravoPtt_Dispatch12(DRAVOPTT_HANDLE hControl, int nLanguage);
/** Dispatch id 13: the serial port and baud rate (recorded only). */
DRAVOPTT_API int DravoPtt_Dispatch13(DRAVOPTT_HANDLE hControl, int nPort, int nBaudRate);
/** Dispatch id 14: connects to the server (IPv4 text, port) and logs in with the account. Blocks for the
 * connect, at most 5 s. @return 0 connected and the login sent; 1 otherwise */
DRAVOPTT_API int DravoPtt_Dispatch14(DRAVOPTT_HANDLE hControl, const char* pszServerIp, int nPort,
                                     const char* pszDeviceId, const char* pszPassword, const char* pszAlias,
                                     const char* pszGroupId);
/** Dispatch id 15: registers on the server. */
DRAVOPTT_API int DravoPtt_Dispatch15(DRAVOPTT_HANDLE hControl);
/** Dispatch id 16: goes on air. */
DRAVOPTT_API int DravoPtt_Dispatch16(DRAVOPTT_HANDLE hControl);
/** Dispatch id 18: joins the temporary group. */
DRAVOPTT_API int DravoPtt_Dispatch18(DRAVOPTT_HANDLE hControl, const char* pszText, const char* pszDeviceId);
/** Dispatch id 19: leaves the temporary group. */
DRAVOPTT_API int DravoPtt_Dispatch19(DRAVOPTT_HANDLE hControl, const char* pszDeviceId);
