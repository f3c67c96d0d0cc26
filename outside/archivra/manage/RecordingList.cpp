/*
 * Builds the device, day and file tree of a recording root and deletes paths below it.
 * ListRecordings walks three folder levels through Entries, which gives each level in name order,
 * and keeps the files whose names ReadRecordName accepts. It holds no state, so a caller lists
 * again to see the effect of DeleteRecordings.
 */
#include "RecordingList.h"

#include <algorithm>
#include <filesystem>

#include "RecordFiles.h"
#include "platform/Paths.h"

namespace archivra {
namespace {

std::vector<std::filesystem::directory_entry> Entries(const std::string& folder) {
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    // A folder that can't be opened sets the error and yields no entries, so it counts as empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) entries.push_back(entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

}  // namespace

std::vector<RecordingDevice> ListRecordings(void* decoder, const std::string& root) {
    std::vector<RecordingDevice> devices;
    std::error_code error;
    for (const auto& deviceEntry : Entries(root)) {
        if (!deviceEntry.is_directory(error)) continue;
        RecordingDevice device{deviceEntry.path().string() + '/', deviceEntry.path().filename().string(), {}};
        for (const auto& dayEntry : Entries(device.folder)) {
            if (!dayEntry.is_directory(error)) continue;
            RecordingDay day{dayEntry.path().string() + '/', dayEntry.path().filename().string(), {}};
            for (const auto& fileEntry : Entries(day.folder)) {
                if (!fileEntry.is_regular_file(error)) continue;
                const std::string path = fileEntry.path().string();
                const auto name = ReadRecordName(decoder, path);
                if (!name) continue;
                day.files.push_back({path, name->begin, name->end, name->channel, name->recordType,
                                     static_cast<uint64_t>(fileEntry.file_size(error))});
            }
            // Stable, so files that begin in the same second stay in name order.
            std::stable_sort(day.files.begin(), day.files.end(),
                             [](const auto& a, const auto& b) { return SecondOfDay(a.begin) < SecondOfDay(b.begin); });
            if (!day.files.empty()) device.days.push_back(std::move(day));
        }
        // Names like 2024-03-09 and 2024-03-10 sort by date as text, so reversing them puts the
        // newest first.
        std::reverse(device.days.begin(), device.days.end());
        if (!device.days.empty()) devices.push_back(std::move(device));
    }
    return devices;
}

bool DeleteRecordings(const std::string& root, const std::string& path) {
    if (!platform::IsInsideFolder(root, path)) return false;
    std::error_code error;
    const auto removed = std::filesystem::remove_all(path, error);
    // remove_all returns 0 without an error when nothing exists at the path, so the count is
    // checked too.
    return !error && removed > 0;
}

}  // namespace archivra
