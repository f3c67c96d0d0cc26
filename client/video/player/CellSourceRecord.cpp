/*
 * Converts a cell's source to its stored bytes and back with shifts instead of a memory copy, so
 * the layout does not depend on the machine's byte order.
 */
#include "video/player/CellSourceRecord.h"

namespace {
void PutInt32(uint8_t* out, int32_t value) {
    // Unsigned shifts keep the bits of negative values: -1 is stored as FF FF FF FF and read back
    // as -1, while 258 becomes 02 01 00 00.
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t GetInt32(const uint8_t* in) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int32_t>(u);
}
}  // namespace

std::array<uint8_t, CellSourceRecord::kSize> CellSourceRecord::ToBytes() const {
    std::array<uint8_t, kSize> out{};
    PutInt32(out.data() + 0, nVehicleId);
    PutInt32(out.data() + 4, nChannel);
    PutInt32(out.data() + 8, nMainStream);
    return out;
}

std::optional<CellSourceRecord> CellSourceRecord::Parse(std::span<const uint8_t> bytes) {
    // Longer input is accepted; only its first twelve bytes are read.
    if (bytes.size() < kSize) return std::nullopt;
    CellSourceRecord record;
    record.nVehicleId = GetInt32(bytes.data() + 0);
    record.nChannel = GetInt32(bytes.data() + 4);
    record.nMainStream = GetInt32(bytes.data() + 8);
    return record;
}

QString CellSourceRecord::FileName(int nViewNumber, int nCellIndex) {
    return QStringLiteral("real_%1_%2").arg(nViewNumber).arg(nCellIndex + 1);
}
