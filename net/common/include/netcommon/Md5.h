#pragma once

// MD5 as published in RFC 1321, with digests as lower-case hexadecimal text.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace netcommon {

class CMd5 {
public:
    CMd5();

    void Update(const void* bytes, size_t n);
    void Update(std::string_view text);
    // Reads the stream in blocks of 1024 bytes until its end; a stream already in a failed state adds nothing.
    void Update(std::istream& in);
    // The digest of all data so far. The state is kept, so more data can still be added.
    void Digest(uint8_t out[16]) const;
    // The digest as 32 lower-case hexadecimal digits.
    std::string HexDigest() const;

private:
    void Transform(const uint8_t block[64]);

    uint32_t m_state[4];
    uint64_t m_bitCount = 0;
    uint8_t m_block[64] = {};
};

// The login's password digest: the hex digest of the text, or empty for an empty password.
std::string PasswordDigest(std::string_view password);

}  // namespace netcommon
