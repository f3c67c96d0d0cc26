/*
 * Holds the choices of a record search, checks them and runs at most one search at a time.
 * StartSearch creates the search object from the current location and file type; its messages are
 * then to be passed to OnSearchFile for found files and to OnSearchEnd for its states. The
 * object's presence is the searching state, so ending, failing and destruction all go through
 * FinishSearch. Found files are stamped with the current settings, which therefore have to stay
 * unchanged while a search runs.
 */
#include "playback/logic/SearchConditions.h"

#include <cstring>

#include "platform/CodePage.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/core/SearchFileFields.h"

CSearchConditions::CSearchConditions() = default;

CSearchConditions::~CSearchConditions() {
    FinishSearch();
}

// A location closed to the current file type is ignored without notice, so set the file type
// first.
void CSearchConditions::SetLocation(int location) {
    if (IsLocationEnabled(location)) m_nLocation = location;
}

void CSearchConditions::SetFileType(int fileType) {
    m_nFileType = fileType;
    // The new type is stored first because IsLocationEnabled judges by it. From the local disk, a
    // change to pictures moves to the device.
    if (!IsLocationEnabled(m_nLocation)) m_nLocation = kLocationDevice;
}

bool CSearchConditions::IsLocationEnabled(int location) const {
    if (m_nFileType == kFileTypeLog) return location == kLocationDevice;
    if (m_nFileType == kFileTypePicture) return location != kLocationLocal;
    return true;
}

int CSearchConditions::AlarmTypeOfSearch(std::optional<int> selectedCode) const {
    return m_nRecordType == kRecordTypeAlarm ? selectedCode.value_or(0) : 0;
}

std::optional<SearchTimes> CSearchConditions::MakeTimes(const QDate& date, const QTime& begin, const QTime& end) {
    if (!date.isValid() || !begin.isValid() || !end.isValid()) return std::nullopt;
    SearchTimes times;
    times.year = date.year();
    times.month = date.month();
    times.day = date.day();
    times.beginSecond = begin.hour() * 3600 + begin.minute() * 60 + begin.second();
    times.endSecond = end.hour() * 3600 + end.minute() * 60 + end.second();
    // Begin 28800 with end 28801 passes; two equal times do not.
    if (times.beginSecond + 1 > times.endSecond) return std::nullopt;
    return times;
}

std::vector<AlarmTypeRow> CSearchConditions::AlarmTypeRows(bool hasVehicle, int vehicleKind, bool mainDevDvs,
                                                           bool mainDevType1, const std::vector<QString>& inputNames,
                                                           const QString& kind8Text2, const QString& kind8Text48) {
    // The first row has code 0, the same value AlarmTypeOfSearch gives when nothing is selected.
    std::vector<AlarmTypeRow> rows{{35008, {}, 0}};
    if (hasVehicle && vehicleKind == 8) {
        rows.push_back({0, kind8Text2, 2});
        rows.push_back({0, kind8Text48, 48});
    } else {
        rows.push_back({31004, {}, 2});
    }
    for (const auto& [text, code] : {std::pair{31005, 3}, {31006, 4}, {31012, 10}, {31024, 15}})
        rows.push_back({text, {}, code});
    // Without a vehicle the list ends here with six rows.
    if (!hasVehicle || mainDevDvs) return rows;
    rows.push_back({31025, {}, 18});
    if (mainDevType1) {
        static constexpr std::pair<int, int> kType1[] = {
            {31008, 6},  {31013, 11},  {31023, 14},  {31011, 9},   {31068, 46},  {31069, 47},
            {31072, 49}, {30048, 151}, {30049, 153}, {31029, 29},  {31031, 31},  {31033, 33},
            {31030, 30}, {31032, 32},  {31034, 34},  {31142, 155}, {31143, 157}, {31144, 159}};
        for (const auto& [text, code] : kType1) rows.push_back({text, {}, code});
        // Input 7 gets code 26, input 8 jumps to 41 and input 11 gets 44; names from the
        // thirteenth on are left out.
        for (size_t i = 0; i < inputNames.size() && i < 12; ++i)
            rows.push_back({0, inputNames[i], i < 8 ? 19 + static_cast<int>(i) : 41 + static_cast<int>(i - 8)});
    }
    rows.push_back({31027, {}, 27});
    rows.push_back({31028, {}, 28});
    return rows;
}

bool CSearchConditions::StartSearch(HWND notify, const QString& devIdno, int channel, const SearchTimes& times,
                                    int alarmType) {
    // A running search is kept and the new arguments are ignored, yet the result is true.
    if (m_pSearch) return true;
    m_pSearch.reset(CSearch::Create(m_nLocation, m_nFileType));
    if (!m_pSearch) return false;
    // Set before Start so that the search knows its window and message numbers when it begins.
    m_pSearch->SetNotify(notify, WM_SEARCH_END, WM_SEARCH_FILE);
    // A refused start posts nothing: left running, the pane would wait for an end that never comes.
    if (m_pSearch->Start(devIdno, channel, m_nRecordType, times.year, times.month, times.day, times.beginSecond,
                         times.endSecond, alarmType) != 0) {
        FinishSearch();
        return false;
    }
    return true;
}

void CSearchConditions::FinishSearch() {
    if (!m_pSearch) return;
    // Stopped while the object still exists, then deleted; a second call finds null and returns.
    m_pSearch->Stop();
    m_pSearch.reset();
}

bool CSearchConditions::OnSearchEnd(int code) {
    // Other states leave the search running, and an end that arrives after FinishSearch returns
    // false, so one search is not reported as ended twice.
    if (!m_pSearch || (code != kSearchStateFailed && code != kSearchStateEnd)) return false;
    FinishSearch();
    return true;
}

std::optional<FoundFileEntry> CSearchConditions::OnSearchFile(const SearchFileRecord& record,
                                                              const QString& devIdno) const {
    if (m_nRecordType != kRecordTypeAll && m_nRecordType != FileRecordType(record)) return std::nullopt;
    FoundFileEntry entry;
    entry.record = record;
    // Cleared over its whole length so that nothing of the record's former text remains behind a
    // shorter IDNO.
    std::memset(entry.record.szDevIdno, 0, sizeof entry.record.szDevIdno);
    platform::CopyAnsiBounded(entry.record.szDevIdno, sizeof entry.record.szDevIdno,
                              platform::Utf8ToAnsi(devIdno.toStdString()));
    entry.fileType = m_nFileType;
    entry.location = m_nLocation;
    return entry;
}
