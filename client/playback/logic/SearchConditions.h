#pragma once

// The search condition pane's rules without its window: where and what to search and which places stay
// open for the kind of file, the times of the search, the alarm-type rows of a vehicle, the one search
// object's life (a refused start ends it at once), and what becomes of each found file.

#include <QDate>
#include <QString>
#include <QTime>

#include <memory>
#include <optional>
#include <vector>

#include "playback/core/Search.h"
#include "streamora/streamora.h"

// What the pane makes of a found file (336 bytes): the record with the searched device's IDNO, then the file
// type and the location of the search.
struct FoundFileEntry {
    SearchFileRecord record{};
    int fileType = 0;
    int location = 0;
};
static_assert(sizeof(FoundFileEntry) == 336);

// One row of the alarm-type list: a language text (or a text made of texts) and the alarm-type code.
struct AlarmTypeRow {
    int textId = 0;  // 0 when text holds the row's own text
    QString text;    // an input's name, or the composed text of kind 8
    int code = 0;
};

struct SearchTimes {
    int year = 0, month = 0, day = 0;
    int beginSecond = 0, endSecond = 0;
};

class CSearchConditions {
public:
    static constexpr int kTextBeginNotBeforeEnd = 27029;
    static constexpr int kTextSearchFailed = 27033;

    CSearchConditions();
    ~CSearchConditions();
    CSearchConditions(const CSearchConditions&) = delete;
    CSearchConditions& operator=(const CSearchConditions&) = delete;

    void SetLocation(int location);
    // Pictures are never searched on the local disk, logs only on the device: the location moves to the
    // device where it must.
    void SetFileType(int fileType);
    void SetRecordType(int recordType) { m_nRecordType = recordType; }
    int GetLocation() const { return m_nLocation; }
    int GetFileType() const { return m_nFileType; }
    int GetRecordType() const { return m_nRecordType; }
    // Whether a location's radio is enabled for the file type (and the pane is idle).
    bool IsLocationEnabled(int location) const;
    // The selected row's code when the record type is alarm, else 0.
    int AlarmTypeOfSearch(std::optional<int> selectedCode) const;

    // The day and seconds searched; none (text 27029) unless the begin lies at least a second before the end.
    static std::optional<SearchTimes> MakeTimes(const QDate& date, const QTime& begin, const QTime& end);
    // Rows for a vehicle: kind 8 splits the first alarm; a non-DVS main device adds its rows, a type-1 main
    // device the full list with one row per input (19-26 for the first eight, 41-44 for the next four).
    static std::vector<AlarmTypeRow> AlarmTypeRows(bool hasVehicle, int vehicleKind, bool mainDevDvs, bool mainDevType1,
                                                   const std::vector<QString>& inputNames, const QString& kind8Text2,
                                                   const QString& kind8Text48);

    // Creates and starts the search; false (and no search left) when the search could not be made or its
    // start was refused.
    bool StartSearch(HWND notify, const QString& devIdno, int channel, const SearchTimes& times, int alarmType);
    bool IsSearching() const { return m_pSearch != nullptr; }
    // Stops and deletes the search; safe when none runs.
    void FinishSearch();
    // A state of the running search: true when the search ended (failed or done) and was finished.
    bool OnSearchEnd(int code);
    // The found file stamped with the device and the search's kind; none when the record type filters it out.
    std::optional<FoundFileEntry> OnSearchFile(const SearchFileRecord& record, const QString& devIdno) const;

private:
    int m_nLocation = 1;
    int m_nFileType = 2;
    int m_nRecordType = -1;
    std::unique_ptr<CSearch> m_pSearch;
};
