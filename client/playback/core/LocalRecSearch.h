#pragma once

// A search of the client's own recordings (location 3) through the local recording manager; always of
// recordings (file type 2). Every found file is posted as a SearchFileRecord; the manager's end is posted as
// state 3, its failure as state 1 so the condition pane shows it.

#include <cstdint>
#include <optional>
#include <span>

#include "archivra/archivra.h"
#include "playback/core/Search.h"

class CLocalRecSearch : public CSearch {
public:
    explicit CLocalRecSearch(int nLocation);
    ~CLocalRecSearch() override;

    int Start(const QString& devIdno, int nChannel, int nRecordType, int nYear, int nMonth, int nDay, int nBeginSecond,
              int nEndSecond, int nAlarmType) override;
    int Stop() override;

    // Manager callbacks (the search's own thread); user is the search.
    static void OnSearchMsg(int nCode, int nValue, void* pUser);
    static void OnSearchData(const LocalSearchRecord* pRecord, void* pUser);

    // The found file of a manager record: name (cut to 251 bytes), local date and seconds of the day of the
    // begin, end second, channel, size and record type. Begin years below 1900 count as time 0, and so does a
    // time that is no calendar time.
    static SearchFileRecord ConvertRecord(std::span<const uint8_t, ARCHIVRA_SEARCH_RECORD_BYTES> bytes);
};
