/*
 * Converts a server address record between its 196 wire bytes and its fields, and turns its three
 * addresses into an ordered list.
 */
#include "netcommon/ServerAddrRecord.h"

#include <algorithm>

#include "netcommon/Wire.h"

namespace netcommon {

static_assert(kServerAddrRecordSize == 128 + 32 + 32 + 2 + 2);

std::optional<ServerAddrRecord> ServerAddrRecord::Parse(std::span<const uint8_t> in) {
    // Longer input is accepted and the excess ignored. Bytes 192 and 193 are not read; the port
    // follows them at 194.
    if (in.size() < kServerAddrRecordSize) return std::nullopt;
    ServerAddrRecord r;
    r.first = ReadText(&in[0], 128);
    r.second = ReadText(&in[128], 32);
    r.third = ReadText(&in[160], 32);
    r.port = ReadU16(&in[194]);
    return r;
}

void ServerAddrRecord::Write(uint8_t* out) const {
    // out must have room for 196 bytes. The text limits of 127 and 31 are one less than the field
    // widths.
    WriteText(out, 128, first, 127);
    WriteText(out + 128, 32, second, 31);
    WriteText(out + 160, 32, third, 31);
    out[192] = 0;
    out[193] = 0;
    WriteU16(out + 194, port);
}

// With second A, third B and first C the list is A, B, C; preferring C makes it C, A, B. A
// preferred address that is not in the list is ignored. It must not refer to an element of list,
// which is cleared first.
void BuildServerAddrList(std::vector<std::string>& list, const ServerAddrRecord& record, const std::string& preferred) {
    list.clear();
    list.push_back(record.second);
    if (!record.third.empty() && record.third != record.second) list.push_back(record.third);
    if (record.first != record.second) list.push_back(record.first);
    const auto found = std::find(list.begin(), list.end(), preferred);
    if (found != list.end() && found != list.begin()) {
        list.erase(found);
        list.insert(list.begin(), preferred);
    }
}

}  // namespace netcommon
