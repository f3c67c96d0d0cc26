#pragma once

/* Local recording manager: it writes live streams into record files of the decoding library (framix), finds
 * them again, and shows them in its own management window. The program starts it after login with the
 * decoder handle and the recording root of the login (a folder the manager creates when missing), sets its
 * language, and ends it at exit.
 *
 * Recordings lie in <root>/<device IDNO>/<yyyy-mm-dd>/<name>, the name made by FRAMIX_MakeRecName from the
 * begin and end times (local time; the end is written into the name when the recording closes), the channel
 * and the kind. The IDNO folder is made safe (no separators, no leading dots) and always lies below the root.
 *
 * Texts are zero-terminated UTF-16. Functions return 0 for success and 1 for failure. Thread-safe; a handle is
 * used by one caller at a time. After a Close or Stop returns, no callback for that handle runs. */

#include "platform/WinTypes.h"

#ifdef __cplusplus
#define ARCHIVRA_API extern "C" __attribute__((visibility("default")))
#else
#define ARCHIVRA_API __attribute__((visibility("default")))
#endif

/* Record messages (ARCHIVRA_RecMsgCallback's code), each sent once when the state changes. */
enum {
    ARCHIVRA_REC_OK = 0,         /* the file is being written */
    ARCHIVRA_REC_FILE_ERROR = 1, /* the file cannot be made or written (the next key frame tries a new file) */
    ARCHIVRA_REC_DISK_FULL = 2,  /* the disk of the root is full (tried again as above) */
    ARCHIVRA_REC_NO_NAME = 3     /* the channel cannot be named in a record-file name (channels 0-8 can) */
};

/* Search messages (ARCHIVRA_SearchMsgCallback's code); exactly one ends every started search. */
enum {
    ARCHIVRA_SEARCH_END = 0,   /* value: the number of files delivered */
    ARCHIVRA_SEARCH_FAILED = 1 /* not initialised; value 0 */
};

/* One found file, as bytes: read each field at its offset (little-endian; texts UTF-16, zero-terminated). */
enum {
    ARCHIVRA_SR_DEVIDNO = 0,   /* device IDNO, 64 units */
    ARCHIVRA_SR_PATH = 128,    /* full path, 260 units */
    ARCHIVRA_SR_BEGIN = 648,   /* begin, SYSTEMTIME: year, month, day of week, day, hour, minute, second, ms */
    ARCHIVRA_SR_END = 664,     /* end, SYSTEMTIME */
    ARCHIVRA_SR_CHANNEL = 680, /* 32-bit, from 0 */
    ARCHIVRA_SR_RECTYPE = 684, /* 32-bit: 0 normal, 1 alarm (record kind 1) */
    ARCHIVRA_SR_KIND = 688,    /* 32-bit: the record kind given to ARCHIVRA_OpenRecHandle, when known; else 0 */
    ARCHIVRA_SR_SIZE = 692,    /* 32-bit file size in bytes (4 GiB - 1 at most) */
    ARCHIVRA_SEARCH_RECORD_BYTES = 696
};
typedef struct LocalSearchRecord {
    unsigned char bytes[ARCHIVRA_SEARCH_RECORD_BYTES];
} LocalSearchRecord;

/* Callbacks; nValue as the message lists say. */
typedef void (*ARCHIVRA_RecMsgCallback)(int nCode, int nValue, void* pUser);
typedef void (*ARCHIVRA_SearchMsgCallback)(int nCode, int nValue, void* pUser);
/* The record is valid during the call only. */
typedef void (*ARCHIVRA_SearchDataCallback)(const LocalSearchRecord* pRecord, void* pUser);

/**
 * Starts the manager over the decoder (not owned; it must outlive the manager; null: framix's published one)
 * with the recording root (copied; "/" and "\" both separate folders). A second call replaces the root. The
 * three reserved values are 0.
 * @return 0; 1 for a null or empty root, or a root folder that cannot be made
 */
ARCHIVRA_API int ARCHIVRA_Initialize(void* hDecoder, const char16_t* pszRootPath, int nReserved1, int nReserved2,
                                     int nReserved3);
/** Sets the language of the manager's own window from a language folder name (copied; "chinese" shows
 *  Chinese, anything else English). @return 0, 1 for a null name */
