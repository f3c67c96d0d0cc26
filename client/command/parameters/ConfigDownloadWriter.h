#pragma once

// Writes the pieces of a device's configuration file as they arrive, each at its offset: a gap before a piece
// is filled with zero bytes, a piece for an earlier place is written there. Runs on the download thread; the
// owner closes the file only after the download has stopped. A piece that would reach past kMaxFileBytes
// fails the download instead of filling the disk.

#include <cstdint>
#include <cstdio>
#include <string>

class CConfigDownloadWriter {
public:
    static constexpr int64_t kMaxFileBytes = 16 * 1024 * 1024;

    CConfigDownloadWriter() = default;
    ~CConfigDownloadWriter();
    CConfigDownloadWriter(const CConfigDownloadWriter&) = delete;
    CConfigDownloadWriter& operator=(const CConfigDownloadWriter&) = delete;

    // Creates (or truncates) the file for raw bytes; false when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // false when the piece is refused (negative or too large place, write error); the file stays as it was.
    bool Write(const char* data, int length, int offset);

private:
    FILE* m_file = nullptr;
};
