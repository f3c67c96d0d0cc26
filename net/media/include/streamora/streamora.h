#pragma once

/* The network media library: media-server addresses, real-time and recorded streams, talk-back,
 * broadcast, snapshots and transparent queries.
 *
 * Handles are the addresses of the library's channel objects. Every export that takes a handle treats NULL,
 * (STREAMORA_HANDLE)-1 and any value that is not a live handle as no handle and returns 1; otherwise 0 is
 * success and 1 failure unless a function says otherwise. Every Open stores a NULL handle when it fails. When
 * memory runs out an export fails and leaves nothing half made; no exception leaves the library. Callbacks run
 * on the library's pool threads, never on the caller's thread; after a Stop or Close returns no callback for
 * that handle runs. */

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
 * library was not started. Channels still open are not closed; the timed-snapshot scheduler stops (as
 * STREAMORA_SNStopSnapshotTimer). It waits for the library's threads, and their callbacks, with the start and
 * stop serialised: no callback of the library may start or stop it.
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
 * deletes it; the handle is invalid afterwards. The search and download handles (SF, DF) may be closed, and
 * stopped, from inside their own callbacks: the call returns at once, no further callback runs and the
 * handle's thread ends and frees it when the callback has returned. The other channels must not be closed
 * from their own callbacks (they may be stopped).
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

/* ---- Record-file search (SF), remote playback and playback download (PB), record-file download (DF) ---- */

/* One recording file found by a search (328 bytes, little-endian). The library fills it; the caller hands it
 * back unchanged to playback and download. Values the library does not interpret are passed through. */
typedef struct SearchFileRecord {
    char szFile[252]; /* file name, NUL-padded */
    int nChannel;     /* found-file value at 252 */
    int nYear;        /* date of the file */
    int nMonth;
    int nDay;
    int nBegSeconds;    /* begin, seconds of the day */
    int nEndSeconds;    /* end, seconds of the day */
    char szDevIdno[32]; /* device id, at most 31 characters */
    int nRecType;       /* found-file value at 296 */
    int nFileSize;      /* bytes; KiB in a search by date when "RecSearchMBSize" is set */
    int nFileType;      /* found-file value at 304 */
    int nLocation;      /* search by date: 1; server search: found-file value at 308 */
    int nServerId;      /* found-file value at 312 */
} SearchFileRecord;

/* Messages of the search and download workers: (1, code) failed, (3, 0) complete, (4, offset) progress. */
typedef void (*TransMsgCallback)(int nMsg, int nParam, void* pUser);
/* One found file; the record is valid for the call only. Runs on the search's worker thread. */
typedef void (*SearchFileCallback)(const SearchFileRecord* pRecord, void* pUser);

/**
 * Opens a search: type 1 by date on a device, types 2 and 4 through the user server.
 * @return 0 with the handle in *phHandle; 1 for another type, when it cannot be created or for a NULL out
 * pointer
 */
STREAMORA_API int STREAMORA_SFOpenSrchFile(STREAMORA_HANDLE* phHandle, const char* pszDevIdno, int nSearchType,
                                           int nSearchParam);
/** Fixed server (at most 31 characters) instead of the user server; clears the session sent. @return 0 */
STREAMORA_API int STREAMORA_SFSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int nReserved);
/** Message callback of the search's worker thread: (1, code) failure, (3, 0) complete. @return 0 */
STREAMORA_API int STREAMORA_SFSetSearchMsgCB(STREAMORA_HANDLE hHandle, void* pUser, TransMsgCallback pfnCallback);
/** The last worker message once. @return 0 with both written; 1 when none is pending */
STREAMORA_API int STREAMORA_SFGetSearchMsg(STREAMORA_HANDLE hHandle, int* pMsg, int* pParam);
/** Result callback, one call per file on the worker thread. @return 0 */
STREAMORA_API int STREAMORA_SFSetSearchFileCB(STREAMORA_HANDLE hHandle, void* pUser, SearchFileCallback pfnCallback);
/**
 * Starts a search: year, month, day, value 4, value 5, begin and end (seconds of the day), value 8 (not sent).
 * @return by date: 1 started, 0 already running; server search: 0 started, 1 already running
 */
