// Feeds GPS data files of any length and content to the file reader: headers of both generations (and of
// neither), records cut short, reads that deliver a few bytes at a time, and a small point limit; then checks
// what came back against the file's size.
//
// Input: byte 0 chooses how the rest becomes a file (byte 0 % 3 = 0: as it is; 1: a current-generation header
// in front; 2: an older-generation header in front) and how it is read (k = byte 0 / 3: 0 in one piece, else k
// bytes per read; an odd k also limits the file to two points); the rest are the file's bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "map/track/GpsDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> file;
    if (data[0] % 3 == 1) {
        const auto header = gpsfile::BuildHeader("fuzz", 1);
        file.assign(header.begin(), header.end());
    } else if (data[0] % 3 == 2) {
        file.assign(gpsfile::kHeaderSize, 0);
        for (size_t i = 0; i < 12; ++i) file[i] = 'a';
    }
    file.insert(file.end(), data + 1, data + size);
    const size_t piece = data[0] / 3 == 0 ? file.size() + 1 : data[0] / 3;
    const size_t maxPoints = data[0] / 3 % 2 == 1 ? 2 : gpsfile::kMaxFilePoints;

    static CObjPool<_VehicleTrack_S> pool(64, 64);
    VehicleTrackList track;
    int distanceMode = 0;
    int first = -1;
    int last = -1;
    size_t offset = 0;
    const gpsfile::ReadBytes read = [&](std::span<uint8_t> out) {
        const size_t n = std::min({out.size(), piece, file.size() - offset});
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
        offset += n;
        return n;
    };
    const auto loaded = gpsfile::LoadPoints(read, track, pool, &distanceMode, &first, &last, maxPoints);
    const auto header = gpsfile::ReadHeader(file);
    Check(loaded.has_value() == header.has_value());
    if (loaded) {
        const size_t record =
            header->generation == gpsfile::Generation::kCurrent ? gpsfile::kRecordSize : gpsfile::kLegacyRecordSize;
        const size_t records = (file.size() - gpsfile::kHeaderSize) / record;
        Check(track.size() == std::min(records, maxPoints));
        Check(loaded->bCut == (records > maxPoints));
        Check(header->name.size() <= gpsfile::kNameSize);
        Check(first <= last && last < static_cast<int>(track.size()));
    } else {
        Check(track.empty());
    }
    for (_VehicleTrack_S* point : track) pool.Put(point);
    return 0;
}
