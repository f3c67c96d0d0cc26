/*
 * Computes track history from the clock instead of storing it: a device's position, speed and
 * mileage at a given second follow from its index and the time alone, so repeated queries agree.
 * The constructor numbers the fleet's devices, and GpsAt turns an index and a time into a status
 * block. Answer reads a query, steps through its time range, thins the points by parking and
 * distance, and returns a count record followed by the points. Times are civil seconds, a
 * wall-clock date counted from 1970 without any time zone.
 */
#include "TrackHistory.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "netcommon/Wire.h"

namespace platsim {

using namespace netcommon;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int64_t kDaySeconds = 86400;
constexpr uint32_t kMetresPerSecond = 10;
constexpr size_t kNoMileageDevice = 1;

uint32_t Packed(int64_t civil) {
    // Rounds down for times before 1970 too, where plain division would round towards zero: -1
    // gives day -1 and second 86399 of it.
    const int64_t days = civil >= 0 ? civil / kDaySeconds : (civil - kDaySeconds + 1) / kDaySeconds;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    const int year = static_cast<int>(date.year());
    const unsigned month = static_cast<unsigned>(date.month()), day = static_cast<unsigned>(date.day());
    const auto sod = static_cast<uint32_t>(civil - days * kDaySeconds);
    // From the low bit up: year since 2000 (6 bits), month (4), day (5), hour (5), minute (6),
    // second (6). For 2024-03-05 01:02:03 that is 24, 3 << 6, 5 << 10, 1 << 15, 2 << 20 and 3 <<
    // 26.
    return (static_cast<uint32_t>(year - 2000) & 0x3F) | (month << 6) | (day << 10) | ((sod / 3600) << 15) |
           ((sod / 60 % 60) << 20) | ((sod % 60) << 26);
}

// Seconds of the day spent parked before sod.
int ParkedBefore(int sod) {
    int parked = 0;
    for (const auto& stretch : CTrackHistory::kParking) {
        // Counts a finished stretch whole and a current one up to sod: for 100 to 200, sod 150
        // adds 50 and sod 300 adds 100. The stretches must not overlap, or time would count twice.
        if (sod > stretch.begin) parked += std::min(sod, stretch.end) - stretch.begin;
    }
    return parked;
}

const CTrackHistory::Stretch* ParkingAt(int sod) {
    for (const auto& stretch : CTrackHistory::kParking) {
        // The end is exclusive. Answer relies on this: it jumps to the end of a stretch, and an
        // inclusive end would give a jump of 0 and an endless loop.
        if (sod >= stretch.begin && sod < stretch.end) return &stretch;
    }
    return nullptr;
}

int64_t Time16Civil(const uint8_t* p) {
    // The 16-bit field at offset 4 is passed over, as the date does not need it.
    return CTrackHistory::CivilSeconds(ReadU16(p), ReadU16(p + 2), ReadU16(p + 6), ReadU16(p + 8), ReadU16(p + 10),
                                       ReadU16(p + 12));
}

double MetresBetween(int32_t lon1, int32_t lat1, int32_t lon2, int32_t lat2) {
    // Treats the earth as flat over short distances, at 111320 m a degree: 1000 millionths of
    // latitude are 111.32 m. Degrees of longitude shrink with the cosine of the latitude.
    const double dLat = (lat1 - lat2) / 1e6 * 111320.0;
    const double dLon = (lon1 - lon2) / 1e6 * 111320.0 * std::cos(lat1 / 1e6 * kPi / 180);
    return std::sqrt(dLat * dLat + dLon * dLon);
}

}  // namespace

CTrackHistory::CTrackHistory(const CFleet& fleet) : m_now(&CTrackHistory::LocalNow) {
    size_t index = 0;
    for (const Vehicle& vehicle : fleet.vehicles) {
        for (const Device& device : vehicle.devices) {
            // The index counts across all vehicles in fleet order and shapes the route, so
            // reordering the fleet changes the tracks.
            m_devices.emplace(device.idno, DeviceEntry{index++, device.idno, vehicle.idno});
            // emplace leaves an existing entry alone, so the vehicle keeps its first device. A
            // vehicle without devices gets no entry and cannot be resolved.
            m_vehicleFirstDevice.emplace(vehicle.idno, device.idno);
        }
    }
}

