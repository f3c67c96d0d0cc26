/*
 * Converts track points to and from their 128-byte stored form and works out what a new point adds
 * to its track. The caller appends the point first; the helpers then compare it with earlier
 * elements and write the result into it. Accumulated mileage builds on the last earlier point with
 * a valid fix, while the jump flag looks at the direct predecessor.
 */
#include "map/track/VehicleTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/TimeUtil.h"
#include "model/GpsText.h"

namespace {

// Copies text into a fixed field, cut so that a NUL always follows.
template <size_t N>
void SetFixedText(std::array<char, N>& field, std::string_view text) {
    // Zeroing first supplies the NUL and clears old text: 40 characters for a 32-byte field leave
    // 31 and a NUL.
    field.fill(0);
    // An empty view may hold a null pointer, which memcpy may not be given even for no bytes.
    if (!text.empty()) std::memcpy(field.data(), text.data(), std::min(text.size(), N - 1));
}

template <size_t N>
std::string_view FixedText(const std::array<char, N>& field) {
    // Without a NUL the view covers the whole field, which can happen because Read copies the
    // bytes unchecked. The view points into the record and must not outlive it.
    const auto* end = std::find(field.begin(), field.end(), '\0');
    return std::string_view(field.data(), static_cast<size_t>(end - field.begin()));
}

double Degrees(int32_t millionths) {
    return millionths / 1000000.0;
}

// Truncated toward zero; a sum past the 32-bit counter stays at its top instead of wrapping (or, from a
// double, being undefined).
uint32_t SaturatedMeters(double metres) {
    constexpr double kTop = std::numeric_limits<uint32_t>::max();
    return metres >= kTop ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(metres);
}

}  // namespace

bool _VehicleTrack_S::Read(std::span<const uint8_t> in) {
    // Checked before anything is written, so a short input leaves the point as it was.
    if (in.size() < kSize) return false;
    std::memcpy(idno.data(), in.data() + kIdno, kIdnoSize);
    gps = *model::GpsRecord::Read(in.subspan(kGps));
    jump = model::ReadI32(in, kJump);
    mileage = model::ReadU32(in, kMileage);
    return true;
}

void _VehicleTrack_S::Write(std::span<uint8_t> out) const {
    if (out.size() < kSize) return;
    // Also clears the 16 bytes from offset 112, which no field below fills.
    std::fill(out.begin(), out.begin() + kSize, uint8_t{0});
    std::memcpy(out.data() + kIdno, idno.data(), kIdnoSize);
    gps.Write(out.subspan(kGps));
    model::WriteI32(out, kJump, jump);
    model::WriteU32(out, kMileage, mileage);
}

std::string_view _VehicleTrack_S::Idno() const {
    return FixedText(idno);
}

void _VehicleTrack_S::SetIdno(std::string_view text) {
    SetFixedText(idno, text);
}

bool _VehicleTrack_S::IsValid() const {
    return model::IsGpsValid(gps);
}

std::string_view TrackPointItem::DevIdno() const {
    return FixedText(devIdno);
}

void TrackPointItem::SetDevIdno(std::string_view text) {
    SetFixedText(devIdno, text);
}

double GetDistanceMeters(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kPi = static_cast<double>(3.14159265358979f);
    constexpr double kEarthRadiusKm = 6378.137;
    const double radLat1 = lat1 * kPi / 180.0;
    const double radLat2 = lat2 * kPi / 180.0;
    const double radLon1 = lon1 * kPi / 180.0;
    const double radLon2 = lon2 * kPi / 180.0;
    const double sinLat = std::sin((radLat1 - radLat2) / 2);
    const double sinLon = std::sin((radLon1 - radLon2) / 2);
    const double a = sinLat * sinLat + std::cos(radLat1) * std::cos(radLat2) * sinLon * sinLon;
    // Haversine formula. The added 0.5 turns the truncation in SaturatedMeters into rounding: 12.7
    // m becomes 13.2 and counts as 13, while two equal positions give 0.5 and count as 0.
    return 2 * std::asin(std::sqrt(a)) * kEarthRadiusKm * 1000 + 0.5;
}

double PointDistanceMeters(const _VehicleTrack_S& a, const _VehicleTrack_S& b) {
    return std::fabs(GetDistanceMeters(Degrees(a.gps.latitude), Degrees(a.gps.longitude), Degrees(b.gps.latitude),
                                       Degrees(b.gps.longitude)));
}

int FindLastValidGpsPoint(const VehicleTrackList& track) {
    // The size becomes signed before the subtraction, so a track of no or one point skips the loop
    // and yields -1.
    for (int i = static_cast<int>(track.size()) - 2; i >= 0; --i) {
        if (track[static_cast<size_t>(i)] != nullptr && track[static_cast<size_t>(i)]->IsValid()) return i;
    }
    return -1;
}

void AddGpsPointMileage(const VehicleTrackList& track, _VehicleTrack_S* point, int* pDistanceMode,
                        MileageGoingBack goingBack) {
    if (point == nullptr || track.empty()) return;
    // The first point has nothing to be measured against and keeps the mileage it came with.
    if (track.size() == 1) {
        if (point->gps.mileage == 0 && pDistanceMode != nullptr) *pDistanceMode = 1;
        return;
    }
    const int last = FindLastValidGpsPoint(track);
    if (last < 0) return;
    const _VehicleTrack_S& previous = *track[static_cast<size_t>(last)];
    // In distance mode the device counter is ignored: 1000 m so far and a move of 12.7 m give
    // 1013.
    if (pDistanceMode != nullptr && *pDistanceMode != 0) {
        point->mileage = SaturatedMeters(PointDistanceMeters(*point, previous) + previous.mileage);
        return;
    }
    const uint32_t now = point->gps.mileage;
    const uint32_t before = previous.gps.mileage;
    const double base = previous.mileage;
    // With 500 m so far, a counter going from 10200 to 10350 gives 650. The test also keeps the
    // unsigned subtraction from wrapping.
    if (now >= before) {
        point->mileage = SaturatedMeters(base + (now - before));
    } else {
        // If the counter drops from 10200 to 40 after 500 m, kAddWhole gives 540 and kAddNothing
        // 500. If this point's fix is valid, the next one is measured from 40.
        point->mileage = goingBack == MileageGoingBack::kAddWhole ? SaturatedMeters(base + now) : previous.mileage;
    }
}

int CheckGpsPointJump(const VehicleTrackList& track, _VehicleTrack_S* point) {
    if (point == nullptr) return 0;
    if (track.size() < 2) {
        point->jump = 0;
        return 1;
    }
    const _VehicleTrack_S& previous = *track[track.size() - 2];
    const double distance = PointDistanceMeters(*point, previous);
    // The absolute value lets a point that arrives late be judged too: 10 s earlier counts as 10
    // s.
    const double seconds =
        std::fabs(static_cast<double>(PackedTimeToTime(&point->gps.time)) - PackedTimeToTime(&previous.gps.time));
    const int plausible = model::IsPlausibleMove(distance, seconds) ? 1 : 0;
    // The stored flag is the opposite of the result: 700 m in 10 s is 70 m/s, so jump is 1 and 0
    // is returned.
    point->jump = 1 - plausible;
    return plausible;
}
