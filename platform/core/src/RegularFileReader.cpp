/*
 * Reads a regular file piece by piece through a 64 KiB buffer, so that large files need not fit in
 * memory. The constructor opens and checks the file, Read copies out of the buffer, and Fill loads
 * the next piece once m_at has reached m_end.
 */
#include "platform/RegularFileReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {
constexpr size_t kBufferBytes = 64 * 1024;
}  // namespace

CRegularFileReader::CRegularFileReader(const std::string& path, uint64_t nLimitBytes) {
    m_result = OpenRegularFile(path, nLimitBytes, &m_fd, &m_nSizeBytes);
    if (m_result == FileRead::kRead) m_buffer.resize(kBufferBytes);
}

CRegularFileReader::~CRegularFileReader() {
    if (m_fd >= 0) ::close(m_fd);
}

bool CRegularFileReader::Fill() {
    if (m_fd < 0 || m_result != FileRead::kRead) return false;
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) m_result = FileRead::kUnreadable;
        // At the end of the file m_result stays kRead, so after a short Read it tells the end from
        // a read error.
        if (n <= 0) return false;
        m_at = 0;
        m_end = static_cast<size_t>(n);
        return true;
    }
}

size_t CRegularFileReader::Read(void* out, size_t n) {
    auto* to = static_cast<char*>(out);
    size_t done = 0;
    while (done < n) {
        if (m_at == m_end && !Fill()) break;
        const size_t piece = std::min(n - done, m_end - m_at);
        std::memcpy(to + done, m_buffer.data() + m_at, piece);
        m_at += piece;
        done += piece;
    }
    return done;
}

}  // namespace platform
