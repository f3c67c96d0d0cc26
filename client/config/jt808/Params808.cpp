/*
 * Builds and reads parameter lists of a count byte followed by identifier, length and value items,
 * and tests the texts of boxes. In CParamWriter the Add methods put numbers into big-endian bytes
 * and pass through AddItem, which enforces the size limits and keeps the leading count byte
 * current. ReadParamList walks the same layout back and hands each item to a handler; ValueToText
 * turns such a value into display text.
 */
#include "Params808.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <string>

namespace jt808 {

namespace {

void PutU32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

// Each byte is widened to uint32_t before its shift: a plain byte promotes to signed int, where
// 0x80 or more shifted by 24 would reach the sign bit.
uint32_t GetU32(const uint8_t* in) {
    return (uint32_t{in[0]} << 24) | (uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) | uint32_t{in[3]};
}

bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// Starts with a single zero count byte, so Bytes() gives a well-formed empty list even when no
// item was added.
CParamWriter::CParamWriter() : m_bytes(1, 0) {}

bool CParamWriter::AddItem(uint32_t id, std::span<const uint8_t> value) {
    if (value.size() > kMaxStringBytes) return false;
    // Tested before anything is appended, so a refused item leaves both list and count unchanged.
    // Even an empty value costs 5 bytes, so at most 204 items fit (1 + 204 * 5 = 1021 of 1024) and
    // the count cannot overflow its byte.
    if (m_bytes.size() + kItemHeaderBytes + value.size() > kParamBytes) return false;
    const size_t at = m_bytes.size();
    m_bytes.resize(at + kItemHeaderBytes);
    PutU32(m_bytes.data() + at, id);
    m_bytes[at + 4] = static_cast<uint8_t>(value.size());
    m_bytes.insert(m_bytes.end(), value.begin(), value.end());
    ++m_count;
    m_bytes[0] = static_cast<uint8_t>(m_count);
    return true;
}

bool CParamWriter::AddByte(uint32_t id, uint8_t value) {
    return AddItem(id, std::span<const uint8_t>(&value, 1));
}

bool CParamWriter::AddWord(uint32_t id, uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return AddItem(id, bytes);
}

bool CParamWriter::AddDword(uint32_t id, uint32_t value) {
    uint8_t bytes[4];
    PutU32(bytes, value);
    return AddItem(id, bytes);
}

bool CParamWriter::AddString(uint32_t id, std::string_view bytes) {
    return AddItem(id, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> CParamWriter::Bytes() const {
    return m_bytes;
}

std::vector<uint8_t> EncodeIdList(std::span<const uint32_t> ids) {
    std::vector<uint8_t> out(1 + 4 * ids.size());
    out[0] = static_cast<uint8_t>(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) PutU32(out.data() + 1 + 4 * i, ids[i]);
    return out;
}

int ReadParamList(std::span<const uint8_t> reply, const std::function<void(const ReplyItem&)>& handler) {
    if (reply.empty()) return 0;
    const int count = reply[0];
    size_t pos = 1;
    int read = 0;
    for (int i = 0; i < count; ++i) {
        // pos never passes reply.size(), so this unsigned subtraction cannot wrap; the same holds
        // for the length test below, made once the header is known to be there.
        if (reply.size() - pos < kItemHeaderBytes) break;
        const uint32_t id = GetU32(reply.data() + pos);
        const size_t length = reply[pos + 4];
        pos += kItemHeaderBytes;
        if (reply.size() - pos < length) break;
        handler(ReplyItem{id, reply.subspan(pos, length)});
        pos += length;
        ++read;
    }
    return read;
}

QString ValueToText(std::span<const uint8_t> value, bool isString) {
    if (!isString) {
        switch (value.size()) {
            case 1:
                return QString::number(value[0]);
            case 2:
                // High byte first: the bytes 1 and 2 give 258.
                return QString::number((uint32_t{value[0]} << 8) | value[1]);
            case 4:
                return QString::number(GetU32(value.data()));
            default:
                break;
        }
    }
    // With no zero byte present, end is the end of the value and all of it is converted.
    const auto end = std::find(value.begin(), value.end(), uint8_t{0});
    const std::string ansi(value.begin(), end);
    return QString::fromStdString(platform::AnsiToUtf8(ansi));
}

uint32_t DecimalValue(std::string_view text) {
    uint32_t n = 0;
    for (const char c : text) n = n * 10 + (IsDigitChar(c) ? static_cast<uint32_t>(c - '0') : 0);
    return n;
}

bool IsDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsDigitChar);
}

bool IsDecimal(std::string_view text) {
    // An empty box passes. "12.5" passes too, while ".5" and "5." fail on the next test.
    if (text.empty()) return true;
    if (text.front() == '.' || text.back() == '.') return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return IsDigitChar(c) || c == '.'; });
}

// The terminal stores the wrapped value, so a text that wraps to exactly 4294967295 is let through as the
// boxes always have (only "8589934591" does so within ten characters).
bool IsNotCanonicalU32(std::string_view text) {
    if (text.empty()) return false;
    // Writing the value back exposes every other spelling: "007" becomes "7", and "4294967296"
    // wraps to "0", so both are reported.
    const uint32_t n = DecimalValue(text);
    if (n == 0xFFFFFFFFu) return false;
    return text != std::to_string(n);
}

bool IsHostAddress(std::string_view text) {
    if (text.empty()) return true;
    if (text.find('.') == std::string_view::npos || text.front() == '.' || text.back() == '.') return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || IsLetter(c) || IsDigitChar(c); });
}

}  // namespace jt808
