/*
 * Searches one device's day folder on a thread of its own and hands each match to the data
 * callback as a fixed-layout byte record, then sends one closing message. Start launches Run,
 * which gets its list from FindRecords before the first delivery. The stop flag is checked between
 * deliveries, and both callbacks run under the callback lock.
 */
#include "RecordSearch.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "Manager.h"
#include "RecordFiles.h"
#include "netcommon/Wire.h"
#include "platform/CodePage.h"

namespace archivra {
namespace {

constexpr size_t kIdnoUnits = 64;
constexpr size_t kPathUnits = 260;
// These pin the record layout: the IDNO takes 128 bytes, the path 520 and each time 16, with no
// gaps between them. Changing a size here without the public offsets stops the build.
static_assert(ARCHIVRA_SR_DEVIDNO + kIdnoUnits * 2 == ARCHIVRA_SR_PATH);
static_assert(ARCHIVRA_SR_PATH + kPathUnits * 2 == ARCHIVRA_SR_BEGIN);
static_assert(ARCHIVRA_SR_BEGIN + 16 == ARCHIVRA_SR_END && ARCHIVRA_SR_END + 16 == ARCHIVRA_SR_CHANNEL);
static_assert(ARCHIVRA_SR_SIZE + 4 == ARCHIVRA_SEARCH_RECORD_BYTES);
static_assert(sizeof(LocalSearchRecord) == ARCHIVRA_SEARCH_RECORD_BYTES);

// Zero-terminated inside units; false when the text does not fit.
bool PutText(LocalSearchRecord& record, size_t at, size_t units, std::u16string_view text) {
    // Text of exactly the field's size is refused, since one unit must stay for the terminator.
    // That zero is not written here: it comes from the record being zeroed beforehand.
    if (text.size() >= units) return false;
    for (size_t i = 0; i < text.size(); ++i) netcommon::WriteU16(record.bytes + at + 2 * i, text[i]);
    return true;
}

void PutTime(LocalSearchRecord& record, size_t at, const SYSTEMTIME& t) {
    const WORD fields[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
    for (int i = 0; i < 8; ++i) netcommon::WriteU16(record.bytes + at + 2 * i, fields[i]);
}

// The search whose thread this is.
thread_local const RecordSearch* t_pRunning = nullptr;

}  // namespace

RecordSearch::~RecordSearch() {
    Stop();
}

void RecordSearch::SetMsgCallback(void* user, ARCHIVRA_SearchMsgCallback callback) {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_msgUser = user;
    m_msgCallback = callback;
}

void RecordSearch::SetDataCallback(void* user, ARCHIVRA_SearchDataCallback callback) {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_dataUser = user;
    m_dataCallback = callback;
}

void RecordSearch::Start(SearchQuery query) {
    Stop();
    // Cleared only after Stop has joined the old thread, which could otherwise miss its stop and
    // go on sending.
    m_stop = false;
    m_thread = std::thread([this, query = std::move(query)] { Run(query); });
}

void RecordSearch::Stop() {
    m_stop = true;
    // From one of its own callbacks the search cannot wait for itself: it ends when the callback has returned,
    // and the next Start, Stop or close joins it.
    if (t_pRunning == this) return;
    if (m_thread.joinable()) m_thread.join();
}

// A missing folder, an empty root or a manager that is not started gives an empty list.
std::vector<LocalSearchRecord> RecordSearch::FindRecords(const SearchQuery& query) {
    std::vector<LocalSearchRecord> records;
    const Settings settings = CurrentSettings();
    const std::optional<std::string> device = DeviceFolder(settings.root, query.devIdno);
    if (!settings.bStarted || !device) return records;
    const std::string folder = *device + DayFolderName(query.year, query.month, query.day) + '/';

    struct Found {
        std::string path;
        RecordName name;
        uint64_t size = 0;
    };
    std::vector<Found> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        const std::string path = entry.path().string();
        const std::optional<RecordName> name = ReadRecordName(settings.hDecoder, path);
        if (!name) continue;
        // The folder name wraps large numbers, so year 12024 would open the folder of 2024;
        // comparing the names' own dates rejects those files.
        if (name->begin.wYear != query.year || name->begin.wMonth != query.month || name->begin.wDay != query.day)
            continue;
        if (query.channel != -1 && name->channel != query.channel) continue;
        if (query.recordType != -1 && name->recordType != query.recordType) continue;
        int endSecond = SecondOfDay(name->end);
        // A file from 23:50:00 to 00:10:00 has end second 600 below begin second 85800, so it is
        // matched as ending at 86399. The record still carries 00:10:00.
        if (endSecond < SecondOfDay(name->begin)) endSecond = 86399;  // ran past midnight
        // Keeps files that overlap the range, both ends included: for 3600 to 7200, a file ending
        // at 3600 matches and one beginning at 7201 does not.
        if (endSecond < query.beginSecond || SecondOfDay(name->begin) > query.endSecond) continue;
        found.push_back({path, *name, entry.file_size(error)});
    }
    // Directory order is unspecified, so the path breaks ties between files that begin in the same
    // second.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        const int first = SecondOfDay(a.name.begin);
        const int second = SecondOfDay(b.name.begin);
        return first != second ? first < second : a.path < b.path;
    });

    const std::u16string idno = query.devIdno.substr(0, kIdnoUnits - 1);
    for (const Found& file : found) {
        LocalSearchRecord record{};
        // A file whose path does not fit is left out, because a cut path could not be opened.
        if (!PutText(record, ARCHIVRA_SR_PATH, kPathUnits, platform::Utf8ToUtf16(file.path))) continue;
        PutText(record, ARCHIVRA_SR_DEVIDNO, kIdnoUnits, idno);
        PutTime(record, ARCHIVRA_SR_BEGIN, file.name.begin);
        PutTime(record, ARCHIVRA_SR_END, file.name.end);
        netcommon::WriteU32(record.bytes + ARCHIVRA_SR_CHANNEL, static_cast<uint32_t>(file.name.channel));
        netcommon::WriteU32(record.bytes + ARCHIVRA_SR_RECTYPE, static_cast<uint32_t>(file.name.recordType));
        netcommon::WriteU32(record.bytes + ARCHIVRA_SR_KIND, static_cast<uint32_t>(file.name.recordType));
        // The field has 32 bits, so a 5 GiB file is given as 4294967295.
        netcommon::WriteU32(record.bytes + ARCHIVRA_SR_SIZE,
                            static_cast<uint32_t>(std::min<uint64_t>(file.size, 0xFFFFFFFFu)));
        records.push_back(record);
    }
    return records;
}

// A manager that is not started ends with ARCHIVRA_SEARCH_FAILED; a search without matches ends
// with ARCHIVRA_SEARCH_END and a count of 0.
void RecordSearch::Run(SearchQuery query) {
    t_pRunning = this;
    const bool started = CurrentSettings().bStarted;
    int delivered = 0;
    if (started) {
        for (const LocalSearchRecord& record : FindRecords(query)) {
            if (m_stop) return;  // a stopped search sends nothing more
            // Taken for each record, so a callback can be replaced between two deliveries but not
            // during one.
            std::lock_guard<std::mutex> guard(m_callbackLock);
            // The record lives in a list that is freed after the loop, so the pointer is valid
            // only during the callback.
            if (m_dataCallback != nullptr) m_dataCallback(&record, m_dataUser);
            ++delivered;
        }
    }
    if (m_stop) return;
    std::lock_guard<std::mutex> guard(m_callbackLock);
    if (m_msgCallback != nullptr)
        m_msgCallback(started ? ARCHIVRA_SEARCH_END : ARCHIVRA_SEARCH_FAILED, started ? delivered : 0, m_msgUser);
}

}  // namespace archivra
