#pragma once

/* Map window library: the map window (a slippy map of raster tiles with vehicles, markers and track layers
 * on it), reverse geocoding, datum conversion and the map server address.
 *
 * Texts are zero-terminated UTF-16. Coordinates are degrees, first the longitude, then the latitude; a list
 * of points passes comma-separated longitude texts and latitude texts. Functions return 0 for success and
 * non-zero for failure or a bad handle. The geocoder, datum and life-cycle functions are thread-safe; the
 * map window functions (MAP_IsInstallMapInfo to MAP_TKUpdateMarker below) are called on the program's UI
 * thread, and their callbacks come on that thread, never from inside a paint.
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

/* ---- The map window ----
 *
 * Tiles: map type t reads [MAP_t] "URL" of "MapType.ini" beside the program, a template in which {z},
 * {x}, {y} and {host} ("address:port" of MAP_SetMapIPPort) are replaced; without one, types 0 and 3 ask
 * "http://{host}/tiles/t/{z}/{x}/{y}.png" and type 1 reads "MapData/{z}/{x}/{y}.png" under the data root
 * (offline map data, the data root being "orvane/" in the
 * application-data folder). Where no tile arrives a labelled graticule is drawn, and tiles are asked again later.
 * Positions are drawn as given: the caller has converted them for the map type. */

/* The parent window of a map: the program's window handle of the widget the map fills. */
struct HWND__;
typedef struct HWND__* HWND;

/**
 * Whether offline map data (map type 1) is missing.
 * @return 1 while "MapData" under the data root holds no tile, else 0
 */
CARTOLA_API int MAP_IsInstallMapInfo(void);

/**
 * Creates a map window filling hParent. nMapType is the shown type (0, 1, 3 or one of [MAP_n] of
 * "MapType.ini"); nZoom the zoom level (3-18, clamped); the centre texts may be "" (the library's default
 * centre); nReserved is 0; pszSkin "default" or "blue" (the toolbar's look); bAutoAddress is kept
 * (the tips are the caller's, addresses included); pszMapTypes the types offered by the map-type menu, "%d," each. The
 * map loads its tiles in the background; MAP_IsLoadComplete tells when it is ready.
 * @return 0 with *phMap set (freed with MAP_FreeMap); 1 for a null out or a parent that is not a window
 */
CARTOLA_API int MAP_InitMap(int nMapType, HWND hParent, int nZoom, const char16_t* pszCenterLongitude,
                            const char16_t* pszCenterLatitude, int nReserved, const char16_t* pszSkin, int bAutoAddress,
                            const char16_t* pszMapTypes, void** phMap);
/** @return 0 once the map is ready (shown and laid out), 1 before and for a bad handle */
CARTOLA_API int MAP_IsLoadComplete(void* hMap);
/** The tiles the map shows now: how many it wants and how many of them have arrived (for tests and
 * screenshots that wait for a full map). @return 0 with both set, 1 for a bad handle or a null out */
CARTOLA_API int MAP_GetTileCount(void* hMap, int* pnWanted, int* pnLoaded);
/** Where a vehicle is drawn, in the map window's own coordinates (for tests and screenshots that point at it).
 * @return 0 with both set; 1 for a bad handle, a vehicle that is not on the map or has no position yet, or a
 * null out */
CARTOLA_API int MAP_GetVehiclePoint(void* hMap, void* pVehicle, int* pnX, int* pnY);
/** Refits the map to its parent's client area. @return 0, 1 for a bad handle */
CARTOLA_API int MAP_MoveWnd(void* hMap);
/** Destroys the map with its vehicles, markers and track layers; no callback of it runs afterwards.
 * @return 0, 1 for a bad handle */
CARTOLA_API int MAP_FreeMap(void* hMap);

/* Toolbar items (1-18): 1 point, 2 rectangle, 3 polygon, 4 area search, 5 full screen, 6 resource panel,
 * 7 save view, 8 map-type menu, 9 line, 10 circle; 11-18 are accepted and have no button. */
