/*
 * Keeps download tasks, offline files and offline tasks as raw byte records in memory and answers
 * the client's requests about them. Install seeds demo records under the lock, then registers one
 * handler per request with the user data server. Each handler checks the body's length, clamps any
 * count in it to what the body holds, takes m_lock and builds its reply from the stored bytes.
 * Fields are read and written in place at fixed offsets, so the offset constants are the record
 * layout. An offline task carries its own copy of its file's record, taken when the task is set or
 * seeded, and reads are served from that copy.
 */
#include "RecordTaskStore.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <tuple>

#include "netcommon/Wire.h"

namespace platsim {

namespace {

using netcommon::ReadText;
using netcommon::ReadU16;
using netcommon::ReadU32;
using netcommon::WriteText;
using netcommon::WriteU16;
using netcommon::WriteU32;

// The download-task record.
constexpr size_t kTaskIdno = 4;
// Two 16-byte times follow each other here: 76 + 16 = 92, and 92 + 16 = 108, where the state
// begins.
constexpr size_t kTaskBegin = 76;
constexpr size_t kTaskEnd = 92;
constexpr size_t kTaskState = 108;
constexpr size_t kTaskLabel = 112;
constexpr size_t kTaskRemark = 368;
// The task query's request.
constexpr size_t kQueryHead = 304;
// The label fills 256 bytes up to the two times at 264. The 32-byte id slots start right after the
// fixed head of 304 bytes.
constexpr size_t kQueryLabel = 8;
constexpr size_t kQueryTimes = 264;
constexpr size_t kQueryStart = 296;
constexpr size_t kQueryPage = 300;
constexpr uint32_t kCountKind = 26;
constexpr uint32_t kTaskKind = 27;
// The offline-file record and its description (at 4).
constexpr size_t kFileInfo = 4;
// These offsets count from the description, not from the record: the version text is at 4 + 116 =
// 120 in the stored file.
constexpr size_t kInfoClass = 108;
constexpr size_t kInfoKindBytes = 112;
constexpr size_t kInfoVersion = 116;
constexpr size_t kFileTime = 240;
// The offline-task record.
constexpr size_t kOflDevIdno = 4;
constexpr size_t kOflFileId = 48;
constexpr size_t kOflTime = 52;
constexpr int kDemoTasks = 23;

using Time = std::array<uint16_t, 8>;  // year, month, day of week, day, hour, minute, second, ms

// Reads 16 bytes without a check, so callers test the body's length first.
Time ReadTime(const uint8_t* p) {
    Time t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = ReadU16(p + 2 * i);
    return t;
}

void WriteTime(uint8_t* p, const Time& t) {
    for (size_t i = 0; i < t.size(); ++i) WriteU16(p + 2 * i, t[i]);
}

// Comparable without the day of week and milliseconds.
auto Key(const Time& t) {
    // Tuples compare from the year down to the second, which orders times chronologically.
    // Elements 2 and 7 are skipped because LocalTime leaves them 0, and a request that fills them
    // would otherwise compare unequal to the same moment.
    return std::make_tuple(t[0], t[1], t[3], t[4], t[5], t[6]);
}

// The year alone decides: a bound with year 0 counts as not given, whatever its other fields hold.
bool IsZero(const Time& t) {
    return t[0] == 0;
}

// Converts to the machine's local time zone. tm counts years from 1900 and months from 0, so
// tm_year 124 and tm_mon 2 become 2024 and 3.
Time LocalTime(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    return Time{static_cast<uint16_t>(tm.tm_year + 1900),
                static_cast<uint16_t>(tm.tm_mon + 1),
                0,
                static_cast<uint16_t>(tm.tm_mday),
                static_cast<uint16_t>(tm.tm_hour),
                static_cast<uint16_t>(tm.tm_min),
                static_cast<uint16_t>(tm.tm_sec),
                0};
}

std::vector<uint8_t> Count32(size_t n) {
    std::vector<uint8_t> out(4, 0);
    WriteU32(out.data(), static_cast<uint32_t>(n));
    return out;
}

// The count at 0 and as many whole items of size bytes after skip as the body holds.
size_t CountedItems(std::span<const uint8_t> body, size_t skip, size_t size) {
    // The inner min keeps the unsigned subtraction from wrapping when the body is shorter than
    // skip. For example, a 12-byte body that claims 5 four-byte ids after a 4-byte count gives
    // min(5, (12 - 4) / 4) = 2.
    if (body.size() < 4) return 0;
    return std::min<size_t>(ReadU32(body.data()), (body.size() - std::min(body.size(), skip)) / size);
}

}  // namespace

// The handlers capture this, so the store must outlive the server's use of them and must not move.
void CRecordTaskStore::Install(CUserDataServer& server, const CFleet& fleet) {
    {
        // Held for the seeding only. The block ends before the handlers are registered, so the
        // server is not called with m_lock held.
        std::lock_guard<std::mutex> lock(m_lock);
        const std::time_t now = std::time(nullptr);
        if (!fleet.vehicles.empty()) {
            const Vehicle& vehicle = fleet.vehicles.front();
            // Tasks over the last six days, two hours each, in every state.
            for (int i = 0; i < kDemoTasks; ++i) {
                std::vector<uint8_t> task(kDloadTaskBytes, 0);
                const int32_t id = m_nextTaskId++;
                WriteU32(&task[0], static_cast<uint32_t>(id));
                WriteText(&task[kTaskIdno], 64, vehicle.idno, 63);
                WriteU32(&task[68], i % 3 == 0 ? 99u : static_cast<uint32_t>(i % 4));
                WriteU32(&task[72], static_cast<uint32_t>(1 + i % 5));
                Time begin = LocalTime(now - (i % 6) * 86400);
                // The hour is at most 21, so adding two for the end stays within the same day:
                // task 21 runs from 21:00 to 23:00, and task 22 starts again at 0:00.
                begin[4] = static_cast<uint16_t>(i % 22);
                begin[5] = begin[6] = 0;
                Time end = begin;
                end[4] = static_cast<uint16_t>(begin[4] + 2);
                WriteTime(&task[kTaskBegin], begin);
                WriteTime(&task[kTaskEnd], end);
                WriteU32(&task[kTaskState], static_cast<uint32_t>(i % 3));
                WriteText(&task[kTaskLabel], 256, "Route " + std::to_string(100 + i), 255);
                WriteText(&task[kTaskRemark], 256, i % 2 == 0 ? "Depot download" : "Incident review", 255);
                // Only tasks whose word at 72 is 4 or 5 get this value; in the others the word
                // stays 0.
                if (1 + i % 5 >= 4) WriteU32(&task[624], 0x13);
                m_tasks[id] = std::move(task);
            }
            // The first vehicle's main device has a task naming one of its kind's demo files.
            if (!vehicle.devices.empty()) {
                const Device& device = vehicle.devices.front();
                // A device type of 0 is stored as 1. These four bytes must equal the ones
                // ListFiles builds from a request, or the task's file would not appear in that
                // kind's list.
                const uint8_t kind[4] = {static_cast<uint8_t>(device.kind), static_cast<uint8_t>(device.subType),
                                         static_cast<uint8_t>(device.type != 0 ? device.type : 1), 0};
                SeedFilesFor(kind);
                // In a fresh store this is the 3.2.0 file, which SeedFilesFor appends last. The
                // task below copies the record, so the reference is not kept.
                const std::vector<uint8_t>& file = m_files.back();
                StoredOflTask task{std::vector<uint8_t>(kTaskBytes, 0), file};
                WriteU32(&task.task[0], static_cast<uint32_t>(m_nextOflTaskId++));
                WriteText(&task.task[kOflDevIdno], 40, device.idno, 39);
                WriteU32(&task.task[44], 2);
                // The first four bytes of a file record are its id, copied in the byte order they
                // already have.
                std::memcpy(&task.task[kOflFileId], file.data(), 4);
                WriteTime(&task.task[kOflTime], LocalTime(now - 3600));
                m_oflTasks[device.idno] = std::move(task);
            }
        }
    }
    server.SetQueryAnswer(26, [this](std::span<const uint8_t> body) { return AnswerTaskQuery(body); });
    server.SetReplyBuilder(6, 82, [this](std::span<const uint8_t> body) { return AddTasks(body); });
    server.SetReplyBuilder(6, 84, [this](std::span<const uint8_t> body) { return DeleteTasks(body); });
    server.SetReplyBuilder(6, 72, [this](std::span<const uint8_t> body) { return ListFiles(body); });
    server.SetReplyBuilder(6, 74, [this](std::span<const uint8_t> body) { return ReadOflTask(body); });
    server.SetReplyBuilder(6, 76, [this](std::span<const uint8_t> body) { return SetOflTask(body); });
    server.SetReplyBuilder(6, 78, [this](std::span<const uint8_t> body) { return CopyOflTask(body); });
    server.SetReplyBuilder(6, 80, [this](std::span<const uint8_t> body) { return DeleteOflTasks(body); });
}

std::optional<std::vector<CUserDataServer::QueryRecord>> CRecordTaskStore::AnswerTaskQuery(
    std::span<const uint8_t> body) {
    if (body.size() < kQueryHead) return std::nullopt;
    // The body is known to hold the head, so the subtraction cannot wrap. An empty id list matches
    // no task, because each task's IDNO must be found in it.
    const size_t ids = std::min<size_t>(ReadU32(body.data()), (body.size() - kQueryHead) / 32);
    std::vector<std::string> idnos;
    for (size_t i = 0; i < ids; ++i) idnos.push_back(ReadText(&body[kQueryHead + 32 * i], 32));
    const auto state = static_cast<int32_t>(ReadU32(&body[4]));
    const std::string label = ReadText(&body[kQueryLabel], 256);
    const Time begin = ReadTime(&body[kQueryTimes]);
    const Time end = ReadTime(&body[kQueryTimes + 16]);
    const size_t start = ReadU32(&body[kQueryStart]);
    // Limits one answer to 1000 records, however large a page the request asks for.
    const size_t page = std::min<size_t>(ReadU32(&body[kQueryPage]), 1000);

    // Points into m_tasks without copying. The lock taken on the next line is held until the
    // return, so no other thread can erase a record while it is in use.
    std::vector<const std::vector<uint8_t>*> matching;
    std::lock_guard<std::mutex> lock(m_lock);
    // The map runs in id order, so successive pages follow on from each other as long as no tasks
    // are added or deleted in between.
    for (const auto& [id, task] : m_tasks) {
        if (std::find(idnos.begin(), idnos.end(), ReadText(&task[kTaskIdno], 64)) == idnos.end()) continue;
        if (state != -1 && static_cast<int32_t>(ReadU32(&task[kTaskState])) != state) continue;
        if (!label.empty() && ReadText(&task[kTaskLabel], 256).find(label) == std::string::npos) continue;
        const Time taskBegin = ReadTime(&task[kTaskBegin]);
        const Time taskEnd = ReadTime(&task[kTaskEnd]);
        // A task matches when it overlaps the asked period, and touching counts: a task from 8:00
        // to 10:00 is found by a query that begins at 10:00.
        if (!IsZero(end) && Key(taskBegin) > Key(end)) continue;
        if (!IsZero(begin) && Key(taskEnd) < Key(begin)) continue;
        matching.push_back(&task);
    }
    std::vector<CUserDataServer::QueryRecord> records;
    // The count covers all matches, not just this page. With 23 matches, start 20 and page 10, it
    // says 23 and three records follow; a start past the end gives the count alone.
    records.push_back({kCountKind, Count32(matching.size())});
    for (size_t i = start; i < matching.size() && i < start + page; ++i) records.push_back({kTaskKind, *matching[i]});
    return records;
}

// Replies with the number of tasks taken and then their new ids in request order, so two tasks
// give 4 + 2 * 4 = 12 bytes.
std::vector<uint8_t> CRecordTaskStore::AddTasks(std::span<const uint8_t> body) {
    const size_t n = CountedItems(body, 4, kDloadTaskBytes);
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<uint8_t> reply = Count32(n);
    for (size_t i = 0; i < n; ++i) {
        std::vector<uint8_t> task(body.begin() + 4 + i * kDloadTaskBytes, body.begin() + 4 + (i + 1) * kDloadTaskBytes);
        const int32_t id = m_nextTaskId++;
        // Overwrites whatever id and state the client sent; the id must equal the map key, since
        // queries return the record as it is stored.
        WriteU32(&task[0], static_cast<uint32_t>(id));
        WriteU32(&task[kTaskState], 0);
        m_tasks[id] = std::move(task);
        reply.resize(reply.size() + 4);
        WriteU32(&reply[reply.size() - 4], static_cast<uint32_t>(id));
    }
    return reply;
}

std::vector<uint8_t> CRecordTaskStore::DeleteTasks(std::span<const uint8_t> body) {
    const size_t n = CountedItems(body, 4, 4);
    std::lock_guard<std::mutex> lock(m_lock);
    // Erasing an unknown id does nothing, yet the reply still counts it: it gives the ids
    // processed, not the tasks removed.
    for (size_t i = 0; i < n; ++i) m_tasks.erase(static_cast<int32_t>(ReadU32(&body[4 + 4 * i])));
    return Count32(n);
}

void CRecordTaskStore::SeedFilesFor(const uint8_t kindBytes[4]) {
    // One file of the kind is enough to stop the seeding, and an uploaded one counts too. This
    // keeps repeated list requests from adding the demo files again.
    for (const auto& file : m_files)
        if (std::memcmp(&file[kFileInfo + kInfoKindBytes], kindBytes, 4) == 0) return;
    static const struct {
        const char* name;
        const char* version;
        int daysAgo;
    } kDemo[] = {{"firmware_v3.1.bin", "3.1.0,Main firmware", 3}, {"firmware_v3.2.bin", "3.2.0,Main firmware", 1}};
    for (const auto& demo : kDemo) {
        std::vector<uint8_t> file(kFileBytes, 0);
        WriteU32(&file[0], static_cast<uint32_t>(m_nextFileId++));
        uint8_t* info = &file[kFileInfo];
        WriteText(info, 64, demo.name, 63);
        WriteU32(info + 64, 1048576);
        WriteText(info + 68, 40, "0123456789abcdef0123456789abcdef", 39);
        WriteU32(info + kInfoClass, 2);
        std::memcpy(info + kInfoKindBytes, kindBytes, 4);
        WriteText(info + kInfoVersion, 116, demo.version, 115);
        // Dated from the moment of seeding, which for most kinds is the first list request rather
        // than Install.
        WriteTime(&file[kFileTime], LocalTime(std::time(nullptr) - demo.daysAgo * 86400));
        m_files.push_back(std::move(file));
    }
}

std::vector<uint8_t> CRecordTaskStore::ListFiles(std::span<const uint8_t> body) {
    // The label ends at 52 + 80 = 132, the last byte read, so a shorter body gets an empty list.
    if (body.size() < 132) return Count32(0);
    uint8_t kind[4];
    // The kind is four 32-bit words from offset 4, of which only the low byte is kept to match the
    // four bytes in the file's description.
    for (size_t i = 0; i < 4; ++i) kind[i] = static_cast<uint8_t>(ReadU32(&body[4 + 4 * i]));
    const Time begin = ReadTime(&body[20]);
    const Time end = ReadTime(&body[36]);
    const std::string label = ReadText(&body[52], 80);
    std::lock_guard<std::mutex> lock(m_lock);
    SeedFilesFor(kind);
    // Holds the place of the count, which is written once the filters have run. Two matching files
    // give 4 + 2 * 256 = 516 bytes.
    std::vector<uint8_t> reply = Count32(0);
    size_t n = 0;
    for (const auto& file : m_files) {
        if (std::memcmp(&file[kFileInfo + kInfoKindBytes], kind, 4) != 0) continue;
        const std::string version = ReadText(&file[kFileInfo + kInfoVersion], 116);
        // Only the part before the comma is searched: label 3.2 finds "3.2.0,Main firmware", but
        // Main does not. Without a comma, find gives npos and the whole text is used.
        const std::string number = version.substr(0, version.find(','));
        if (!label.empty() && number.find(label) == std::string::npos) continue;
        const Time time = ReadTime(&file[kFileTime]);
        if (!IsZero(begin) && Key(time) < Key(begin)) continue;
        if (!IsZero(end) && Key(time) > Key(end)) continue;
        reply.insert(reply.end(), file.begin(), file.end());
        ++n;
    }
    WriteU32(reply.data(), static_cast<uint32_t>(n));
    return reply;
}

int32_t CRecordTaskStore::AddUploaded(std::span<const uint8_t> info) {
    // File ids start at 1, so 0 tells the caller that nothing was stored.
    if (info.size() < kFileInfoBytes) return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<uint8_t> file(kFileBytes, 0);
    const int32_t id = m_nextFileId++;
    WriteU32(&file[0], static_cast<uint32_t>(id));
    // The description brings its own kind bytes, and they decide which list requests show the
    // file. It ends at 236, so the four bytes before the time at 240 stay zero.
    std::memcpy(&file[kFileInfo], info.data(), kFileInfoBytes);
    WriteTime(&file[kFileTime], LocalTime(std::time(nullptr)));
    m_files.push_back(std::move(file));
    return id;
}

// Does not lock, because SetOflTask calls it with m_lock held and a std::mutex must not be locked
// twice by one thread. The zero record for an unknown id keeps the reply of ReadOflTask at 100 +
// 256 = 356 bytes.
std::vector<uint8_t> CRecordTaskStore::FileRecord(int32_t fileId) const {
    for (const auto& file : m_files)
        if (static_cast<int32_t>(ReadU32(file.data())) == fileId) return file;
    return std::vector<uint8_t>(kFileBytes, 0);
}

std::vector<uint8_t> CRecordTaskStore::ReadOflTask(std::span<const uint8_t> body) {
    if (body.size() < 40) return {};
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_oflTasks.find(ReadText(body.data(), 40));
    if (it == m_oflTasks.end()) return {};  // no task: nothing delivered, then the end
    std::vector<uint8_t> reply = it->second.task;
    reply.insert(reply.end(), it->second.file.begin(), it->second.file.end());
    return reply;
}

std::vector<uint8_t> CRecordTaskStore::SetOflTask(std::span<const uint8_t> body) {
    if (body.size() < kTaskBytes) return Count32(0);
    std::lock_guard<std::mutex> lock(m_lock);
    // Takes the first 100 bytes and ignores the rest; the file part stays empty until its id has
    // been looked up below.
    StoredOflTask task{std::vector<uint8_t>(body.begin(), body.begin() + kTaskBytes), {}};
    const std::string idno = ReadText(&task.task[kOflDevIdno], 40);
    const auto old = m_oflTasks.find(idno);
    // Setting a task again for the same device keeps its id; only a device without a task uses up
    // a new one.
    const int32_t id =
        old != m_oflTasks.end() ? static_cast<int32_t>(ReadU32(old->second.task.data())) : m_nextOflTaskId++;
    WriteU32(task.task.data(), static_cast<uint32_t>(id));
    task.file = FileRecord(static_cast<int32_t>(ReadU32(&task.task[kOflFileId])));
    m_oflTasks[idno] = std::move(task);
    return Count32(1);
}

std::vector<uint8_t> CRecordTaskStore::CopyOflTask(std::span<const uint8_t> body) {
    if (body.size() < 80) return Count32(0);
    const std::string source = ReadText(body.data(), 40);
    // The count is at 44 and the 32-byte target IDNOs start at 80, so a 144-byte body has room for
    // two.
    const size_t n = std::min<size_t>(ReadU32(&body[44]), (body.size() - 80) / 32);
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_oflTasks.find(source);
    if (it == m_oflTasks.end()) return Count32(0);
    // Copied by value because the source may be among the targets, and its entry is then replaced
    // during the loop.
    const StoredOflTask original = it->second;
    for (size_t i = 0; i < n; ++i) {
        const std::string target = ReadText(&body[80 + 32 * i], 32);
        if (target.empty()) continue;
        StoredOflTask copy = original;
        // Each copy gets a fresh id, even when it replaces a task the target already had, unlike
        // SetOflTask.
        WriteU32(copy.task.data(), static_cast<uint32_t>(m_nextOflTaskId++));
        // Clears the whole field so that nothing of a longer source IDNO remains behind a shorter
        // target.
        std::memset(&copy.task[kOflDevIdno], 0, 40);
        WriteText(&copy.task[kOflDevIdno], 40, target, 39);
        m_oflTasks[target] = std::move(copy);
    }
    // Counts the target slots read, including empty ones that were skipped.
    return Count32(n);
}

std::vector<uint8_t> CRecordTaskStore::DeleteOflTasks(std::span<const uint8_t> body) {
    const size_t n = CountedItems(body, 4, 32);
    std::lock_guard<std::mutex> lock(m_lock);
    // Slots are 32 bytes wide here, against 40 in the task record. A device without a task is
    // passed over but still counted.
    for (size_t i = 0; i < n; ++i) m_oflTasks.erase(ReadText(&body[4 + 32 * i], 32));
    return Count32(n);
}

// Returns copies made under the lock, so the caller can read them while handlers go on changing
// the store.
std::vector<std::vector<uint8_t>> CRecordTaskStore::Tasks() const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::vector<uint8_t>> out;
    for (const auto& [id, task] : m_tasks) out.push_back(task);
    return out;
}

std::vector<std::vector<uint8_t>> CRecordTaskStore::Files() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_files;
}

std::optional<std::vector<uint8_t>> CRecordTaskStore::OflTask(const std::string& devIdno) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_oflTasks.find(devIdno);
    if (it == m_oflTasks.end()) return std::nullopt;
    // Gives the 100-byte task alone, without the file record that ReadOflTask appends.
    return it->second.task;
}

}  // namespace platsim
