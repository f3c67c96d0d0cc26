#pragma once

// The recordings under a root as the management window shows them: by device folder, then by day, each
// file with what its name tells and its size. Qt-free, so tests read it without windows.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace archivra {

struct RecordingFile {
    std::string path;
    SYSTEMTIME begin{};
    SYSTEMTIME end{};
    int channel = 0;
    int recordType = 0;
    uint64_t nSizeBytes = 0;
};

struct RecordingDay {
    std::string folder;                // ends with '/'
    std::string name;                  // "yyyy-mm-dd"
    std::vector<RecordingFile> files;  // by begin time
};

struct RecordingDevice {
    std::string folder;              // ends with '/'
    std::string name;                // the folder's name (the device IDNO)
    std::vector<RecordingDay> days;  // newest first
};

// Devices by name; day folders without record files are left out, as are devices without days.
std::vector<RecordingDevice> ListRecordings(void* decoder, const std::string& root);

// Deletes a recording file, or a day or device folder with everything in it, when it lies below the root.
// False when it is not below the root or could not be deleted.
bool DeleteRecordings(const std::string& root, const std::string& path);

}  // namespace archivra