// Takes the fields as they stand, with no zone or daylight saving: 1970-01-02 00:00:00 gives
// 86400.
int64_t CTrackHistory::CivilSeconds(int year, int month, int day, int hour, int minute, int second) {
    const std::chrono::sys_days date{std::chrono::year{year} / month / day};
    return static_cast<int64_t>(date.time_since_epoch().count()) * kDaySeconds + hour * 3600 + minute * 60 + second;
}

int64_t CTrackHistory::LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CivilSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec);
}

// Accepts a device's or a vehicle's IDNO, the device's first if both match; a vehicle stands for
// its first device. Returns -1 for an unknown one and then leaves vehicleIdno untouched.
int CTrackHistory::ResolveDevice(const std::string& idno, std::string* vehicleIdno) const {
    auto it = m_devices.find(idno);
    if (it == m_devices.end()) {
        auto v = m_vehicleFirstDevice.find(idno);
        if (v == m_vehicleFirstDevice.end()) return -1;
        it = m_devices.find(v->second);
    }
    if (vehicleIdno != nullptr) *vehicleIdno = it->second.vehicleIdno;
    return static_cast<int>(it->second.index);
}

std::array<uint8_t, CTrackHistory::kGpsSize> CTrackHistory::GpsAt(size_t deviceIndex, int64_t civil) const {
    std::array<uint8_t, kGpsSize> gps{};
    const int64_t day = civil >= 0 ? civil / kDaySeconds : (civil - kDaySeconds + 1) / kDaySeconds;
    const int sod = static_cast<int>(civil - day * kDaySeconds);
    const Stretch* parking = ParkingAt(sod);
    // Driving time since the start of the day: the loop position and the mileage follow it.
    const int moving = sod - ParkedBefore(sod);
    // Whole days count with their driving time only, so the mileage stands still while parked and
    // carries on over midnight.
    const int64_t movingTotal = day * (kDaySeconds - ParkedBefore(static_cast<int>(kDaySeconds))) + moving;
    // One loop takes 600 seconds of driving, and devices start up to 12/13 of a loop apart. The
    // radius of 9000 millionths is about 1 km, so a loop is roughly 6 km, which fits the reported
    // 10 m/s.
    const double angle = 2 * kPi * (moving / 600.0 + static_cast<double>(deviceIndex % 13) / 13.0);
    // The loop centres form a grid of 40 by 40, 2500 millionths apart: device 41 is in column 1,
    // row 1, at 113902500, 22532500. Index 1600 starts over at the first centre.
    const int32_t centreLon = 113900000 + static_cast<int32_t>(deviceIndex % 40) * 2500;
    const int32_t centreLat = 22530000 + static_cast<int32_t>(deviceIndex / 40 % 40) * 2500;
    auto lon = static_cast<int32_t>(centreLon + 9000 * std::cos(angle));
    auto lat = static_cast<int32_t>(centreLat + 9000 * std::sin(angle));
    if (sod == kJumps[0] || sod == kJumps[1]) lat += 45000;  // about 5 km off the loop for one report
    const bool fix = sod < kNoFixBegin || sod >= kNoFixEnd;
    uint8_t* p = gps.data();
    WriteU32(p + 0, Packed(civil));
    WriteU32(p + 4, parking ? 0u : kMetresPerSecond * 36);  // 0.1 km/h
    const uint64_t mileage = 1000000 + deviceIndex * 1000 + static_cast<uint64_t>(movingTotal) * kMetresPerSecond;
    // In metres, with a different start for each device: index 2 begins at 1002000 and gains 10
    // for each second driven. One device reports 0 throughout.
    WriteU32(p + 8, deviceIndex == kNoMileageDevice ? 0u : static_cast<uint32_t>(mileage));
    WriteU32(p + 12, static_cast<uint32_t>(std::fmod(angle * 180 / kPi + 90, 360)));
    // Bit 0 marks a valid position and bit 1 driving. Answer tests bit 0 before measuring
    // distances, since without a fix the coordinates below are 0.
    WriteU32(p + 16, (fix ? 0x1u : 0u) | (parking ? 0u : 1u << 1) | (1u << 8));
    WriteU32(p + 40, fix ? static_cast<uint32_t>(lon) : 0u);
    WriteU32(p + 44, fix ? static_cast<uint32_t>(lat) : 0u);
    return gps;
}

