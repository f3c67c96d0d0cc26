/*
 * Computes MD5 digests of data that arrives in pieces. The Update overloads all end in the pointer
 * and length form, which gathers 64-byte blocks and passes each full one to Transform to be mixed
 * into the state. Digest pads and finishes a copy, and HexDigest and PasswordDigest build on it.
 */
#include "netcommon/Md5.h"

#include <algorithm>
#include <cstring>

namespace netcommon {

namespace {

// Left-rotation of each of the 64 steps, four values repeating within each round of 16.
constexpr uint32_t kShift[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                                 14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                                 4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// c must be 1 to 31, since a shift by 32 would be undefined; kShift holds 4 to 23.
uint32_t Rotl(uint32_t x, uint32_t c) {
    return (x << c) | (x >> (32 - c));
}

}  // namespace

CMd5::CMd5() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void CMd5::Transform(const uint8_t block[64]) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
        // Words are assembled byte by byte as little-endian, so the digest doesn't depend on the
        // machine's byte order.
        m[i] = static_cast<uint32_t>(block[i * 4]) | (static_cast<uint32_t>(block[i * 4 + 1]) << 8) |
               (static_cast<uint32_t>(block[i * 4 + 2]) << 16) | (static_cast<uint32_t>(block[i * 4 + 3]) << 24);
    }
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t f, g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round visits all 16 words in its own order; this one starts 1, 6, 11, 0.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + kSine[i] + m[g], kShift[i]);
        a = next;
    }
    // The block's result is added to the old state, not put in its place, which chains the blocks
    // together.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void CMd5::Update(const void* bytes, size_t n) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    // The fill of the block follows from the bit count, so it must be taken before the count
    // grows. After 100 bytes, one block has been transformed and 36 bytes wait, as 100 % 64 is 36.
    size_t used = static_cast<size_t>((m_bitCount / 8) % 64);
    m_bitCount += static_cast<uint64_t>(n) * 8;
    while (n > 0) {
        const size_t take = std::min(n, 64 - used);
        std::memcpy(m_block + used, p, take);
        used += take;
        p += take;
        n -= take;
        if (used == 64) {
            Transform(m_block);
            used = 0;
        }
    }
}

void CMd5::Update(std::string_view text) {
    Update(text.data(), text.size());
}

void CMd5::Update(std::istream& in) {
    char buffer[1024];
    while (in.good()) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and sets the stream's fail state, yet its bytes
        // still count, so gcount decides and not the stream state.
        const std::streamsize n = in.gcount();
        if (n > 0) Update(buffer, static_cast<size_t>(n));
    }
}

void CMd5::Digest(uint8_t out[16]) const {
    CMd5 copy = *this;  // finalise on a copy so that more data can follow
    // Saved before padding, because the padding goes through Update and raises the count too.
    const uint64_t bits = copy.m_bitCount;
    const uint8_t pad = 0x80;
    // Padding is one 0x80 byte, then zeros up to 56 modulo 64, leaving 8 bytes for the length. A
    // 3-byte message takes 52 zeros and fills one block; a 56-byte one takes 63 and fills two.
    copy.Update(&pad, 1);
    const uint8_t zero = 0;
    while ((copy.m_bitCount / 8) % 64 != 56) copy.Update(&zero, 1);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (8 * i));
    // These 8 bytes complete the block, so Transform runs and the state below covers all input.
    copy.Update(length, 8);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) out[i * 4 + j] = static_cast<uint8_t>(copy.m_state[i] >> (8 * j));
    }
}

std::string CMd5::HexDigest() const {
    static const char kHex[] = "0123456789abcdef";
    uint8_t digest[16];
    Digest(digest);
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        text[i * 2] = kHex[digest[i] >> 4];
        text[i * 2 + 1] = kHex[digest[i] & 0x0F];
    }
    return text;
}

std::string PasswordDigest(std::string_view password) {
    // An empty password gives an empty string instead of the MD5 of no data, so callers can tell
    // that none was set.
    if (password.empty()) return {};
    CMd5 md5;
    md5.Update(password);
    return md5.HexDigest();
}

}  // namespace netcommon
