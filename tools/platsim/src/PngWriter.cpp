/*
 * Builds a PNG in memory by appending to strings. EncodePng lays out the rows, StoredZlib wraps
 * them uncompressed, and Chunk frames each part with its length and checksum.
 */
#include "PngWriter.h"

#include <algorithm>
#include <array>

namespace platsim {

namespace {

uint32_t Crc32(const std::string& bytes, size_t from) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i)
        crc = table[(crc ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void PutU32Be(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void Chunk(std::string& out, const char* type, const std::string& data) {
    PutU32Be(out, static_cast<uint32_t>(data.size()));
    // Marks the start of the type, since the CRC covers type and data but not the length.
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    PutU32Be(out, Crc32(out, start));
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each).
std::string StoredZlib(const std::string& raw) {
    std::string out = {'\x78', '\x01'};
    size_t pos = 0;
    // The body runs at least once, so empty input still yields the final block a deflate stream
    // needs. 70000 bytes give blocks of 65535 and 4465, and only the second is marked last.
    do {
        const size_t length = std::min<size_t>(raw.size() - pos, 65535);
        const bool last = pos + length == raw.size();
        out.push_back(last ? '\x01' : '\x00');
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>((~length >> 8) & 0xFF));
        out.append(raw, pos, length);
        pos += length;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes. Reducing at each step keeps both sums below 65521, so b
    // fits the upper 16 bits.
    uint32_t a = 1, b = 0;
    for (char c : raw) {
        a = (a + static_cast<uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    PutU32Be(out, (b << 16) | a);
    return out;
}

}  // namespace

std::string EncodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    std::string raw;
    // Each row has one extra byte for its filter: 2 by 2 pixels take 2 * (8 + 1) = 18 bytes.
    raw.reserve(static_cast<size_t>(height) * (width * 4 + 1));
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back('\0');  // filter: none
        const size_t row = static_cast<size_t>(y) * width * 4;
        // Bytes missing from a short rgba become 0, so pixels wholly absent are transparent black.
        for (size_t i = 0; i < static_cast<size_t>(width) * 4; ++i)
            raw.push_back(static_cast<char>(row + i < rgba.size() ? rgba[row + i] : 0));
    }
    std::string header;
    PutU32Be(header, width);
    PutU32Be(header, height);
    header += std::string{'\x08', '\x06', '\0', '\0', '\0'};  // 8 bits, RGBA, deflate, no filter method, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", StoredZlib(raw));
    Chunk(png, "IEND", std::string());
    return png;
}

}  // namespace platsim