STREAMORA_API int STREAMORA_SFStartSearchFile(STREAMORA_HANDLE hHandle, int n1, int n2, int n3, int n4, int n5, int n6,
                                              int n7, int n8);
/** The same with eleven values (server search: begin date and time, end date and time, four more). */
STREAMORA_API int STREAMORA_SFStartSearchFileEx(STREAMORA_HANDLE hHandle, int n1, int n2, int n3, int n4, int n5,
                                                int n6, int n7, int n8, int n9, int n10, int n11);
/** Stores the search parameter. @return 0 */
STREAMORA_API int STREAMORA_SFSetSearchParam(STREAMORA_HANDLE hHandle, int nParam);
/** Stops the worker; no callback runs afterwards. @return 1 when a running worker was stopped, else 0 */
STREAMORA_API int STREAMORA_SFStopSearchFile(STREAMORA_HANDLE hHandle);

/** Opens a record-file download; the value is kept and not used. @return 0 with the handle; 1 when it cannot
 *  be created or phHandle is NULL */
STREAMORA_API int STREAMORA_DFOpenDownFile(STREAMORA_HANDLE* phHandle, int nValue);
/** Fixed server instead of the user server; clears the session sent. @return 0 */
STREAMORA_API int STREAMORA_DFSetRealServer(STREAMORA_HANDLE hHandle, const char* pszAddr, int nPort, int nReserved);
/**
 * Message callback on the download's worker thread: (1, code) failure (101 no server, 107 busy, 110 lost or
 * silent, 102 the local file cannot be written or the server sent a piece out of bounds, else the server's
 * code), (3, 0) complete, (4, offset) the file offset reached after each stored piece. @return 0
 */
STREAMORA_API int STREAMORA_DFSetDFileMsgCB(STREAMORA_HANDLE hHandle, void* pUser, TransMsgCallback pfnCallback);
/** The last message once. @return 0 with both written; 1 when none is pending */
STREAMORA_API int STREAMORA_DFGetDFileMsg(STREAMORA_HANDLE hHandle, int* pMsg, int* pParam);
/** The worker's receive rate in KB/s. @return 0 */
STREAMORA_API int STREAMORA_DFGetFlowRate(STREAMORA_HANDLE hHandle, int* pRate);
/**
 * Downloads the file into pszLocalPath, resuming at the local file's size (the caller's record is copied).
 * @return 0 started; 1 when running, when the local file cannot be opened or the worker cannot be started
 */
STREAMORA_API int STREAMORA_DFStartDownFile(STREAMORA_HANDLE hHandle, const SearchFileRecord* pFile,
                                            const char* pszLocalPath);
/** Stops the worker, closes the local file and deletes it when it is empty. @return 0 */
STREAMORA_API int STREAMORA_DFStopDownFile(STREAMORA_HANDLE hHandle);

/**
 * Opens a playback channel ("PlaybackDelayMinSecond" of the library's INI is read here).
 * @return 0 with the handle in *phHandle; 1 when it cannot be created or phHandle is NULL
 */
STREAMORA_API int STREAMORA_PBOpenPlayBack(STREAMORA_HANDLE* phHandle);
/**
 * Plays a found file (the record is copied) from nBeginMs (milliseconds from the file's start; a value above the
 * file's begin of day in milliseconds is taken as a time of day and reduced by it) into hWnd through the
 * channel's own decoder (none for a NULL window). Messages through STREAMORA_PBSetPlayMsgCallBack: -5
 * connected, -12 the server's end, -16 the buffered stream played out after the end, -11 error frame.
 * @return 0 started; 1 when running, or the temporary file cannot be made
 */
STREAMORA_API int STREAMORA_PBStartPlayback(STREAMORA_HANDLE hHandle, const SearchFileRecord* pFile, int nA,
                                            unsigned nBeginMs, int nC, int nIFrame, void* hWnd, int nMode);
/**
 * Downloads a found file through the playback channel into a record file: a 512-byte preamble (a file that
 * already holds one keeps it), then the repackaged frames. nAppend keeps what the file holds.
 * @return 0 started; 1 when running, without a path, or when the file cannot be opened
 */
