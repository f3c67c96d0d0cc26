#pragma once

/* Map window library, first part: reverse geocoding, datum conversion, the map server address and the
 * marker calls of the bus lines (recorded only until the map window exists).
 *
 * Texts are zero-terminated UTF-16. Coordinates are degrees, first the longitude, then the latitude.
 * Functions return 0 for success and non-zero for failure or a bad handle. Thread-safe.
 *
 * Reverse geocoding asks an HTTP service with a Nominatim-style reverse API
 * ("<base>reverse?format=jsonv2&lat=..&lon=..&accept-language=.."; the answer's "display_name" is the
 * address, the first of "city", "town", "village", "county", "state" of its "address" object the city).
 * The base URL comes from MAP_SetGeocoderService, or, when that was never called, from [GEOCODER] "URL"
 * of "cartola.ini" beside this library (read on first use). Without a base URL every look-up fails. */

#ifdef __cplusplus
#define CARTOLA_API extern "C" __attribute__((visibility("default")))
#else
#define CARTOLA_API __attribute__((visibility("default")))
#endif

/* Result of an asynchronous look-up, on the geocoder's own thread: found is non-zero when an address was
 * found; the texts belong to the library and live only during the call; pKey is the caller's request key;
 * nReserved is 0; pUser is the value given to MAP_SetGeocoderCBEx. */
typedef void (*MAP_GeocoderCB)(int bFound, const char16_t* pszAddress, const char16_t* pszCity, void* pKey,
                               int nReserved, void* pUser);

/**
 * Sets the base URL of the geocoding service for geocoders opened afterwards ("http://host:port/path/";
 * a missing trailing '/' is added). Null or "" means no service.
 * @return 0
 */
CARTOLA_API int MAP_SetGeocoderService(const char* pszBaseUrl);

/**
 * Opens a geocoder and starts its thread. nEngine 3 and 9 ask for Chinese texts, any other engine for
 * English; nQueueSize bounds the waiting asynchronous requests (at least 1); nMode is kept, unused.
 * @return 0 with *phGeocoder set (the caller closes it with MAP_CloseGeocoder), 1 when phGeocoder is null
 */
CARTOLA_API int MAP_OpenGeocoder(int nEngine, int nQueueSize, int nMode, void** phGeocoder);

/**
 * Sets the result callback of the geocoder (null: results are dropped). Results already on their way may
 * still reach the previous callback.
 * @return 0, 1 for a bad handle
 */
CARTOLA_API int MAP_SetGeocoderCBEx(void* hGeocoder, void* pUser, MAP_GeocoderCB pfnCallback);

/**
 * Queues a reverse look-up of the position. Exactly one callback carrying pKey follows, unless the geocoder
 * is closed first.
 * @return 0 queued; 1 bad handle, bad coordinate texts or full queue
 */
CARTOLA_API int MAP_GeocoderAddress(void* hGeocoder, const char16_t* pszFirst, const char16_t* pszSecond, void* pKey);

/**
 * Looks the address (or the city) of the position up on the calling thread and writes at most nMaxChars
 * characters and a terminating zero into pBuffer (nMaxChars + 1 characters, owned by the caller).
 * @return 0 found; 1 bad arguments, no service, no answer or no address
 */
CARTOLA_API int MAP_GetCeoAddress(void* hGeocoder, const char16_t* pszFirst, const char16_t* pszSecond,
                                  char16_t* pBuffer, int nMaxChars);
CARTOLA_API int MAP_GetCeoCity(void* hGeocoder, const char16_t* pszFirst, const char16_t* pszSecond, char16_t* pBuffer,
                               int nMaxChars);

/**
 * Closes the geocoder: waiting requests are dropped, a running one is cut off, and after the return no
 * callback of this handle runs (called from inside its own callback, the last callback ends first).
 * @return 0, 1 for a bad handle
 */
CARTOLA_API int MAP_CloseGeocoder(void* hGeocoder);

/**
 * Converts a position between datums. nKind 0: WGS-84 and GCJ-02; 1: GCJ-02 and BD-09; 2: WGS-84 and
 * BD-09. A non-zero nFlag converts from the first datum to the second, 0 back (iteratively, to better
 * than 1e-9 degrees). Positions outside China are the same in WGS-84 and GCJ-02.
 * @return 0 with *pX and *pY set; 1 for an unknown kind, a value that is not finite or a null out
 */
CARTOLA_API int MAP_ConvertGps(int nKind, double dX, double dY, int nFlag, double* pX, double* pY);

/* Life cycle of the map window library: the program starts it at start-up, sets the language (the program's
 * language folder name, "english" or "chinese") and again after login with the skin, and ends it at exit.
 * Each call may be repeated; MAP_UnInitialize forgets the language and the skin. */

/** Starts the library. @return 0 */
CARTOLA_API int MAP_Initialize(void);
/** Sets the language of the map window's own texts from a language folder name (copied).
 * @return 0, 1 for a null name */
CARTOLA_API int MAP_InitLangague(const char16_t* pszLanguage);
/** Chooses the map window's skin (0: the default). @return 0 */
CARTOLA_API int MAP_LoadSkin(int nSkin);
/** Ends the library. @return 0 */
CARTOLA_API int MAP_UnInitialize(void);

/**
 * Remembers the map server's address and port (the tile and marker services of the map window).
 * @return 0, 1 when the address is null
 */
CARTOLA_API int MAP_SetMapIPPort(const char16_t* pszAddress, int nPort);

/* Marker calls of the map window. Until the window exists they keep each marker's last values per map
 * handle and draw nothing. */

/**
 * Makes a new marker on the map. @return 0 with *pnKey set (keys count up from 1 per map), 1 for a null out
 */
CARTOLA_API int MAP_InsertMarker(void* hMap, int* pnKey);
/**
 * Sets a marker's type, name, two point texts, a flag, two caller values and an extra text (texts copied).
 * @return 0, 1 for an unknown marker
 */
CARTOLA_API int MAP_UpdateMarker(void* hMap, int nKey, int nType, const char16_t* pszName,
                                 const char16_t* pszFirstPoints, const char16_t* pszSecondPoints, int nFlag,
                                 int nValue1, int nValue2, const char16_t* pszExtra);
/** Selects the marker. @return 0, 1 for an unknown marker */
CARTOLA_API int MAP_SelectMarker(void* hMap, int nKey);
/** Removes the marker. @return 0, 1 for an unknown marker */
CARTOLA_API int MAP_DeleteMarker(void* hMap, int nKey);