ARCHIVRA_API int ARCHIVRA_SetLanguage(const char16_t* pszLanguage);
/** Ends the manager; the root is forgotten. Open handles stay valid and write nothing more. @return 0 */
ARCHIVRA_API int ARCHIVRA_UnInitialize(void);

/* ---- Recording one live stream ---------------------------------------------------------------------------- */

/**
 * Creates a recording of a device channel (nRecKind 0 operator, 1 timed; 1 is named as an alarm recording).
 * The file is made at the first video key frame. nDevId is not used.
 * @return 0 and the handle in *phRec; 1 (null stored) without a root, IDNO or handle address
 */
ARCHIVRA_API int ARCHIVRA_OpenRecHandle(const char16_t* pszDevIdno, int nDevId, int nChannel, int nRecKind,
                                        void** phRec);
/** Sets (or with a null callback clears) the record-message callback. It runs on the thread that inputs the
 *  data; once a clearing call returns it runs no more. @return 0, 1 unknown handle */
ARCHIVRA_API int ARCHIVRA_SetRecMsgCB(void* hRec, void* pUser, ARCHIVRA_RecMsgCallback pfnCallback);
/**
 * One frame of the live stream: frame type 1 is the stream head (kept for the next file), other types are
 * stream frame-type codes with their two stamp words. Frames before the first key frame are dropped. The data
 * are copied before the call returns.
 * @return 0 taken (also dropped), 1 unknown handle, bad arguments or a failed write
 */
ARCHIVRA_API int ARCHIVRA_InputRecData(void* hRec, const void* pData, int nLength, int nFrameType, int nStampLow,
                                       int nStampHigh);
/** Copies the full path of the file being written (empty before the first key frame) into pszName, 260 units
 *  with the terminator. @return 0, 1 unknown handle or null buffer */
ARCHIVRA_API int ARCHIVRA_GetFileName(void* hRec, char16_t* pszName);
/** Completes the file (its end time goes into its name) and frees the handle. @return 0, 1 unknown handle */
ARCHIVRA_API int ARCHIVRA_CloseRecHandle(void* hRec);

/* ---- Searching local recordings ---------------------------------------------------------------------------- */

/** @return 0 and a new search handle in *phSearch; 1 for a null address */
ARCHIVRA_API int ARCHIVRA_OpenSearchHandle(void** phSearch);
/** The callbacks run on the search's own thread; set them before the start. @return 0, 1 unknown handle */
ARCHIVRA_API int ARCHIVRA_SetSearchMsgCB(void* hSearch, void* pUser, ARCHIVRA_SearchMsgCallback pfnCallback);
ARCHIVRA_API int ARCHIVRA_SetSearchDataCB(void* hSearch, void* pUser, ARCHIVRA_SearchDataCallback pfnCallback);
/**
 * Finds the recordings of the device on one day that overlap begin..end (seconds of the day), of one channel
 * (-1 all) and record type (0 normal, 1 alarm, -1 all), oldest first: one data callback per file, then one
 * message. A running search of the handle is stopped first.
 * @return 0 started, 1 unknown handle or null IDNO
 */
ARCHIVRA_API int ARCHIVRA_StartSearch(void* hSearch, const char16_t* pszDevIdno, int nChannel, int nRecType, int nYear,
                                      int nMonth, int nDay, int nBeginSecond, int nEndSecond);
/** Stops the search; returns after its thread has ended. From inside one of the search's own callbacks it
 *  returns at once, and no callback follows that one. @return 0, 1 unknown handle */
ARCHIVRA_API int ARCHIVRA_StopSearch(void* hSearch);
/** Stops and frees the handle; not from inside the search's own callbacks, nor may they start it again or set
 *  its callbacks (these wait for the search's thread or its callback). @return 0, 1 unknown handle */
ARCHIVRA_API int ARCHIVRA_CloseSearchHandle(void* hSearch);

/* ---- Management window ------------------------------------------------------------------------------------- */

/**
 * Shows the management window of the recordings under the root (by device and day; open the folder, delete)
 * modally, owned by hOwner (may be null). *pResult (when given) receives 1 when something was deleted, else 0.
 * @return 0 shown, 1 not initialised or no window library (a build without windows)
 */
ARCHIVRA_API int ARCHIVRA_ManageRec(HWND hOwner, int* pResult);