/** Shows (non-zero) or hides an item. @return 0, 1 for a bad handle or item */
CARTOLA_API int MAP_ShowToolbar(void* hMap, int nItem, int bShow);
/** Sets the state of a toggle item (5, 6): 0 drawn pressed, non-zero released. @return 0, 1 for a bad handle or item */
CARTOLA_API int MAP_ChangeToolbar(void* hMap, int nItem, int nState);

/** Centres the map on the position at the zoom level (3-18, clamped); nReserved is 0.
 * @return 0, 1 for a bad handle or position */
CARTOLA_API int MAP_SetCenter(void* hMap, const char16_t* pszLongitude, const char16_t* pszLatitude, int nZoom,
                              int nReserved);

/* A click on an entry of a vehicle's menu: the vehicle's key, the menu (0-4) and its sub-item (0 without
 * sub-items), the user value. */
typedef void (*MAP_ClickMenuCB)(void* pVehicle, int nMenu, int nSubItem, void* pUser);
/* Something the user did on the map, with up to three texts (null when absent; they live during the call):
 * 1 point, 2 rectangle, 3 polygon, 9 line, 10 circle drawn (longitudes, latitudes, "FF0000" or, for a
 * circle, its radius in metres); 4 area search (longitudes, latitudes, "FF0000"); 5 full screen;
 * 6 map-type menu; 7 save view (centre longitude, latitude, zoom); 8 map type chosen (the type as decimal
 * text); 11 resource panel. */
typedef void (*MAP_MarkerCB)(int nKind, const char16_t* pszFirst, const char16_t* pszSecond, const char16_t* pszThird,
                             void* pUser);
/** Sets the callback (null: none). @return 0, 1 for a bad handle */
CARTOLA_API int MAP_SetClickMenuCB(void* hMap, void* pUser, MAP_ClickMenuCB pfnCallback);
CARTOLA_API int MAP_SetMapMarkerCB(void* hMap, void* pUser, MAP_MarkerCB pfnCallback);

/* Vehicles are known by the caller's key (any non-null value, typically the address of its own entry). A
 * vehicle is drawn once it has a position. */
/** @return 0 when added; 1 for a bad handle, a null key or a key already on the map */
CARTOLA_API int MAP_InsertVehicle(void* hMap, void* pVehicle);
/** Selects the vehicle and pans it into view. @return 0, 1 for a bad handle or unknown vehicle */
CARTOLA_API int MAP_SelectVehicle(void* hMap, void* pVehicle);
/** @return 0, 1 for a bad handle or unknown vehicle */
CARTOLA_API int MAP_DeleteVehicle(void* hMap, void* pVehicle);
/** Sets the name drawn under the vehicle (copied). @return 0, 1 for a bad handle or unknown vehicle */
CARTOLA_API int MAP_SetVehicleName(void* hMap, void* pVehicle, const char16_t* pszName);
/** Sets the vehicle's glyph by icon type (1 car, 2 bus, 3 truck, 4 van, 5 coach, 6 tanker, 7 taxi, 8 police
 * car, 9 ambulance, 10 fire engine; others a car). @return 0, 1 for a bad handle or unknown vehicle */
CARTOLA_API int MAP_SetVehiIcon(void* hMap, void* pVehicle, int nIcon);
/** Sets entry nMenu (0-4) of the vehicle's right-click menu; bHasSub non-zero makes it a sub-menu of the
 * sub-items set afterwards with MAP_SetVehiPopMenuName (shown in sub-item order, unset ones skipped).
 * @return 0, 1 for a bad handle, unknown vehicle or menu */
CARTOLA_API int MAP_SetVehiMenu(void* hMap, void* pVehicle, int nMenu, const char16_t* pszCaption, int bHasSub);
/** @return 0, 1 for a bad handle, unknown vehicle, menu or a negative sub-item */
CARTOLA_API int MAP_SetVehiPopMenuName(void* hMap, void* pVehicle, int nMenu, int nSubItem, const char16_t* pszCaption);
/**
 * Moves the vehicle: position texts, direction sector 0-7 (0 north, clockwise in 45° steps), state icon
 * (its colour: 0 online, 1 offline, 2 parked with ACC on, 3 alarm, 8 alarm marker, 9 stopped with ACC on,
 * 10 stopped with ACC off, 11 input active; others online), speed and time texts and the HTML tip shown
 * on hover (all copied; null as ""; without a tip the window shows the name, speed and time).
 * @return 0, 1 for a bad handle, unknown vehicle or position
 */
