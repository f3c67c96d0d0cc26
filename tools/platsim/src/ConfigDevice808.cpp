/*
 * Answers parameter requests out of a map from identifier to raw value bytes, which the
 * constructor fills with demo values. AnswerBody reads the request type and passes
 * AnswerParamBlock a callback; the callback hands each request list to Answer, which either stores
 * items or builds a list from the map. The map, the set counter and the two test knobs share one
 * mutex, taken in each public method that touches them, so direct reads and writes of values mix
 * with requests from other threads.
 */
#include "ConfigDevice808.h"

#include <algorithm>
#include <string>

#include "ParamBlock.h"
#include "netcommon/Wire.h"

namespace platsim {

namespace {

constexpr size_t kTypeOffset = 32;  // behind the device IDNO
// Four identifier bytes and one length byte stand before each value.
constexpr size_t kItemHeader = 5;

// Highest byte first: U32(30) becomes 00 00 00 1E.
std::vector<uint8_t> U32(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}
std::vector<uint8_t> U16(uint16_t v) {
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}
// The bytes carry no terminator, as the item's length byte bounds them.
std::vector<uint8_t> Text(const std::string& s) {
    return {s.begin(), s.end()};
}

// Reads four bytes unchecked, so the caller must have tested the bounds.
uint32_t GetU32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Identifier 0x31 with U16(500) becomes 00 00 00 31 02 01 F4. The length is one byte, so a value
// must fit in 255 bytes.
void AppendItem(std::vector<uint8_t>& out, uint32_t id, const std::vector<uint8_t>& value) {
    const auto idBytes = U32(id);
    out.insert(out.end(), idBytes.begin(), idBytes.end());
    out.push_back(static_cast<uint8_t>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
}

}  // namespace

CConfigDevice808::CConfigDevice808() {
    // The width chosen here goes out on the wire as the item's length, so U16 and U32 are not
    // interchangeable.
    m_values = {
        // Link parameters and the report strategy.
        {0x01, U32(30)},
        {0x02, U32(10)},
        {0x03, U32(3)},
        {0x04, U32(10)},
        {0x05, U32(3)},
        {0x06, U32(30)},
        {0x07, U32(3)},
        {0x20, U32(0)},
        {0x21, U32(1)},
        // Servers.
        {0x10, Text("cmnet")},
        {0x11, Text("card")},
        {0x12, Text("card")},
        {0x13, Text("127.0.0.1")},
        {0x14, Text("cmwap")},
        {0x15, {}},
        {0x16, {}},
        {0x17, Text("backup.example.cn")},
        {0x18, U32(6608)},
        {0x19, U32(6609)},
        // Report intervals and distances.
        {0x22, U32(30)},
        {0x27, U32(60)},
        {0x28, U32(10)},
        {0x29, U32(30)},
        {0x2C, U32(500)},
        {0x2D, U32(500)},
        {0x2E, U32(1000)},
        {0x2F, U32(100)},
        {0x30, U32(30)},
        {0x31, U16(500)},
        // Calls and monitoring.
        {0x40, Text("4008001234")},
        {0x41, Text("13800000001")},
        {0x42, Text("13800000002")},
        {0x43, Text("10659000")},
        {0x44, Text("13800000003")},
        {0x45, U32(1)},
        {0x46, U32(600)},
        {0x47, U32(36000)},
        {0x48, Text("13900000000")},
        {0x49, Text("10659001")},
        // Alarms.
        {0x50, U32(0)},
        {0x51, U32(1)},
        {0x52, U32(1)},
        {0x53, U32(0)},
        {0x54, U32(1)},
        {0x55, U32(100)},
        {0x56, U32(10)},
        {0x57, U32(14400)},
        {0x58, U32(28800)},
        {0x59, U32(1200)},
        {0x5A, U32(3600)},
        {0x5B, U16(50)},
        {0x5C, U16(1800)},
        {0x5D, U16(0x1A05)},
        {0x5E, U16(30)},
        // Camera.
        {0x70, U32(5)},
        {0x71, U32(128)},
        {0x72, U32(64)},
        {0x73, U32(64)},
        {0x74, U32(128)},
        // Registration: odometer, province 44, city 100, the plate "粤B80808" in GBK, colour yellow (2).
        {0x80, U32(123456)},
        {0x81, U16(44)},
        {0x82, U16(100)},
        {0x83, {0xD4, 0xC1, 'B', '8', '0', '8', '0', '8'}},
        {0x84, {2}},
    };
}

std::vector<uint8_t> CConfigDevice808::Answer(uint32_t type, std::span<const uint8_t> request) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The leading byte is the item count: 0 serves as the empty answer, and a get overwrites it at
    // the end.
    std::vector<uint8_t> out{0};
    int count = 0;
    if (request.empty()) return out;
    const size_t n = request[0];
    if (type == 1) {
        size_t pos = 1;
        // Both the count byte and the bytes left bound the loop. pos never passes the end, so the
        // subtraction cannot wrap.
        for (size_t i = 0; i < n && request.size() - pos >= kItemHeader; ++i) {
            const uint32_t id = GetU32(&request[pos]);
            const size_t length = request[pos + 4];
            pos += kItemHeader;
            // A value cut short ends the loop, while the items before it stay stored.
            if (request.size() - pos < length) break;
            // An identifier not held yet is created; one repeated in the list keeps its last
            // value.
            m_values[id].assign(request.begin() + static_cast<std::ptrdiff_t>(pos),
                                request.begin() + static_cast<std::ptrdiff_t>(pos + length));
            pos += length;
        }
        // Counts requests, not items.
        ++m_sets;
        return out;
    }
    if (m_unknownIds) {
        AppendItem(out, 0x0099, U32(7));
        AppendItem(out, 0xF001, Text("x"));
        count += 2;
    }
    // Identifier i fills bytes 1+4i to 4+4i. A count of 3 in a 9-byte request therefore yields two
    // lookups.
    for (size_t i = 0; i < n && 1 + 4 * (i + 1) <= request.size(); ++i) {
        const auto it = m_values.find(GetU32(&request[1 + 4 * i]));
        if (it == m_values.end()) continue;
        AppendItem(out, it->first, it->second);
        ++count;
    }
    // Four items with an extra count of 2 announce 6; the cap keeps the sum within the byte.
    out[0] = static_cast<uint8_t>(std::min(count + m_extraCount, 255));
    return out;
}

std::optional<std::vector<uint8_t>> CConfigDevice808::AnswerBody(std::span<const uint8_t> requestBody) {
    if (requestBody.size() < kTypeOffset + 4) return std::nullopt;
    const uint32_t type = netcommon::ReadU32(&requestBody[kTypeOffset]);
    // Answer takes m_lock itself, so this method must not hold it: the mutex is not recursive.
    return AnswerParamBlock(requestBody, [this, type](const std::string& request) -> std::optional<std::string> {
        const auto answer =
            Answer(type, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(request.data()), request.size()));
        return std::string(answer.begin(), answer.end());
    });
}

std::vector<uint8_t> CConfigDevice808::Value(uint32_t id) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_values.find(id);
    return it == m_values.end() ? std::vector<uint8_t>{} : it->second;
}

void CConfigDevice808::SetValue(uint32_t id, std::vector<uint8_t> value) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Replaces or creates the value without raising SetCount.
    m_values[id] = std::move(value);
}

int CConfigDevice808::SetCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sets;
}

void CConfigDevice808::SetExtraCount(int extra) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_extraCount = extra;
}

void CConfigDevice808::SetUnknownIds(bool on) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_unknownIds = on;
}

}  // namespace platsim
