#pragma once

// Private window messages of the record search and the notifications of playback sessions.

#include "platform/WinTypes.h"

// To the search condition pane from the search objects: (state code, value) and (heap copy of a found
// SearchFileRecord, 0); the receiver deletes the copy.
constexpr UINT WM_SEARCH_END = WM_USER + 0x1001;
constexpr UINT WM_SEARCH_FILE = WM_USER + 0x1002;
// To the record search module from the results pane: a play request.
constexpr UINT WM_PLAY_RECORD = 0x2405;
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