STREAMORA_API int STREAMORA_PBStartDown(STREAMORA_HANDLE hHandle, const SearchFileRecord* pFile, int nA, int nPosition,
                                        int nC, int nIFrame, const char* pszLocalPath, int nAppend);
/** Stops playback, closes the decoder and deletes the temporary file. @return 0; 1 when not started */
STREAMORA_API int STREAMORA_PBStopPlayback(STREAMORA_HANDLE hHandle);
/** Stops a playback download; the file stays. @return 0; 1 when not started */
STREAMORA_API int STREAMORA_PBStopDown(STREAMORA_HANDLE hHandle);
/** Pauses feeding the decoder (nothing is sent to the server). @return 0 */
STREAMORA_API int STREAMORA_PBPause(STREAMORA_HANDLE hHandle, int nPause);
/** The decoder's play rate. @return 0 */
STREAMORA_API int STREAMORA_PBSetPlayRate(STREAMORA_HANDLE hHandle, int nRate);
/**
 * Seeks to nMs from the file's start: inside the buffer only the decoder is reset; beyond it the server is asked
 * (control frame 21) and older frames are dropped. @return 0; 1 before any stamp or file information is known
 */
STREAMORA_API int STREAMORA_PBSetPlayTime(STREAMORA_HANDLE hHandle, int nMs);
/** Key frames only (the server is told at the next tick). @return 0 */
STREAMORA_API int STREAMORA_PBSetPlayIFrame(STREAMORA_HANDLE hHandle, int nOn);
/** The played position in milliseconds from the file's start. @return 0 */
STREAMORA_API int STREAMORA_PBGetPlayTime(STREAMORA_HANDLE hHandle, int* pMs);
/** The downloaded position in milliseconds (the whole length after the server's end). @return 0 */
STREAMORA_API int STREAMORA_PBGetDownTime(STREAMORA_HANDLE hHandle, int* pMs);
/** Sound of the own decoder on or off. @return 0 */
STREAMORA_API int STREAMORA_PBPlaySound(STREAMORA_HANDLE hHandle, int nOn);
/** Volume of the own decoder. @return 0 */
STREAMORA_API int STREAMORA_PBSetVolume(STREAMORA_HANDLE hHandle, int nVolume);
/** A picture of the own decoder. @return the decoder's result */
STREAMORA_API int STREAMORA_PBCaptureBMP(STREAMORA_HANDLE hHandle, const char* pszPath);
/** Repaints the own decoder's window. @return the decoder's result */
STREAMORA_API int STREAMORA_PBAdjustedWndRect(STREAMORA_HANDLE hHandle);
/** The last message once. @return 0 with the code written; 1 when none is pending */
STREAMORA_API int STREAMORA_PBGetPlayMsg(STREAMORA_HANDLE hHandle, int* pMsg);
/** The media connection's receive rate in KB/s. @return 0; 1 when not started */
STREAMORA_API int STREAMORA_PBGetFlowRate(STREAMORA_HANDLE hHandle, int* pRate);

/* ---- Live video (no family letters) and live audio (RA) ---- */

/**
 * Opens a live-video channel of a device's channel and stream type (replaced by "RealPlayStreamType" when the
 * library INI sets "RealPlayStreamEnable"). The extra value is kept; the fifth argument is ignored.
 * @return 0 with the handle in *phHandle; 1 when the channel cannot be created or phHandle is NULL
 */
STREAMORA_API int STREAMORA_OpenRealPlay(const char* pszDevIdno, int nChannel, int nStreamType, int nExtra,
                                         int nReserved, STREAMORA_HANDLE* phHandle);
/**
 * Raw frames: every frame as received (stream head 1, key frame 0x63643000, other frame 0x63643100, audio
 * 0x63643230, data 0x63643939), on a connection-pool thread; (NULL, NULL) clears it and waits for a call in
 * progress. @return 0
 */
STREAMORA_API int STREAMORA_SetRealDataCallBack(STREAMORA_HANDLE hHandle, void* pUser, RealDataCallback pfnCallback);
/**
 * Repackaged frames (video with a 32-byte head, audio and data with a 16-byte head; the record-file frame
 * layout); the bytes live in a buffer of the channel, valid for the call only. @return 0
 */
