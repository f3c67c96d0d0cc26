/*
 * Turns the bytes of a GPS data file into track points and builds the header for new files.
 * LoadPoints reads the header, lets ReadHeader decide the generation, then cuts the data into
 * records of that generation's size and passes each to AddStoredPoint or AddLegacyPoint. Both
 * append to the caller's track and move the caller's first and last valid indexes through
 * NoteValid. The overload for bytes in memory wraps them in a read callback and takes the same
 * path.
 */
#include "map/track/GpsDataFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace gpsfile {

namespace {

// Expects at least 13 bytes, which ReadHeader has checked. Bytes 0 to 11 must be printable and
// byte 12 zero; the current magic has "v" at byte 12, so no header matches both generations.
bool IsLegacyMagic(std::span<const uint8_t> bytes) {
    for (size_t i = 0; i + 1 < kLegacyMagicSize; ++i) {
        if (bytes[i] < 0x20 || bytes[i] > 0x7E) return false;
    }
    return bytes[kLegacyMagicSize - 1] == 0;
}

bool IsCurrentMagic(std::span<const uint8_t> bytes) {
    // Compares 14 bytes, the NUL included, without looking at the length of bytes. The cast keeps
    // the comparison right where char is signed.
    return std::equal(kMagic.begin(), kMagic.end(), bytes.begin(),
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

// Records read at a time: a file is never held whole.
constexpr size_t kChunkRecords = 256;

// A negative first index means none so far. Valid points at 3, 5 and 9 leave first at 3 and last
// at 9.
void NoteValid(int index, int* pFirstValid, int* pLastValid) {
    if (pFirstValid != nullptr && *pFirstValid < 0) *pFirstValid = index;
    if (pLastValid != nullptr) *pLastValid = index;
}

// Fills out unless the file ends first; how many bytes came.
size_t ReadFull(const ReadBytes& read, std::span<uint8_t> out) {
    size_t filled = 0;
    while (filled < out.size()) {
        const size_t n = read(out.subspan(filled));
        if (n == 0) break;
        // The cap keeps filled within out even if a callback reports more than it was asked for;
        // otherwise the next subspan would start past the end.
        filled += std::min(n, out.size() - filled);
    }
    return filled;
}

void AddStoredPoint(std::span<const uint8_t> record, VehicleTrackList& track, CObjPool<_VehicleTrack_S>& pool,
                    int* pFirstValid, int* pLastValid) {
    _VehicleTrack_S* point = pool.Get();
    point->Read(record);
    track.push_back(point);
    // The stored jump flag is trusted as it stands. The point is already in the track, so its
    // index is size - 1.
    if (point->IsValid() && point->jump == 0) NoteValid(static_cast<int>(track.size()) - 1, pFirstValid, pLastValid);
}

void AddLegacyPoint(std::span<const uint8_t> record, VehicleTrackList& track, CObjPool<_VehicleTrack_S>& pool,
                    int* pDistanceMode, int* pFirstValid, int* pLastValid) {
    _VehicleTrack_S* point = pool.Get();
    // The record supplies just the GPS part and the idno; Clear sets the rest before the jump and
    // mileage steps work on the point.
    point->Clear();
    point->gps = *model::GpsRecord::Read(record.subspan(kLegacyGps));
    point->SetIdno(model::ReadText(record, kLegacyIdno, kLegacyIdnoSize));
    track.push_back(point);
    // The jump check and the mileage step both receive the track with the new point already its
    // last element, so push_back has to stay ahead of them.
    const bool plausible = CheckGpsPointJump(track, point) != 0;
    if (plausible && point->IsValid()) NoteValid(static_cast<int>(track.size()) - 1, pFirstValid, pLastValid);
    AddGpsPointMileage(track, point, pDistanceMode, MileageGoingBack::kAddWhole);
}

}  // namespace

std::optional<Header> ReadHeader(std::span<const uint8_t> bytes) {
    // This one length test covers the magic checks and the field reads below, all of which stay
    // within the first 60 bytes.
    if (bytes.size() < kHeaderSize) return std::nullopt;
    Header header;
    if (IsLegacyMagic(bytes)) {
        header.generation = Generation::kLegacy;
    } else if (IsCurrentMagic(bytes)) {
        header.generation = Generation::kCurrent;
    } else {
        return std::nullopt;
    }
    header.name = std::string(model::ReadText(bytes, kName, kNameSize));
    header.vehicleId = model::ReadI32(bytes, kVehicleId);
    return header;
}

std::array<uint8_t, kHeaderSize> BuildHeader(std::string_view ansiName, int32_t vehicleId) {
    std::array<uint8_t, kHeaderSize> header{};
    model::WriteText(header, kName, kNameSize, ansiName);
    std::memcpy(header.data(), kMagic.data(), kMagic.size());
    model::WriteI32(header, kVehicleId, vehicleId);
    return header;
}

std::optional<LoadedTrack> LoadPoints(const ReadBytes& read, VehicleTrackList& track, CObjPool<_VehicleTrack_S>& pool,
                                      int* pDistanceMode, int* pFirstValid, int* pLastValid, size_t maxPoints) {
    std::array<uint8_t, kHeaderSize> head{};
    if (ReadFull(read, head) < kHeaderSize) return std::nullopt;
    std::optional<Header> header = ReadHeader(head);
    if (!header) return std::nullopt;
    LoadedTrack loaded{*header, 0, false};
    const bool current = header->generation == Generation::kCurrent;
    const size_t recordSize = current ? kRecordSize : kLegacyRecordSize;
    // 256 records take 32768 bytes in the current generation and 192512 in the older one.
    std::vector<uint8_t> chunk(kChunkRecords * recordSize);
    for (bool more = true; more;) {
        const size_t filled = ReadFull(read, chunk);
        // ReadFull comes back short only at the end, so a partly filled chunk is the last. A
        // current file of 300 records gives 256 and then 44; one of exactly 256 needs a second,
        // empty read to finish.
        more = filled == chunk.size();
        for (size_t at = 0; at + recordSize <= filled; at += recordSize) {
            // Tested before a record is added, so bCut needs a further whole record: a file of
            // exactly maxPoints points is not reported as cut.
            if (static_cast<size_t>(loaded.pointsAdded) >= maxPoints) {
                loaded.bCut = true;
                return loaded;
            }
            const std::span<const uint8_t> record(chunk.data() + at, recordSize);
            if (current) {
                AddStoredPoint(record, track, pool, pFirstValid, pLastValid);
            } else {
                AddLegacyPoint(record, track, pool, pDistanceMode, pFirstValid, pLastValid);
            }
            ++loaded.pointsAdded;
        }
    }
    return loaded;
}

std::optional<LoadedTrack> LoadPoints(std::span<const uint8_t> bytes, VehicleTrackList& track,
                                      CObjPool<_VehicleTrack_S>& pool, int* pDistanceMode, int* pFirstValid,
                                      int* pLastValid, size_t maxPoints) {
    // Captures the function's own span by reference and shortens it with each call, so the next
    // call continues where this one ended; once it is empty, n is 0 and signals the end.
    const ReadBytes read = [&bytes](std::span<uint8_t> out) {
        const size_t n = std::min(out.size(), bytes.size());
        std::copy_n(bytes.begin(), n, out.begin());
        bytes = bytes.subspan(n);
        return n;
    };
    return LoadPoints(read, track, pool, pDistanceMode, pFirstValid, pLastValid, maxPoints);
}

}  // namespace gpsfile
