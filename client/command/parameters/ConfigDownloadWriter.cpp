/*
 * Keeps one file open between Open and Close and places each piece by its offset, so pieces may
 * arrive in any order.
 */
#include "command/parameters/ConfigDownloadWriter.h"

#include <algorithm>
#include <array>

CConfigDownloadWriter::~CConfigDownloadWriter() {
    Close();
}

bool CConfigDownloadWriter::Open(const std::string& path) {
    Close();
    m_file = std::fopen(path.c_str(), "wbe");
    return m_file != nullptr;
}

void CConfigDownloadWriter::Close() {
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
}

bool CConfigDownloadWriter::Write(const char* data, int length, int offset) {
    if (m_file == nullptr || data == nullptr || length < 0 || offset < 0) return false;
    // Summed in 64 bits, since offset + length can overflow int.
    if (static_cast<int64_t>(offset) + length > kMaxFileBytes) return false;
    if (std::fseek(m_file, 0, SEEK_END) != 0) return false;
    long position = std::ftell(m_file);
    if (position < 0) return false;
    // With 100 bytes in the file and offset 150, 50 zeros are written and the position ends at
    // 150, ready for the piece.
    if (position < offset) {
        static const std::array<char, 4096> kZeros{};
        while (position < offset) {
            const size_t chunk = static_cast<size_t>(std::min<long>(offset - position, kZeros.size()));
            if (std::fwrite(kZeros.data(), 1, chunk, m_file) != chunk) return false;
            position += static_cast<long>(chunk);
        }
    } else if (std::fseek(m_file, offset, SEEK_SET) != 0) {
        return false;
    }
    const size_t size = static_cast<size_t>(length);
    // Flushing here makes a write error show up on this piece.
    return std::fwrite(data, 1, size, m_file) == size && std::fflush(m_file) == 0;
}
