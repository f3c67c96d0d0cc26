#pragma once

// Private window messages of the record search and the notifications of playback sessions.

#include <cstdint>

#include "platform/WinTypes.h"

// To the search condition pane from the search objects: (state code, value) and (heap copy of a found
// SearchFileRecord, 0); the receiver deletes the copy.
constexpr UINT WM_SEARCH_END = WM_USER + 0x1001;
constexpr UINT WM_SEARCH_FILE = WM_USER + 0x1002;
// The record search module's switchboard (CDlgRecSearch): requests of the condition and results panes,
// relayed to the pane that serves them.
constexpr UINT WM_RECSEARCH_VEHICLE = WM_USER + 0x2003;
constexpr UINT WM_RECSEARCH_STARTED = WM_USER + 0x2004;
constexpr UINT WM_PLAY_RECORD = WM_USER + 0x2005;  // _tagPlaybackRecInfo*, end second of day (0: file end)
constexpr UINT WM_RECSEARCH_STOPPLAY = WM_USER + 0x2006;
constexpr UINT WM_RECSEARCH_PICTURE = WM_USER + 0x2007;  // heap UTF-16 path (posted; the receiver frees it)
constexpr UINT WM_RECSEARCH_LOADING = WM_USER + 0x2008;  // 1 show, 0 hide
constexpr UINT WM_RECSEARCH_ALARMTYPE = WM_USER + 0x2009;

struct FoundFileEntry;
// One play request of WM_PLAY_RECORD, valid only during the send.
struct _tagPlaybackRecInfo {
    const FoundFileEntry* pEntry = nullptr;
    int nChannel = 0;  // the file's own channel when the user picked none
    int nBeginMs = 0;  // from the beginning of the file
    int nSpare = 0;
};
// To the results pane from the time line: second of day, row.
constexpr UINT WM_TIMELINE_PLAY = 0x3401;

// Search end states (wParam of WM_SEARCH_END).
constexpr int kSearchStateFailed = 1;
constexpr int kSearchStateEnd = 3;

// Notifications of a playback session (wParam of its notify message).
constexpr WPARAM kPlaybackFileEnd = 1025;
constexpr WPARAM kPlaybackFailed = 1026;
constexpr WPARAM kPlaybackDataDone = 1027;

// Codes of the record search.
enum RecordLocation { kLocationDevice = 1, kLocationStorage = 2, kLocationLocal = 3, kLocationDownload = 4 };
enum RecordFileType { kFileTypePicture = 1, kFileTypeRecording = 2, kFileTypeLog = 4 };
enum RecordType { kRecordTypeAll = -1, kRecordTypeNormal = 0, kRecordTypeAlarm = 1 };

// To the results pane from its download objects: a plain download's (library message, param) and a span
// download's session (code 1026 failed / 1027 done, param).
constexpr UINT WM_DOWNFILE_NOTIFY = WM_USER + 0x1003;
constexpr UINT WM_PLAYDOWN_NOTIFY = WM_USER + 1;

// wParam of a download's or session's notice: the generation its owner gave it above the code, so the owner
// tells a stopped download's late notices from those of the one after it. Generation 0 leaves the code alone.
inline WPARAM NoticeWord(uint32_t generation, WPARAM code) {
    return (static_cast<WPARAM>(generation) << 32) | (code & 0xFFFFFFFFu);
}
inline uint32_t NoticeGeneration(WPARAM word) {
    return static_cast<uint32_t>(word >> 32);
}
inline int NoticeCode(WPARAM word) {
    return static_cast<int>(word & 0xFFFFFFFFu);
}
