#pragma once

// JT/T 808 terminal-parameter lists as the plug-in exchanges them with its host: the identifier list of a get,
// the parameter list of a set and of a reply, and the checks of the pages' boxes. Identifiers and numbers are
// big-endian on the wire; string values are bytes of the process code page (GBK), UTF-8 inside the plug-in.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace jt808 {

// The host carries at most this many request bytes and copies back at most this many reply bytes.
constexpr size_t kParamBytes = 1024;
// One item's value length is one byte.
constexpr size_t kMaxStringBytes = 255;
constexpr size_t kItemHeaderBytes = 5;  // identifier (4) and length (1)

// Appends items to a parameter list behind its count byte; every write is checked against kParamBytes.
class CParamWriter {
public:
    CParamWriter();

    // False (nothing written) when the item would not fit the request.
    bool AddByte(uint32_t id, uint8_t value);
    bool AddWord(uint32_t id, uint16_t value);
    bool AddDword(uint32_t id, uint32_t value);
    // `bytes` already in the wire code page; false when longer than kMaxStringBytes or the request is full.
    bool AddString(uint32_t id, std::string_view bytes);

    int Count() const { return m_count; }
    // The finished list: count byte, then the items.
    std::vector<uint8_t> Bytes() const;

private:
    bool AddItem(uint32_t id, std::span<const uint8_t> value);

    std::vector<uint8_t> m_bytes;
    int m_count = 0;
};

// The get request: count n and n identifiers, 1 + 4n bytes.
std::vector<uint8_t> EncodeIdList(std::span<const uint32_t> ids);

// One item of a reply, its value lying wholly within the reply.
struct ReplyItem {
    uint32_t id = 0;
    std::span<const uint8_t> value;
};
// Reads the list's count and hands each item that lies wholly inside `reply` to `handler` in order; an item
// running past the end stops the reading. Returns the number of items handed on.
int ReadParamList(std::span<const uint8_t> reply, const std::function<void(const ReplyItem&)>& handler);

// A reply value as text: 1, 2 and 4 bytes as an unsigned number unless `isString`, any other length (and
// every string) as the bytes up to the first zero, converted from the wire code page.
QString ValueToText(std::span<const uint8_t> value, bool isString);

// Decimal conversion digit by digit wrapping modulo 2^32, as the terminal reads a box (non-digits count 0).
uint32_t DecimalValue(std::string_view text);

// Box checks over the UTF-8 bytes of a box (any non-ASCII byte fails the character tests).
bool IsDigits(std::string_view text);
bool IsDecimal(std::string_view text);
// True when the text is not the canonical decimal form of a 32-bit value (see the cpp for the wrap rule).
bool IsNotCanonicalU32(std::string_view text);
bool IsHostAddress(std::string_view text);

}  // namespace jt808
