/*
 * Converts between bytes and Base64 text, and scans RTSP header text for its end, for one header's
 * value or for the status code. The functions keep no state, so they may be called in any order.
 * FindHeaderValue first cuts its input with FindHeadersEnd and returns a view into the caller's
 * text, which must therefore outlive the result.
 */
#include "RtspText.h"

#include <cctype>

namespace streamora {
namespace {

// A character's position is its 6-bit value; Base64Value computes the inverse, so the two must
// change together.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for a negative char.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64Encode(const uint8_t* pData, size_t nLength) {
    std::string out;
    if (pData == nullptr) return out;
    // Rounds up to whole groups of four: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((nLength + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= nLength; i += 3) {
        const uint32_t v = (uint32_t{pData[i]} << 16) | (uint32_t{pData[i + 1]} << 8) | pData[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t nRest = nLength - i;
    // The missing low bits are zero: the single byte 0x4D gives the values 19 and 16, so "TQ==".
    if (nRest == 1) {
        const uint32_t v = uint32_t{pData[i]} << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (nRest == 2) {
        const uint32_t v = (uint32_t{pData[i]} << 16) | (uint32_t{pData[i + 1]} << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int nBits = 0;
    for (char c : text) {
        if (c == '=') break;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        const int v = Base64Value(c);
        if (v < 0) return std::nullopt;
        // Old bits fall off the top of the unsigned accumulator; only the lowest nBits, at most
        // 12, still count.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        nBits += 6;
        if (nBits >= 8) {
            nBits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> nBits) & 0xFF));
        }
    }
    // Fewer than 8 leftover bits are dropped: "TQ" holds 12 bits and yields one byte, 0x4D.
    return out;
}

size_t FindHeadersEnd(std::string_view text) {
    const size_t n = text.find("\r\n\r\n");
    return n == std::string_view::npos ? 0 : n + 4;
}

std::optional<std::string_view> FindHeaderValue(std::string_view headers, std::string_view name) {
    // Without this cut, a body line could pass for a header.
    if (const size_t nEnd = FindHeadersEnd(headers); nEnd != 0) headers = headers.substr(0, nEnd);
    size_t pos = 0;
    while (pos < headers.size()) {
        size_t eol = headers.find_first_of("\r\n", pos);
        if (eol == std::string_view::npos) eol = headers.size();
        const std::string_view line = headers.substr(pos, eol - pos);
        // The strict size test comes first because it keeps the index of the ':' inside the line.
        if (line.size() > name.size() && line[name.size()] == ':' && EqualNoCase(line.substr(0, name.size()), name)) {
            size_t v = name.size() + 1;
            while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) ++v;
            return line.substr(v);
        }
        pos = eol;
        while (pos < headers.size() && (headers[pos] == '\r' || headers[pos] == '\n')) ++pos;
    }
    return std::nullopt;
}

std::optional<int> ParseStatusLine(std::string_view headers) {
    if (headers.size() < 5 || !EqualNoCase(headers.substr(0, 5), "RTSP/")) return std::nullopt;
    size_t p = 5;
    while (p < headers.size() && headers[p] != ' ' && headers[p] != '\r' && headers[p] != '\n') ++p;
    while (p < headers.size() && headers[p] == ' ') ++p;
    int nCode = 0;
    size_t nDigits = 0;
    // Reads three digits at most, so "20" is refused below and the code never exceeds 999.
    while (p < headers.size() && std::isdigit(static_cast<unsigned char>(headers[p])) && nDigits < 3) {
        nCode = nCode * 10 + (headers[p] - '0');
        ++p;
        ++nDigits;
    }
    if (nDigits != 3) return std::nullopt;
    return nCode;
}

}  // namespace streamora
