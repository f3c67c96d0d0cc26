#pragma once

/* Bus-line HTTP service client: the stations of a bus line, the start and end points of the lines and the
 * vehicle types, fetched over HTTP from the bus-line service.
 *
 * The service's base URL comes from HTTP_Initialize, or, when that was never called, from [CONFIG] "URL"
 * of "webquill.ini" beside this library (read on first use; default "http://127.0.0.1/"). Requests (each a
 * GET relative to the base URL, answered as UTF-8 text, one item per line):
 *   "line/startpoints", "line/endpoints", "line/vehicletypes": one name per line;
 *   "line/stations" or "line/stations?name=<line name>": one station per line as
 *   "<first coordinate>,<second coordinate>[,<station name>]".
 *
 * Every request runs on the caller's thread and delivers its results through the handle's callback before it
 * returns. Texts handed to callbacks are in the process's ANSI code page and live only during the call.
 * Functions return 0 for success and 1 for failure or a bad handle. Thread-safe. */

#ifdef __cplusplus
#define WEBQUILL_API extern "C" __attribute__((visibility("default")))
#else
#define WEBQUILL_API __attribute__((visibility("default")))
#endif

/* Size of a station record and the offsets of its fields. The rest of the record is zero. */
#define WEBQUILL_STATION_SIZE 1312
#define WEBQUILL_STATION_NAME_OFFSET 16 /* station name, NUL-terminated, ANSI code page */
#define WEBQUILL_STATION_NAME_SIZE 256

/* Station callback: one call per station of the line; the record (WEBQUILL_STATION_SIZE bytes) starts with
 * two little-endian 8-byte floating-point values, the station's first and second coordinate. */
typedef void (*HTTP_LineGPSInfoCB)(const void* pStation, void* pUser);
/* Line-message callback: (1, number of stations) after a station request of the handle has been answered,
 * (0, 0) when it failed. Registering it on a handle that already answered a station request calls it once
 * at once with that request's outcome. */
typedef void (*HTTP_GetLineMsgCB)(int nMsg, int nValue, void* pUser);
/* Start/end point callback: one point name per call; nKind 0 for a start point, 1 for an end point. */
typedef void (*HTTP_GetStartEndPointCB)(int nKind, const char* pszName, void* pUser);
/* Vehicle-type callback: one vehicle type name per call. */
typedef void (*HTTP_VehicleTypeCB)(const char* pszName, void* pUser);

/**
 * Sets the service's base URL (a trailing "/" is added when missing); null or empty reads it from
 * "webquill.ini" as above. May be called again to change it.
 * @return 0, 1 when the URL is not http:// or https://
 */
WEBQUILL_API int HTTP_Initialize(const char* pszBaseUrl);

/**
 * Closes every open handle. Later calls open handles again (with the same base URL).
 * @return 0
 */
WEBQUILL_API int HTTP_UnInitialize(void);

/**
 * Opens a handle for one series of requests.
 * @param pHandle receives the handle (a small positive number)
 * @return 0, 1 when pHandle is null
 */
WEBQUILL_API int HTTP_OpenLineInfo(int* pHandle);

/**
 * Closes the handle; no callback of it runs after this returns.
 * @return 0, 1 for an unknown handle
 */
WEBQUILL_API int HTTP_CloseLineInfo(int nHandle);

/**
 * Registers the station callback and, when it is not null, requests the stations: of the line named by
 * HTTP_GetLineGPSInfoEx on this handle, else of the service's current line ("line/stations").
 * @return 0 when the request was answered (also with no station), 1 for an unknown handle or a failed request
 */
WEBQUILL_API int HTTP_SetLineGPSInfoCB(int nHandle, void* pUser, HTTP_LineGPSInfoCB pfnCallback);

/**
 * Registers the line-message callback (see its type).
 * @return 0, 1 for an unknown handle
 */
WEBQUILL_API int HTTP_SetGetLineMsgCB(int nHandle, void* pUser, HTTP_GetLineMsgCB pfnCallback);

/**
 * Names the line (ANSI code page, at most 255 bytes) whose stations this handle asks for, and, when a
 * station callback is registered, requests them at once.
 * @return 0, 1 for an unknown handle, a missing name or a failed request
 */
WEBQUILL_API int HTTP_GetLineGPSInfoEx(int nHandle, const char* pszLineName);

/**
 * Registers the start/end point callback.
 * @return 0, 1 for an unknown handle
 */
WEBQUILL_API int HTTP_SetGetStartEndPointCB(int nHandle, void* pUser, HTTP_GetStartEndPointCB pfnCallback);

/**
 * Requests the start points; each arrives through the start/end point callback with kind 0.
 * @return 0, 1 for an unknown handle or a failed request
 */
WEBQUILL_API int HTTP_GetStartPoint(int nHandle);

/**
 * Requests the end points; each arrives through the start/end point callback with kind 1.
 * @return 0, 1 for an unknown handle or a failed request
 */
WEBQUILL_API int HTTP_GetEndPoint(int nHandle);

/**
 * Registers the vehicle-type callback.
 * @return 0, 1 for an unknown handle
 */
WEBQUILL_API int HTTP_SetVehicleTypeCB(int nHandle, void* pUser, HTTP_VehicleTypeCB pfnCallback);

/**
 * Requests the vehicle types; each arrives through the vehicle-type callback.
 * @return 0, 1 for an unknown handle or a failed request
 */
WEBQUILL_API int HTTP_GetVehicleType(int nHandle);
