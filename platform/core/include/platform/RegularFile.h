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

// A descriptor open for reading in *fd (the caller closes it) and the file's size in *size (may be null) when the
// file is a regular one of at most nLimitBytes; *fd is -1 otherwise.
FileRead OpenRegularFile(const std::string& path, uint64_t nLimitBytes, int* fd, uint64_t* size = nullptr);

// The file's bytes into *out when it is a regular file of at most nLimitBytes; *out is emptied otherwise.
FileRead ReadRegularFile(const std::string& path, uint64_t nLimitBytes, std::string* out);

}  // namespace platform
