/*
 * Searches recordings through the local search calls and passes results on in the form the other
 * searches use. Start opens a search and registers two static callbacks, which get the object back
 * from the user pointer. Each raw record is converted to a SearchFileRecord and posted with
 * PostFile; failure or the end goes out through PostState. Stop must run before the object goes,
 * as the callbacks use it.
 */
#include "playback/core/LocalRecSearch.h"

#include <ctime>
#include <string>

#include "netcommon/Wire.h"
#include "platform/CodePage.h"
#include "playback/core/PlaybackCalls.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/core/SearchFileFields.h"

namespace {

using netcommon::ReadU16;
using netcommon::ReadU32;

// Counted in 16-bit units, so the path field takes 520 bytes.
constexpr size_t kPathUnits = 260;

// Local calendar time of a SYSTEMTIME at offset; 0 for years below 1900 and for fields out of range.
time_t ReadLocalTime(const uint8_t* p) {
    // The two bytes at offset 4 hold the SYSTEMTIME's day of the week, which is not needed here.
    const int year = ReadU16(p), month = ReadU16(p + 2), day = ReadU16(p + 6);
    const int hour = ReadU16(p + 8), minute = ReadU16(p + 10), second = ReadU16(p + 12);
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return 0;
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Leaves it to mktime to work out whether daylight saving time applies on that date.
    t.tm_isdst = -1;
    const time_t value = std::mktime(&t);
    return value == static_cast<time_t>(-1) ? 0 : value;
}

// Second of the day of a local time; a part that cannot be worked out counts as -1.
int SecondOfDay(const std::tm* t) {
    // Comes to -3661, a value no real time of day can give.
    if (t == nullptr) return -1 * 3600 - 60 - 1;
    return t->tm_hour * 3600 + t->tm_min * 60 + t->tm_sec;
}

}  // namespace

CLocalRecSearch::CLocalRecSearch(int nLocation) : CSearch(nLocation, kFileTypeRecording) {}

CLocalRecSearch::~CLocalRecSearch() {
    Stop();
}

// Returns 1 when a search is already open or none can be opened, otherwise the result of the start
// call. The handle is kept whatever that result is, so Stop is needed before another Start.
int CLocalRecSearch::Start(const QString& devIdno, int nChannel, int nRecordType, int nYear, int nMonth, int nDay,
                           int nBeginSecond, int nEndSecond, int /*nAlarmType*/) {
    if (m_hSearch != nullptr) return 1;
    const PlaybackCalls& calls = GetPlaybackCalls();
    void* hSearch = nullptr;
    calls.lsOpen(&hSearch);
    if (hSearch == nullptr) return 1;
    m_hSearch = hSearch;
    calls.lsSetMsgCB(hSearch, this, &CLocalRecSearch::OnSearchMsg);
    calls.lsSetDataCB(hSearch, this, &CLocalRecSearch::OnSearchData);
    return calls.lsStart(hSearch, reinterpret_cast<const char16_t*>(devIdno.utf16()), nChannel, nRecordType, nYear,
                         nMonth, nDay, nBeginSecond, nEndSecond);
}

int CLocalRecSearch::Stop() {
    if (m_hSearch == nullptr) return 0;
    const PlaybackCalls& calls = GetPlaybackCalls();
    // The manager returns from its stop after the search's thread has ended: no callback comes later.
    calls.lsStop(m_hSearch);
    // The close result is what the caller gets; the handle is cleared so that a second Stop
    // returns 0.
    const int nResult = calls.lsClose(m_hSearch);
    m_hSearch = nullptr;
    return nResult;
}

void CLocalRecSearch::OnSearchMsg(int nCode, int nValue, void* pUser) {
    auto* pThis = static_cast<CLocalRecSearch*>(pUser);
    // Any code other than the failure one is posted as the end of the search.
    if (nCode == ARCHIVRA_SEARCH_FAILED)
        pThis->PostState(kSearchStateFailed, nValue);
    else
        pThis->PostState(kSearchStateEnd, 0);
}

void CLocalRecSearch::OnSearchData(const LocalSearchRecord* pRecord, void* pUser) {
    if (pRecord == nullptr) return;
    const SearchFileRecord record =
        ConvertRecord(std::span<const uint8_t, ARCHIVRA_SEARCH_RECORD_BYTES>(pRecord->bytes));
    static_cast<CLocalRecSearch*>(pUser)->PostFile(&record);
}

SearchFileRecord CLocalRecSearch::ConvertRecord(std::span<const uint8_t, ARCHIVRA_SEARCH_RECORD_BYTES> bytes) {
    // The build fails if the path field could run into the begin time, or the size field past the
    // record's end.
    static_assert(ARCHIVRA_SR_PATH + kPathUnits * 2 <= ARCHIVRA_SR_BEGIN);
    static_assert(ARCHIVRA_SR_SIZE + 4 <= ARCHIVRA_SEARCH_RECORD_BYTES);
    SearchFileRecord record{};
    const uint8_t* p = bytes.data();
    // A time that cannot be read comes back as 0 and goes on as the start of the Unix epoch in
    // local time.
    const time_t begin = ReadLocalTime(p + ARCHIVRA_SR_BEGIN);
    const time_t end = ReadLocalTime(p + ARCHIVRA_SR_END);

    std::u16string path;
    for (size_t i = 0; i < kPathUnits; ++i) {
        const char16_t unit = static_cast<char16_t>(ReadU16(p + ARCHIVRA_SR_PATH + i * 2));
        // The path ends at the first zero unit, or after 260 units when there is none.
        if (unit == 0) break;
        path.push_back(unit);
    }
    platform::CopyAnsiBounded(record.szFile, sizeof record.szFile, platform::Utf16ToAnsi(path));

    std::tm beginTm{}, endTm{};
    const std::tm* pBegin = localtime_r(&begin, &beginTm);
    const std::tm* pEnd = localtime_r(&end, &endTm);
    if (pBegin != nullptr) {
        // The date is that of the begin time alone; the end gives only a second of the day.
        record.nYear = pBegin->tm_year + 1900;
        record.nMonth = pBegin->tm_mon + 1;
        record.nDay = pBegin->tm_mday;
    }
    // A begin at 01:02:03 gives 3723.
    record.nBegSeconds = SecondOfDay(pBegin);
    record.nEndSeconds = SecondOfDay(pEnd);
    FileChannel(record) = static_cast<int>(ReadU32(p + ARCHIVRA_SR_CHANNEL));
    record.nFileSize = static_cast<int>(ReadU32(p + ARCHIVRA_SR_SIZE));
    FileRecordType(record) = static_cast<int>(ReadU32(p + ARCHIVRA_SR_RECTYPE));
    return record;
}
