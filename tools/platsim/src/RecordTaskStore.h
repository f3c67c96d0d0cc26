#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Fleet.h"
#include "UserDataServer.h"

namespace platsim {

// The server's device download tasks, offline files and offline tasks:
// - download tasks (688-byte records): the paged query 4/26 (count frame 26, then the page's records as frames
//   27; request: id count, state filter (-1 all), label text, begin and end, start index and page size, ids),
//   add 6/82 (count and records; each gets a new id, its state 0) and delete 6/84 (count and ids);
// - offline files (256-byte records: id, the 232-byte description, time): 6/72 lists the files of a device kind
//   (class, kind, sub-type, device type and the number after it; a label that the version number must
//   contain; a period the file's time lies in when given); MD5 uploads of kind 7 are added by AddUploaded;
// - offline tasks (100-byte task + the task file's record): 6/74 reads a device's task (an empty reply when it
//   has none), 6/76 sets it, 6/78 copies a device's task to other devices, 6/80 deletes the tasks of devices.
// Demo content: 23 download tasks of the fleet's first vehicle over the last days, two files for every device
// kind asked about, and an offline task on the first vehicle's main device. Thread-safe.
class CRecordTaskStore {
public:
    static constexpr size_t kDloadTaskBytes = 688;
    static constexpr size_t kFileBytes = 256;
    static constexpr size_t kFileInfoBytes = 232;
    static constexpr size_t kTaskBytes = 100;

    // Seeds the demo content from the fleet (the times relative to now) and answers the requests on the server.
    void Install(CUserDataServer& server, const CFleet& fleet);

    std::optional<std::vector<CUserDataServer::QueryRecord>> AnswerTaskQuery(std::span<const uint8_t> body);
    std::vector<uint8_t> AddTasks(std::span<const uint8_t> body);
    std::vector<uint8_t> DeleteTasks(std::span<const uint8_t> body);
    std::vector<uint8_t> ListFiles(std::span<const uint8_t> body);
    std::vector<uint8_t> ReadOflTask(std::span<const uint8_t> body);
    std::vector<uint8_t> SetOflTask(std::span<const uint8_t> body);
    std::vector<uint8_t> CopyOflTask(std::span<const uint8_t> body);
    std::vector<uint8_t> DeleteOflTasks(std::span<const uint8_t> body);
    // An MD5 upload's description (232 bytes) becomes a listed file dated now; its id.
    int32_t AddUploaded(std::span<const uint8_t> info);

    // For tests: the stored download tasks (in id order), the files, and a device's offline task.
    std::vector<std::vector<uint8_t>> Tasks() const;
    std::vector<std::vector<uint8_t>> Files() const;
    std::optional<std::vector<uint8_t>> OflTask(const std::string& devIdno) const;

private:
    struct StoredOflTask {
        std::vector<uint8_t> task;  // 100 bytes
        std::vector<uint8_t> file;  // 256 bytes
    };
    void SeedFilesFor(const uint8_t kindBytes[4]);          // with m_lock held
    std::vector<uint8_t> FileRecord(int32_t fileId) const;  // with m_lock held; zeros when unknown

    mutable std::mutex m_lock;
    std::map<int32_t, std::vector<uint8_t>> m_tasks;  // id -> 688-byte record
    int32_t m_nextTaskId = 1;
    std::vector<std::vector<uint8_t>> m_files;  // 256-byte records
    int32_t m_nextFileId = 1;
    std::map<std::string, StoredOflTask> m_oflTasks;  // device IDNO -> task
    int32_t m_nextOflTaskId = 1;
};

}  // namespace platsim
