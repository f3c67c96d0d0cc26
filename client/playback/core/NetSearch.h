#pragma once

// A search on the vehicle's device (location 1) or on the platform's storage (2) or download server (4),
// through the media library. Stop clears the notify window after the library search is closed, so a late
// callback posts nothing.

#include "playback/core/Search.h"

class CNetSearch : public CSearch {
public:
    CNetSearch(int nLocation, int nFileType) : CSearch(nLocation, nFileType) {}
    ~CNetSearch() override;

    int Start(const QString& devIdno, int nChannel, int nRecordType, int nYear, int nMonth, int nDay, int nBeginSecond,
              int nEndSecond, int nAlarmType) override;
    int Stop() override;

    // Library callbacks (a worker thread of the media library); user is the search.
    static void OnSearchMsg(int nCode, int nValue, void* pUser);
    static void OnSearchFile(const SearchFileRecord* pRecord, void* pUser);
};