STREAMORA_API int STREAMORA_SetRealDataCallBackEx(STREAMORA_HANDLE hHandle, void* pUser, RealDataCallback pfnCallback);
/**
 * Callbacks of the channel's own decoder, of the decoding library's types (FRAMIX_DecCallback,
 * FRAMIX_DisplayCallback, FRAMIX_UsrDataCallback); they run on the decoder's threads. Display and user data
 * reach an open decoder at once, the decoded-frame callback at the next StartView. Setting a callback, and
 * StartView, StopView, StopRealPlay and the close, wait for a callback of the own decoder that is running: these
 * callbacks may call the channel's other exports, but not these. @return 0
 */
STREAMORA_API int STREAMORA_SetRealDecCallBack(STREAMORA_HANDLE hHandle, void* pUser, void* pfnCallback);
STREAMORA_API int STREAMORA_SetRealDisplayCallBack(STREAMORA_HANDLE hHandle, void* pUser, void* pfnCallback);
STREAMORA_API int STREAMORA_SetRealDecUsrDataCallBack(STREAMORA_HANDLE hHandle, void* pUser, void* pfnCallback);
/**
 * Starts the channel: with a window (an HWND) its own decoder draws there; without one only the callbacks get
 * frames. Message 0 follows the server's PLAY answer; failures come as messages and the channel reconnects.
 * @return 0; 1 when already started or the library is not started
 */
STREAMORA_API int STREAMORA_StartRealPlay(STREAMORA_HANDLE hHandle, void* hWnd, int nMode);
/** Stops the channel (TEARDOWN when playing) and closes its own decoder. @return 0; 1 when not started */
STREAMORA_API int STREAMORA_StopRealPlay(STREAMORA_HANDLE hHandle);
/** Opens the own decoder on a window (nothing for NULL) without touching the connection. @return 0 */
STREAMORA_API int STREAMORA_StartView(STREAMORA_HANDLE hHandle, void* hWnd, int nMode);
/** Closes the own decoder. @return 0 */
STREAMORA_API int STREAMORA_StopView(STREAMORA_HANDLE hHandle);
/** Passed to the own decoder; its result (1 without one). */
STREAMORA_API int STREAMORA_SetStreamMode(STREAMORA_HANDLE hHandle, int nMode);
STREAMORA_API int STREAMORA_SetDelayTime(STREAMORA_HANDLE hHandle, int nMinMs, int nMaxMs);
/** Redraws the own decoder's picture after a resize. @return 0 */
STREAMORA_API int STREAMORA_AdjustedWndRect(STREAMORA_HANDLE hHandle);
/** Sound on asks the server for audio (SET_PARAMETER "OpenAudio: 1") once connected. @return 0 */
STREAMORA_API int STREAMORA_PlaySound(STREAMORA_HANDLE hHandle, int nOn);
/** @return 0; 1 without an own decoder */
STREAMORA_API int STREAMORA_SetVolume(STREAMORA_HANDLE hHandle, int nVolume);
/** Pictures of the own decoder. @return the capture's result; 1 without an own decoder */
STREAMORA_API int STREAMORA_CaptureBMP(STREAMORA_HANDLE hHandle, const char* pszPath);
STREAMORA_API int STREAMORA_CaptureJPEG(STREAMORA_HANDLE hHandle, const char* pszPath);
/** Split-picture stubs. @return 0 with an own decoder, else 1 */
STREAMORA_API int STREAMORA_GetDivPlay(STREAMORA_HANDLE hHandle, int n1, int n2);
STREAMORA_API int STREAMORA_GetDivRect(STREAMORA_HANDLE hHandle, int n1, int n2);
STREAMORA_API int STREAMORA_SetDivHwnd(STREAMORA_HANDLE hHandle, int n1, int n2);
STREAMORA_API int STREAMORA_SetDivPlay(STREAMORA_HANDLE hHandle, int n1, int n2);
STREAMORA_API int STREAMORA_SetDivRect(STREAMORA_HANDLE hHandle, int n1, int n2);
/**
 * Queues a pan-tilt-zoom request; one per tick goes out as SET_PARAMETER "PtzCtrl: a,b,c", at most five wait
 * (the oldest is dropped). @return 0; 1 when not started or not playing
 */
