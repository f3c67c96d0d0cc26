// Feeds GPS data files of any length and content to the file reader: headers of both generations (and of
// neither), records cut short, then checks what came back against the file's size.
//
// Input: byte 0 chooses how the rest becomes a file (0: as it is; 1: a current-generation header in front;
// 2: an older-generation header in front); the rest are the file's bytes.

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

    static CObjPool<_VehicleTrack_S> pool(64, 64);
    VehicleTrackList track;
    int distanceMode = 0;
    int first = -1;
    int last = -1;
    const auto loaded = gpsfile::LoadPoints(file, track, pool, &distanceMode, &first, &last);
    const auto header = gpsfile::ReadHeader(file);
    Check(loaded.has_value() == header.has_value());
    if (loaded) {
        const size_t record =
            header->generation == gpsfile::Generation::kCurrent ? gpsfile::kRecordSize : gpsfile::kLegacyRecordSize;
        Check(track.size() == (file.size() - gpsfile::kHeaderSize) / record);
        Check(header->name.size() <= gpsfile::kNameSize);
        Check(first <= last && last < static_cast<int>(track.size()));
    } else {
        Check(track.empty());
    }
    for (_VehicleTrack_S* point : track) pool.Put(point);
    return 0;
}
