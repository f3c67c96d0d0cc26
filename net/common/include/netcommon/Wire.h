#pragma once

// Little-endian field access for wire records. Records are read and written field by field, never by
// casting a buffer to a struct.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace netcommon {

inline uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void WriteU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Text of a fixed field: the bytes up to the first NUL or the field's end.
inline std::string ReadText(const uint8_t* p, size_t fieldSize) {
    const void* nul = std::memchr(p, 0, fieldSize);
    const size_t n = nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : fieldSize;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Writes at most maxChars characters of text into a zero-filled field of fieldSize bytes.
inline void WriteText(uint8_t* p, size_t fieldSize, std::string_view text, size_t maxChars) {
    std::memset(p, 0, fieldSize);
    const size_t n = std::min({text.size(), maxChars, fieldSize});
    std::memcpy(p, text.data(), n);
}

// Copies text into a char field of capacity bytes: at most capacity - 1 characters and a NUL.
inline void CopyBounded(char* field, size_t capacity, std::string_view text) {
    if (capacity == 0) return;
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace netcommon