CARTOLA_API int MAP_UpdateVehicle(void* hMap, void* pVehicle, const char16_t* pszLongitude, const char16_t* pszLatitude,
                                  int nSector, int nStateIcon, const char16_t* pszSpeed, const char16_t* pszTime,
                                  const char16_t* pszTip);

/* Markers: the user's points, areas and lines. */
/** Makes a new, empty marker. @return 0 with *pnKey set (keys count up from 1 per map), 1 for a bad handle
 * or a null out */
CARTOLA_API int MAP_InsertMarker(void* hMap, int* pnKey);
/**
 * Sets a marker (texts copied; null as ""): type 1 point, 2 rectangle (two corners), 3 polygon, 4 and 9
 * line, 10 circle (centre, radius in metres from pszRadius); its name; the point lists; the category
 * (a point's glyph); the colour "RRGGBB" (hexadecimal); the HTML pop-up shown on a click (none when "").
 * @return 0, 1 for a bad handle or an unknown marker
 */
CARTOLA_API int MAP_UpdateMarker(void* hMap, int nKey, int nType, const char16_t* pszName,
                                 const char16_t* pszLongitudes, const char16_t* pszLatitudes, int nCategory,
                                 const char16_t* pszColor, const char16_t* pszPopup, const char16_t* pszRadius);
/** Selects the marker and pans it into view. @return 0, 1 for a bad handle or an unknown marker */
CARTOLA_API int MAP_SelectMarker(void* hMap, int nKey);
/** Removes the marker. @return 0, 1 for a bad handle or an unknown marker */
CARTOLA_API int MAP_DeleteMarker(void* hMap, int nKey);

/* Track layers: a polyline of pushed points and markers by index; index 1000 is the current position. A
 * track handle is valid until MAP_TKDeleteTrack or the map's MAP_FreeMap. */
/** @return 0 with *phTrack set, 1 for a bad map or a null out */
CARTOLA_API int MAP_TKInsertTrack(void* hMap, void** phTrack);
/** @return 0, 1 for a bad handle */
CARTOLA_API int MAP_TKDeleteTrack(void* hTrack);
/** Sets the line colour "RRGGBB". @return 0, 1 for a bad handle or colour */
CARTOLA_API int MAP_TKSetTrackColor(void* hTrack, const char16_t* pszColor);
/** Appends a point to the line; shown at the next MAP_TKDrawPoint. @return 0, 1 for a bad handle or position */
CARTOLA_API int MAP_TKPushPoint(void* hTrack, const char16_t* pszLongitude, const char16_t* pszLatitude);
/** Draws the points pushed so far. @return 0, 1 for a bad handle */
CARTOLA_API int MAP_TKDrawPoint(void* hTrack);
/** Makes marker nIndex (>= 0; 1000 the current position) with a vehicle glyph (icon type) or point kind;
 * an existing one is replaced. @return 0, 1 for a bad handle or index */
CARTOLA_API int MAP_TKInsertMarker(void* hTrack, int nIndex, int nIcon);
/** Selects marker nIndex and pans it into view; -1 the current position. @return 0, 1 for a bad handle or
 * unknown marker */
CARTOLA_API int MAP_TKSelectMarker(void* hTrack, int nIndex);
/**
 * Fills marker nIndex: name, position, direction sector 0-7, point kind (0 normal, 3 alarm, 4 parking, 5
 * start, 6 end; others normal), event text, HTML tip, highlight (non-zero: drawn emphasised), speed and time
 * texts (texts copied; null as "").
 * @return 0, 1 for a bad handle, unknown marker or position
 */
CARTOLA_API int MAP_TKUpdateMarker(void* hTrack, int nIndex, const char16_t* pszName, const char16_t* pszLongitude,
                                   const char16_t* pszLatitude, int nSector, int nKind, const char16_t* pszEvent,
                                   const char16_t* pszTip, int bHighlight, const char16_t* pszSpeed,
                                   const char16_t* pszTime);
