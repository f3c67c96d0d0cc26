/*
 * Lets the search and playback code reach the libraries through function pointers. Each pointer
 * defaults to the library function, so a default-built table is the real one and a test replaces
 * just the entries it needs. Callers fetch the table anew for each operation, so a handle opened
 * through one table is closed through whichever is installed by then.
 */
#pragma once

// The media library's search and playback functions and the local recording manager's search, as one
// installable call table: tests put a recorder of their own, or the real libraries against platsim, behind
// the search objects and the playback session.

#include "archivra/archivra.h"
#include "streamora/streamora.h"

struct PlaybackCalls {
    // Record-file search (streamora).
    int (*sfOpen)(STREAMORA_HANDLE*, const char* pszDevIdno, int nLocation, int nFileType) = &STREAMORA_SFOpenSrchFile;
    // The void* is the user pointer that the callback gets back; the search objects pass
    // themselves.
    int (*sfSetMsgCB)(STREAMORA_HANDLE, void*, TransMsgCallback) = &STREAMORA_SFSetSearchMsgCB;
    int (*sfSetFileCB)(STREAMORA_HANDLE, void*, SearchFileCallback) = &STREAMORA_SFSetSearchFileCB;
    // After the handle come year, month, day, record type, channel, begin second, end second and
    // alarm type. All are int, so the compiler does not notice a swapped pair.
    int (*sfStart)(STREAMORA_HANDLE, int, int, int, int, int, int, int, int) = &STREAMORA_SFStartSearchFile;
    int (*sfStop)(STREAMORA_HANDLE) = &STREAMORA_SFStopSearchFile;
    int (*sfClose)(STREAMORA_HANDLE) = &STREAMORA_SFCloseSearchFile;
    // Local recordings (archivra).
    int (*lsOpen)(void**) = &ARCHIVRA_OpenSearchHandle;
    int (*lsSetMsgCB)(void*, void*, ARCHIVRA_SearchMsgCallback) = &ARCHIVRA_SetSearchMsgCB;
    int (*lsSetDataCB)(void*, void*, ARCHIVRA_SearchDataCallback) = &ARCHIVRA_SetSearchDataCB;
    int (*lsStart)(void*, const char16_t*, int, int, int, int, int, int, int) = &ARCHIVRA_StartSearch;
    int (*lsStop)(void*) = &ARCHIVRA_StopSearch;
    int (*lsClose)(void*) = &ARCHIVRA_CloseSearchHandle;
    // Remote playback and playback download (streamora).
    int (*pbOpen)(STREAMORA_HANDLE*) = &STREAMORA_PBOpenPlayBack;
    int (*pbSetMsgCB)(STREAMORA_HANDLE, void*, MediaMsgCallback) = &STREAMORA_PBSetPlayMsgCallBack;
    // After the file come channel, begin and end in milliseconds, the I-frame switch, the video
    // window and the RGB16 setting.
    int (*pbStartPlay)(STREAMORA_HANDLE, const SearchFileRecord*, int, unsigned, int, int, void*,
                       int) = &STREAMORA_PBStartPlayback;
    // After the file come channel, begin, end, flag and the local path in the file system's
    // encoding; CPlayback passes 0 last.
    int (*pbStartDown)(STREAMORA_HANDLE, const SearchFileRecord*, int, int, int, int, const char*,
                       int) = &STREAMORA_PBStartDown;
    int (*pbStopPlay)(STREAMORA_HANDLE) = &STREAMORA_PBStopPlayback;
    int (*pbStopDown)(STREAMORA_HANDLE) = &STREAMORA_PBStopDown;
    int (*pbClose)(STREAMORA_HANDLE) = &STREAMORA_PBClosePlayback;
    int (*pbPause)(STREAMORA_HANDLE, int) = &STREAMORA_PBPause;
    int (*pbPlaySound)(STREAMORA_HANDLE, int) = &STREAMORA_PBPlaySound;
    int (*pbSetVolume)(STREAMORA_HANDLE, int) = &STREAMORA_PBSetVolume;
    int (*pbSetIFrame)(STREAMORA_HANDLE, int) = &STREAMORA_PBSetPlayIFrame;
    int (*pbGetFlowRate)(STREAMORA_HANDLE, int*) = &STREAMORA_PBGetFlowRate;
    int (*pbCaptureBMP)(STREAMORA_HANDLE, const char*) = &STREAMORA_PBCaptureBMP;
    // Takes milliseconds from the file's begin, not the time of day.
    int (*pbSetPlayTime)(STREAMORA_HANDLE, int) = &STREAMORA_PBSetPlayTime;
    // The output counts only when the result is 0.
    int (*pbGetPlayTime)(STREAMORA_HANDLE, int*) = &STREAMORA_PBGetPlayTime;
    int (*pbGetDownTime)(STREAMORA_HANDLE, int*) = &STREAMORA_PBGetDownTime;
};
// Copies the whole table without a lock, so install it before other threads may read it.
// References from GetPlaybackCalls see the new entries.
void SetPlaybackCalls(const PlaybackCalls& calls);
const PlaybackCalls& GetPlaybackCalls();
