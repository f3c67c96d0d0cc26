#pragma once

// Reading a regular file piece by piece (record files that may be large): the same open as ReadRegularFile, so a
// FIFO or a device in the file's place is refused at once, and no more than a buffer of the file is held at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/RegularFile.h"

namespace platform {

class CRegularFileReader {
public:
    // Opens path when it is a regular file of at most nLimitBytes; Result() says kRead then, or why not.
    CRegularFileReader(const std::string& path, uint64_t nLimitBytes);
    ~CRegularFileReader();
    CRegularFileReader(const CRegularFileReader&) = delete;
    CRegularFileReader& operator=(const CRegularFileReader&) = delete;

    // The open's result; kUnreadable once a read has failed.
    FileRead Result() const { return m_result; }
    // The file's size when it was opened.
    uint64_t Size() const { return m_nSizeBytes; }
    // Up to n bytes into out; fewer only at the end of the file or after a failed read (Result() then says so).
    size_t Read(void* out, size_t n);

private:
    bool Fill();

    int m_fd = -1;
    FileRead m_result = FileRead::kNone;
    uint64_t m_nSizeBytes = 0;
    std::vector<char> m_buffer;
    size_t m_at = 0;   // the next unread byte of m_buffer
    size_t m_end = 0;  // the end of what m_buffer holds
};

}  // namespace platform