STREAMORA_API int STREAMORA_PtzCtrl(STREAMORA_HANDLE hHandle, int a, int b, int c);
/** Receive rate of a started channel in KB/s. @return 0; 1 (and rate 0) when not started */
STREAMORA_API int STREAMORA_GetFlowRate(STREAMORA_HANDLE hHandle, int* pRate);

/** Live audio: opens a listening channel of a device's channel. @return 0 with the handle; 1 when it cannot be
 * created or phHandle is NULL */
STREAMORA_API int STREAMORA_RAOpenRealAudio(const char* pszDevIdno, int nChannel, int nStreamType, int nExtra,
                                            int nReserved, STREAMORA_HANDLE* phHandle);
/** Opens the audio player and starts the channel. @return 0; 1 when already started */
STREAMORA_API int STREAMORA_RAStartRealAudio(STREAMORA_HANDLE hHandle);
/** Stops the channel and closes the player. @return 0; 1 when not started */
STREAMORA_API int STREAMORA_RAStopRealAudio(STREAMORA_HANDLE hHandle);
/** Passed to the audio player; its result. */
STREAMORA_API int STREAMORA_RAPlaySound(STREAMORA_HANDLE hHandle, int nOn);
STREAMORA_API int STREAMORA_RASetVolume(STREAMORA_HANDLE hHandle, int nVolume);

/* ---- Device snapshots (SN) and transparent queries (QT) ---- */

/* A piece of a snapshot picture (valid for the call only), its length and its byte offset in the picture. */
typedef void (*SnapDataCallback)(const void* pPiece, int nLength, int nOffset, void* pUser);
/* Answer data of a transparent query (valid for the call only). */
typedef void (*QueryTransparentDataCallback)(const void* pData, int nLength, void* pUser);

/** Opens a snapshot channel (option 0, or the option byte the device understands). @return 0 with the handle;
 * 1 when it cannot be created or phHandle is NULL */
STREAMORA_API int STREAMORA_SNOpenSnapshot(STREAMORA_HANDLE* phHandle, const char* pszDevIdno, int nChannel);
STREAMORA_API int STREAMORA_SNOpenSnapshotEx(STREAMORA_HANDLE* phHandle, const char* pszDevIdno, int nChannel,
                                             int nOption);
/** Picture pieces, on a connection-pool thread. Pieces that would pass 5,120,000 bytes are dropped. @return 0 */
STREAMORA_API int STREAMORA_SNSetSnapDataCB(STREAMORA_HANDLE hHandle, void* pUser, SnapDataCallback pfnCallback);
/** Asks for one picture; the end frame gives message -12, an error -11; the channel then stops itself and does
 * not reconnect. @return 0; 1 when started */
STREAMORA_API int STREAMORA_SNStartSnapshot(STREAMORA_HANDLE hHandle);
/** @return 0; 1 when not started */
STREAMORA_API int STREAMORA_SNStopSnapshot(STREAMORA_HANDLE hHandle);

/** Opens a transparent query to a device. @return 0 with the handle; 1 when it cannot be created */
STREAMORA_API int STREAMORA_QTOpenQueryTransparent(STREAMORA_HANDLE* phHandle, const char* pszDevIdno);
/** Message callback (as the other families). @return 0 */
STREAMORA_API int STREAMORA_QTSetQueryTransparentMsgCB(STREAMORA_HANDLE hHandle, void* pUser,
                                                       MediaMsgCallback pfnCallback);
/** Answer data, on a connection-pool thread. @return 0 */
STREAMORA_API int STREAMORA_QTSetQueryTransparentDataCB(STREAMORA_HANDLE hHandle, void* pUser,
                                                        QueryTransparentDataCallback pfnCallback);
/** Sends the query type and parameter (at most 255 characters); ends with -12 or -11 and stops itself.
 * @return 0; 1 when started */
