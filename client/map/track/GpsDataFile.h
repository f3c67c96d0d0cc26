#pragma once

// The byte format of GPS data files ("*.gps"), without files: a 60-byte header (magic, vehicle name, vehicle
// id) and then, in the current generation, 128-byte track points exactly as kept, or, in the older generation,
// 752-byte server records from which points are made (jump flags and mileage computed while loading). A trailing
// part shorter than a record is ignored. Parsers check every length; a malformed header is refused. Files are
// read piece by piece, never whole, and give at most kMaxFilePoints points.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "map/track/VehicleTrack.h"
#include "model/ObjPool.h"

namespace gpsfile {

constexpr size_t kHeaderSize = 60;
constexpr size_t kMagicSize = 16;
constexpr size_t kName = 16;
constexpr size_t kNameSize = 40;
constexpr size_t kVehicleId = 56;
constexpr size_t kRecordSize = _VehicleTrack_S::kSize;
constexpr size_t kLegacyRecordSize = 752;
constexpr size_t kLegacyIdno = 4;
constexpr size_t kLegacyIdnoSize = 32;
constexpr size_t kLegacyGps = 72;
static_assert(kVehicleId + 4 == kHeaderSize);
static_assert(kName + kNameSize == kVehicleId);
static_assert(kLegacyGps + model::kGpsRecordSize <= kLegacyRecordSize);

// 13 characters and the NUL: the magic of the current generation.
constexpr std::string_view kMagic{"20140417k-orv\0", 14};
// The older generation: any 12 printable ASCII characters (a web address) and a NUL.
constexpr size_t kLegacyMagicSize = 13;
// About two months of a report every ten seconds; a longer file gives its first points.
constexpr size_t kMaxFilePoints = 500000;

enum class Generation { kCurrent, kLegacy };

struct Header {
    Generation generation = Generation::kCurrent;
    std::string name;  // 8-bit, at most 40 bytes
    int32_t vehicleId = 0;
};

// The header at the start of bytes; nothing when shorter than 60 bytes or when the magic is of neither
// generation.
std::optional<Header> ReadHeader(std::span<const uint8_t> bytes);
// A current-generation header: the 8-bit name cut to 40 bytes (no terminator when it fills them).
std::array<uint8_t, kHeaderSize> BuildHeader(std::string_view ansiName, int32_t vehicleId);

// What loading a file worked out besides the points.
struct LoadedTrack {
    Header header;
    int pointsAdded = 0;
    bool bCut = false;  // more records followed the last point taken
};
// The file's next bytes into out: how many were written, 0 at the end of the file or on an error. Fewer than
// asked is no end: the reader asks again.
using ReadBytes = std::function<size_t(std::span<uint8_t> out)>;
// Appends the points of a file to track, each taken from pool, reading it through read. Current generation:
// stored jump flags and mileage kept; first and last valid index derived from the points' valid fixes without
// jump. Older generation: jump and mileage computed (a device mileage that went back adds its whole value).
// Reading stops after maxPoints points. Nothing is appended, and nothing comes back, when the header is
// refused. *pDistanceMode, *pFirstValid and *pLastValid are updated as points join (pass the track's current
// values).
std::optional<LoadedTrack> LoadPoints(const ReadBytes& read, VehicleTrackList& track, CObjPool<_VehicleTrack_S>& pool,
                                      int* pDistanceMode, int* pFirstValid, int* pLastValid,
                                      size_t maxPoints = kMaxFilePoints);
// The same over a whole file's bytes (tests, fuzzing).
std::optional<LoadedTrack> LoadPoints(std::span<const uint8_t> bytes, VehicleTrackList& track,
                                      CObjPool<_VehicleTrack_S>& pool, int* pDistanceMode, int* pFirstValid,
                                      int* pLastValid, size_t maxPoints = kMaxFilePoints);

}  // namespace gpsfile