std::optional<std::vector<CUserDataServer::QueryRecord>> CTrackHistory::Answer(std::span<const uint8_t> body,
                                                                               bool version2) const {
    constexpr size_t kBodySize = 76;
    if (body.size() < kBodySize) return std::nullopt;
    const std::string idno = ReadText(body.data(), 32);
    std::string vehicleIdno;
    const int device = ResolveDevice(idno, &vehicleIdno);
    const int64_t begin = Time16Civil(body.data() + 32);
    // The range is cut at the present, so a query reaching into the future gets no points from
    // there.
    const int64_t end = std::min(Time16Civil(body.data() + 48), m_now());
    const auto distanceFilter = static_cast<int32_t>(ReadU32(body.data() + 68));
    const auto parkingInterval = static_cast<int32_t>(ReadU32(body.data() + 72));

    std::vector<CUserDataServer::QueryRecord> points;
    // An unknown IDNO is not a failure: it still gets a count record, with 0. Only a short body
    // returns nothing.
    if (device >= 0) {
        const std::string deviceIdno = m_devices.count(idno) != 0 ? idno : m_vehicleFirstDevice.at(idno);
        // The device's IDNO goes into the second name field in both versions; version2 changes
        // only the first one to the vehicle's.
        const std::string recordIdno = version2 ? vehicleIdno : deviceIdno;
        bool haveLast = false;
        int32_t lastLon = 0;
        int32_t lastLat = 0;
        // Rounds up to a multiple of the step, so that overlapping queries start on the same
        // times. With a step of 10, 1003 would start at 1010 and 1000 stay as it is.
        int64_t t = begin + ((kStepSeconds - begin % kStepSeconds) % kStepSeconds);
        while (t <= end) {
            std::array<uint8_t, kGpsSize> gps = GpsAt(static_cast<size_t>(device), t);
            const int sod = static_cast<int>(((t % kDaySeconds) + kDaySeconds) % kDaySeconds);
            int64_t next = t + kStepSeconds;
            if (const Stretch* parking = ParkingAt(sod);
                parking != nullptr && parkingInterval > 0 && parking->end - parking->begin >= parkingInterval) {
                // One report for the whole stretch.
                WriteU32(gps.data() + 16, ReadU32(gps.data() + 16) | (1u << 13));
                // The time left is counted from this point, not from the start of the stretch: 400
                // seconds into a stretch of 1000 it is 600. The next point is then the first
                // second of driving.
                WriteU32(gps.data() + 52, static_cast<uint32_t>(parking->end - sod));
                next = t + (parking->end - sod);
            } else if (distanceFilter > 0 && (ReadU32(gps.data() + 16) & 1u) != 0) {
                const auto lon = static_cast<int32_t>(ReadU32(gps.data() + 40));
                const auto lat = static_cast<int32_t>(ReadU32(gps.data() + 44));
                // Measured from the last point kept, not the last one seen, so short moves add up:
                // with points 100 m apart on a line and a filter of 250, each third one is kept.
                // Points without a fix skip the filter and leave the reference as it is.
                if (haveLast && MetresBetween(lon, lat, lastLon, lastLat) < distanceFilter) {
                    t = next;
                    continue;
                }
                haveLast = true;
                lastLon = lon;
                lastLat = lat;
            }
            std::vector<uint8_t> record(kPointRecordSize, 0);
            WriteText(record.data() + 4, 32, recordIdno, 31);
            WriteText(record.data() + 36, 40, deviceIdno, 39);
            std::copy(gps.begin(), gps.end(), record.begin() + 72);
            WriteU32(record.data() + 144, ReadU32(gps.data()));
            points.push_back({kPointKind, std::move(record)});
            t = next;
        }
    }
    std::vector<CUserDataServer::QueryRecord> records;
    records.reserve(points.size() + 1);
    std::vector<uint8_t> count(12, 0);
    // The count goes first but is known only after thinning, so the points are gathered separately
    // and moved in behind it.
    WriteU32(count.data(), static_cast<uint32_t>(points.size()));
    records.push_back({kCountKind, std::move(count)});
    for (auto& point : points) records.push_back(std::move(point));
    return records;
}

}  // namespace platsim
