#pragma once

// Reading a whole file that must be a regular one (a picture, a tile): the open never waits, so a FIFO or a
// device put in the file's place is refused instead of blocking the caller's thread for good.

#include <cstdint>
#include <string>

namespace platform {

enum class FileRead {
    kNone = 0,
    kRead,
    kMissing,
    kNotRegular,  // a FIFO, a device, a socket or a folder
    kTooLarge,
    kUnreadable,
};

// The file's bytes into *out when it is a regular file of at most nLimitBytes; *out is emptied otherwise.
FileRead ReadRegularFile(const std::string& path, uint64_t nLimitBytes, std::string* out);

}  // namespace platform
