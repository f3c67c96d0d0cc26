#include "map/track/GpsDataFile.h"

#include <algorithm>
#include <cstring>

namespace gpsfile {

namespace {

bool IsLegacyMagic(std::span<const uint8_t> bytes) {
    for (size_t i = 0; i + 1 < kLegacyMagicSize; ++i) {
        if (bytes[i] < 0x20 || bytes[i] > 0x7E) return false;
    }
    return bytes[kLegacyMagicSize - 1] == 0;
}

bool IsCurrentMagic(std::span<const uint8_t> bytes) {
    return std::equal(kMagic.begin(), kMagic.end(), bytes.begin(),
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

void NoteValid(int index, int* pFirstValid, int* pLastValid) {
    if (pFirstValid != nullptr && *pFirstValid < 0) *pFirstValid = index;
    if (pLastValid != nullptr) *pLastValid = index;
}

}  // namespace

std::optional<Header> ReadHeader(std::span<const uint8_t> bytes) {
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

std::optional<LoadedTrack> LoadPoints(std::span<const uint8_t> bytes, VehicleTrackList& track,
                                      CObjPool<_VehicleTrack_S>& pool, int* pDistanceMode, int* pFirstValid,
                                      int* pLastValid) {
    std::optional<Header> header = ReadHeader(bytes);
    if (!header) return std::nullopt;
    LoadedTrack loaded{*header, 0};
    std::span<const uint8_t> rest = bytes.subspan(kHeaderSize);
    if (header->generation == Generation::kCurrent) {
        for (; rest.size() >= kRecordSize; rest = rest.subspan(kRecordSize)) {
            _VehicleTrack_S* point = pool.Get();
            point->Read(rest);
            track.push_back(point);
            ++loaded.pointsAdded;
            if (point->IsValid() && point->jump == 0) {
                NoteValid(static_cast<int>(track.size()) - 1, pFirstValid, pLastValid);
            }
        }
        return loaded;
    }
    for (; rest.size() >= kLegacyRecordSize; rest = rest.subspan(kLegacyRecordSize)) {
        _VehicleTrack_S* point = pool.Get();
        point->Clear();
        point->gps = *model::GpsRecord::Read(rest.subspan(kLegacyGps));
        point->SetIdno(model::ReadText(rest, kLegacyIdno, kLegacyIdnoSize));
        track.push_back(point);
        ++loaded.pointsAdded;
        const bool plausible = CheckGpsPointJump(track, point) != 0;
        if (plausible && point->IsValid()) NoteValid(static_cast<int>(track.size()) - 1, pFirstValid, pLastValid);
        AddGpsPointMileage(track, point, pDistanceMode, MileageGoingBack::kAddWhole);
    }
    return loaded;
}

}  // namespace gpsfile
