/*
 * Turns a device's raw status block into a DevStatusReply and formats parts of it for display.
 * Parse checks the length once, and the small readers rely on that, since they index the block
 * without checks of their own. Disk sizes stay integers until DiskRows makes text of them.
 */
#include "devtree/info/DevStatusReply.h"

#include <cstring>

#include "foundation/StringUtil.h"

namespace devtree {

namespace {

// The offsets in Parse are fixed for this layout; its furthest read ends at byte 363.
static_assert(kDevStatusReplySize == 380);

// Built by shifts, so the host's byte order and alignment do not matter: bytes 78 56 34 12 give
// 0x12345678.
uint32_t U32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
int32_t I32(std::span<const uint8_t> b, size_t at) {
    return static_cast<int32_t>(U32(b, at));
}
std::string Text(std::span<const uint8_t> b, size_t at, size_t size) {
    const auto* p = reinterpret_cast<const char*>(b.data() + at);
    const void* nul = std::memchr(p, 0, size);
    return std::string(p, nul != nullptr ? static_cast<const char*>(nul) - p : size);
}

}  // namespace

std::optional<DevStatusReply> DevStatusReply::Parse(std::span<const uint8_t> b) {
    if (b.size() < kDevStatusReplySize) return std::nullopt;
    DevStatusReply r;
    r.firmware = Text(b, 0, 64);
    r.diskNames = Text(b, 64, 64);
    r.devType = static_cast<uint16_t>(b[128] | (b[129] << 8));
    r.diskCount = static_cast<int8_t>(b[132]);
    r.channelCount = static_cast<int8_t>(b[133]);
    r.modemPresent = I32(b, 172);
    r.modemType = I32(b, 176);
    r.modemAddress = Text(b, 184, 32);
    r.wifiPresent = I32(b, 216);
    r.wifiAddress = Text(b, 256, 32);
    // All eight entries are read whatever diskCount says; at 8 bytes each from 288 they end just
    // before the mask at 352.
    for (int d = 0; d < kMaxReplyDisks; ++d) {
        // The first word's low 24 bits carry the first size as a signed number.
        const uint32_t first = U32(b, 288 + 8 * d) & 0xFFFFFFu;
        // Shifting up puts bit 23 in the sign position and shifting back spreads it: 0x000064
        // stays 100, 0xFFFFFF becomes -1.
        r.disks[d].first = static_cast<int32_t>(first << 8) >> 8;
        r.disks[d].second = I32(b, 288 + 8 * d + 4);
    }
    r.channelMaskB = U32(b, 352);
    r.channelMaskA = U32(b, 356);
    r.transferCount = I32(b, 360);
    return r;
}

QString ModemTypeName(int32_t type) {
    // Types 3 and 4 are the TD networks by their names.
    static const char* const kNames[] = {"2G", "3G-EVDO", "3G-WCDMA", "TD-SCDMA", "TD-LTE", "FDD"};
    if (type < 0 || type >= static_cast<int32_t>(std::size(kNames))) return {};
    return QString::fromLatin1(kNames[type]);
}

std::vector<DiskRow> DiskRows(const DevStatusReply& reply) {
    std::vector<DiskRow> rows;
    // A count byte of 0xFF was read as -1, so the loop does not run and there are no rows.
    const int count = std::min<int>(reply.diskCount, kMaxReplyDisks);
    const QStringList names = AnsiToQString(reply.diskNames).split(u'|');
    for (int d = 0; d < count; ++d) {
        DiskRow row;
        row.number = QString::number(d + 1);
        row.first = QString::asprintf("%.2f", reply.disks[d].first / 100.0);
        row.second = QString::asprintf("%.2f", reply.disks[d].second / 100.0);
        if (d < names.size()) row.name = names[d];
        rows.push_back(std::move(row));
    }
    return rows;
}

bool ChannelBitSet(uint32_t mask, int channel) {
    // The range is tested before the shift, because shifting by a negative or too large amount is
    // undefined. Mask 0x5 has channels 0 and 2 set.
    return channel >= 0 && channel < 16 && ((mask >> channel) & 1u) != 0;
}

}  // namespace devtree
