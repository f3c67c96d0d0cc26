#include "command/statistics/OilCalibRecord.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t ReadI32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void WriteI32(uint8_t* p, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

std::string ReadText(const uint8_t* p, size_t fieldSize) {
    const void* nul = std::memchr(p, 0, fieldSize);
    const size_t n = nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : fieldSize;
    return std::string(reinterpret_cast<const char*>(p), n);
}

void WriteText(uint8_t* p, size_t fieldSize, const std::string& text) {
    std::memcpy(p, text.data(), std::min(text.size(), fieldSize - 1));
}

}  // namespace

std::optional<OilCalibRecord> OilCalibRecord::Parse(std::span<const uint8_t> bytes) {
    if (bytes.size() < kBytes) return std::nullopt;
    OilCalibRecord record;
    record.idno = ReadText(&bytes[kIdnoOffset], kIdnoSize);
    record.statisticsSeconds = ReadI32(&bytes[kTimeOffset]);
    record.volumeChange = ReadI32(&bytes[kChangeOffset]);
    record.resistances = ReadText(&bytes[kResistanceOffset], kListSize);
    record.volumes = ReadText(&bytes[kVolumeOffset], kListSize);
    return record;
}

std::array<uint8_t, OilCalibRecord::kBytes> OilCalibRecord::Serialize() const {
    std::array<uint8_t, kBytes> bytes{};
    WriteText(&bytes[kIdnoOffset], kIdnoSize, idno);
    WriteI32(&bytes[kTimeOffset], statisticsSeconds);
    WriteI32(&bytes[kChangeOffset], volumeChange);
    WriteText(&bytes[kResistanceOffset], kListSize, resistances);
    WriteText(&bytes[kVolumeOffset], kListSize, volumes);
    return bytes;
}

std::vector<std::string> SplitCalibList(const std::string& list) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        if (comma == std::string::npos) break;
        parts.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    parts.push_back(list.substr(start));
    return parts;
}