STREAMORA_API int STREAMORA_QTStartQueryTransparent(STREAMORA_HANDLE hHandle, int nQueryType, const char* pszParam);
/** @return 0; 1 when not started */
STREAMORA_API int STREAMORA_QTStopQueryTransparent(STREAMORA_HANDLE hHandle);
/** Stops and deletes the channel. @return 0; 1 for no handle */
STREAMORA_API int STREAMORA_QTCloseQueryTransparent(STREAMORA_HANDLE hHandle);

/* ---- Talk-back (TB) and broadcast (BC) ---- */

/** Opens a talk-back channel to a device's channel. @return 0 with the handle; 1 when it cannot be created */
STREAMORA_API int STREAMORA_TBOpenTalkback(const char* pszDevIdno, int nChannel, int nExtra,
                                           STREAMORA_HANDLE* phHandle);
/** Opens the microphone and the player and starts the channel: the encoder's head goes first, then audio in
 * batches of four or five frames. @return 0; 1 when started or when there is no microphone */
STREAMORA_API int STREAMORA_TBStartTalkback(STREAMORA_HANDLE hHandle);
/** Stops the channel, then closes capture, encoder and player. @return 0; 1 when not started */
STREAMORA_API int STREAMORA_TBStopTalkback(STREAMORA_HANDLE hHandle);
/** Passed to the audio player; its result. */
STREAMORA_API int STREAMORA_TBPlaySound(STREAMORA_HANDLE hHandle, int nOn);
STREAMORA_API int STREAMORA_TBSetVolume(STREAMORA_HANDLE hHandle, int nVolume);
/** Opens a broadcast without devices. @return 0 with the handle; 1 (and a NULL handle) when it cannot be
 * created */
STREAMORA_API int STREAMORA_BCOpenBroadcast(STREAMORA_HANDLE* phHandle);
/** Adds a device (id of at most 39 characters); while connected it reaches the server at the next tick; the
 * first device is the one the address request names. @return 0; 1 when present or the id is too long */
STREAMORA_API int STREAMORA_BCAddDevice(STREAMORA_HANDLE hHandle, const char* pszDevIdno, int nChannel);
/** @return 0; 1 when absent */
STREAMORA_API int STREAMORA_BCDelDevice(STREAMORA_HANDLE hHandle, const char* pszDevIdno, int nChannel);
/** As talk-back; message 0 and the device list follow the connect. */
STREAMORA_API int STREAMORA_BCStartBroadcast(STREAMORA_HANDLE hHandle);
STREAMORA_API int STREAMORA_BCStopBroadcast(STREAMORA_HANDLE hHandle);

/* ---- Timed snapshots (one scheduler for the library) ---- */

/* A whole timed picture: device id, channel, the picture (valid for the call only) and its length. */
typedef void (*SnapTimerDataCallback)(const char* pszDevIdno, int nChannel, const void* pPicture, int nLength,
                                      void* pUser);
/** Puts the scheduler in the library's pool (once; nothing before STREAMORA_Initialize). @return 0; 1 when
 *  the scheduler cannot be made (as every SN timer export) */
STREAMORA_API int STREAMORA_SNOpenSnapshotTimer(void);
/** The scheduler's run interval in milliseconds (100 at first). @return 0 */
STREAMORA_API int STREAMORA_SNSetSnapshotTimerInterval(unsigned int nMs);
/** The picture callback, on a connection-pool thread. Removing a device channel and stopping the scheduler wait
 *  for the picture callbacks: the callback may add device channels and change their times, but not remove one
 *  or stop the scheduler. @return 0 */
STREAMORA_API int STREAMORA_SNSetSnapshotTimerDataCB(void* pUser, SnapTimerDataCallback pfnCallback);
/** Action 0 adds a device channel (pictures every nTimedSec seconds, in bursts of nBurstCount pictures
 * nBurstSec apart), 1 removes it, 2 changes its times. @return 0 when done; 1 otherwise */
STREAMORA_API int STREAMORA_SNSetSnapshotDev(const char* pszDevIdno, int nChannel, int nAction, int nTimedSec,
                                             int nBurstSec, int nBurstCount);
/** Stops and removes every task and takes the scheduler out of the pool. @return 0 */
STREAMORA_API int STREAMORA_SNStopSnapshotTimer(void);
