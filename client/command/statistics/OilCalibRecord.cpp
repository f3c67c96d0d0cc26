/*
 * Converts a calibration record between its fixed-size byte layout and a struct, and splits the
 * comma-joined lists it carries. Parse and Serialize share the offsets of the header, so both
 * follow a change made there.
 */
#include "command/statistics/OilCalibRecord.h"

#include "model/ModelRecords.h"

namespace {

// Keeps the terminating zero inside the field.
void WriteCutText(std::span<uint8_t> bytes, size_t offset, size_t width, const std::string& text) {
    // Passes on at most width - 1 bytes: 31 for the IDNO, 511 for a list.
    model::WriteText(bytes, offset, width, std::string_view(text).substr(0, width - 1));
}

}  // namespace

std::optional<OilCalibRecord> OilCalibRecord::Parse(std::span<const uint8_t> bytes) {
    if (bytes.size() < kBytes) return std::nullopt;
    OilCalibRecord record;
    record.idno = model::ReadText(bytes, kIdnoOffset, kIdnoSize);
    record.statisticsSeconds = model::ReadI32(bytes, kTimeOffset);
    record.volumeChange = model::ReadI32(bytes, kChangeOffset);
    record.resistances = model::ReadText(bytes, kResistanceOffset, kListSize);
    record.volumes = model::ReadText(bytes, kVolumeOffset, kListSize);
    return record;
}

std::array<uint8_t, OilCalibRecord::kBytes> OilCalibRecord::Serialize() const {
    // Starts all zero, so bytes that no write touches go out as zero.
    std::array<uint8_t, kBytes> bytes{};
    WriteCutText(bytes, kIdnoOffset, kIdnoSize, idno);
    model::WriteI32(bytes, kTimeOffset, statisticsSeconds);
    model::WriteI32(bytes, kChangeOffset, volumeChange);
    WriteCutText(bytes, kResistanceOffset, kListSize, resistances);
    WriteCutText(bytes, kVolumeOffset, kListSize, volumes);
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
    // Runs even when no comma was found, so the result has at least one part: "10,15" gives two
    // parts, "10,15," three with the last one empty.
    parts.push_back(list.substr(start));
    return parts;
}
