/*
 * Keeps device fences as raw wire records in memory and serves set, download and delete requests
 * on them under one mutex. A set request is split into one record per listed device, whose id is
 * either kept or drawn from a counter. Demo seeding builds such a request itself and sends it down
 * the same path. The track-in-fence query stands apart: it computes stays from the fleet and the
 * query block alone, so it neither reads the stored fences nor takes the lock.
 */
#include "FenceStore.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "netcommon/Wire.h"

namespace platsim {

namespace {

constexpr size_t kDeviceEntrySize = 32;
constexpr size_t kQueryBlockSize = 592;

// Packs a time into 32 bits from the lowest up: 6 bits of years since 2000, 4 of month, 5 of day,
// 5 of hour, 6 of minute, 6 of second. 2024-06-11 08:25:00 gives 24 + (6 << 6) + (11 << 10) + (8
// << 15) + (25 << 20) = 26488216. Years wrap after 2063.
uint32_t PackTime(int year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second) {
    return static_cast<uint32_t>((year - 2000) & 0x3F) | ((month & 0x0F) << 6) | ((day & 0x1F) << 10) |
           ((hour & 0x1F) << 15) | ((minute & 0x3F) << 20) | ((second & 0x3F) << 26);
}

struct QueryTime {
    std::chrono::sys_seconds at;
    bool valid = false;
};

// Reads little-endian 16-bit fields of a SYSTEMTIME. The day of the week at offset 4 and the
// milliseconds at 14 are skipped.
QueryTime ReadQueryTime(const uint8_t* p) {
    const auto u16 = [p](size_t o) { return static_cast<unsigned>(p[o] | (p[o + 1] << 8)); };
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(u16(0))), std::chrono::month(u16(2)),
                                           std::chrono::day(u16(6))};
    // ok() also rejects days the month lacks, such as 30 February, before sys_days converts the
    // date.
    if (!date.ok() || u16(8) > 23 || u16(10) > 59 || u16(12) > 59) return {};
    return {std::chrono::sys_days(date) + std::chrono::hours(u16(8)) + std::chrono::minutes(u16(10)) +
                std::chrono::seconds(u16(12)),
            true};
}

// Without a comma, find gives npos and substr keeps the whole text. "116.5,116.6" gives 116500000;
// text that is no number gives 0.
int32_t FirstMillionths(const std::string& list) {
    return static_cast<int32_t>(std::atof(list.substr(0, list.find(',')).c_str()) * 1000000.0);
}

}  // namespace

bool CFenceStore::Set(std::span<const uint8_t> body) {
    if (body.size() < kFenceSize + 4) return false;
    const uint32_t count = netcommon::ReadU32(&body[kFenceSize]);
    // Dividing the space left, rather than multiplying the count, keeps a huge count from
    // overflowing. A body of 672 bytes has 64 for entries, so a count above 2 is refused before
    // anything is stored.
    if (count > (body.size() - kFenceSize - 4) / kDeviceEntrySize) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    for (uint32_t i = 0; i < count; ++i) {
        std::vector<uint8_t> fence(body.begin(), body.begin() + kFenceSize);
        // Clears bytes 4 to 43, more than the 32 the entry fills, so nothing of the request's own
        // text remains behind the device's.
        std::fill(fence.begin() + 4, fence.begin() + 44, 0);
        std::copy_n(body.begin() + kFenceSize + 4 + i * kDeviceEntrySize, kDeviceEntrySize, fence.begin() + 4);
        const int32_t id = static_cast<int32_t>(netcommon::ReadU32(fence.data()));
        auto held = std::find_if(m_fences.begin(), m_fences.end(), [id](const std::vector<uint8_t>& f) {
            return static_cast<int32_t>(netcommon::ReadU32(f.data())) == id;
        });
        if (id != 0 && held != m_fences.end()) {
            *held = fence;
            continue;
        }
        // Reached for id 0 and also for a nonzero id the store does not hold: both get a fresh id.
        // The counter only goes up, so a deleted fence's id is not handed out again.
        netcommon::WriteU32(fence.data(), static_cast<uint32_t>(m_nextId++));
        m_fences.push_back(fence);
    }
    return true;
}

// An empty store answers four zero bytes; one fence makes 4 + 604 = 608.
std::vector<uint8_t> CFenceStore::DownloadReply() const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<uint8_t> out(4, 0);
    netcommon::WriteU32(out.data(), static_cast<uint32_t>(m_fences.size()));
    for (const auto& f : m_fences) out.insert(out.end(), f.begin(), f.end());
    return out;
}

int CFenceStore::Delete(std::span<const uint8_t> body) {
    if (body.size() < 4) return 0;
    // Unlike Set, a count larger than the body is cut down to the ids present: 12 bytes hold at
    // most 2.
    const size_t count = std::min<size_t>(netcommon::ReadU32(body.data()), (body.size() - 4) / 4);
    std::lock_guard<std::mutex> lock(m_lock);
    int removed = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t id = netcommon::ReadU32(&body[4 + 4 * i]);
        // An id that is unknown or was already removed by this request adds 0.
        removed += static_cast<int>(std::erase_if(
            m_fences, [id](const std::vector<uint8_t>& f) { return netcommon::ReadU32(f.data()) == id; }));
    }
    return removed;
}

// Must run without m_lock held, since Set takes it and the mutex is not recursive. The fences
// carry id 0, so a second call adds them again under new ids.
void CFenceStore::SeedDemo(const CFleet& fleet) {
    struct Seed {
        int32_t area, areaAlarm, speedAlarm, maxSpeed, parkAlarm, parkDelay, begin, end;
    };
    // begin and end are seconds of the day: 7 * 3600 is 07:00 and 86399 is 23:59:59.
    const Seed seeds[] = {{201, 1, 0, 0, 1, 300, 7 * 3600, 19 * 3600}, {202, 0, 1, 40, 0, 60, 0, 86399}};
    for (size_t i = 0; i < std::size(seeds) && i < fleet.vehicles.size(); ++i) {
        if (fleet.vehicles[i].devices.empty()) continue;
        const Seed& s = seeds[i];
        std::vector<uint8_t> body(kFenceSize + 4 + kDeviceEntrySize, 0);
        const int32_t values[][2] = {{44, s.area},      {48, s.areaAlarm}, {52, s.speedAlarm}, {56, s.maxSpeed},
                                     {64, s.parkAlarm}, {68, s.parkDelay}, {76, s.begin},      {80, s.end}};
        for (const auto& [offset, value] : values) netcommon::WriteU32(&body[offset], static_cast<uint32_t>(value));
        netcommon::WriteU32(&body[kFenceSize], 1);
        const std::string& idno = fleet.vehicles[i].devices.front().idno;
        // Copies at most 31 bytes, so the zeroed body always leaves a terminator in the 32-byte
        // entry.
        std::copy_n(idno.begin(), std::min(idno.size(), kDeviceEntrySize - 1), body.begin() + kFenceSize + 4);
        Set(body);
    }
}

std::vector<std::vector<uint8_t>> CFenceStore::Fences() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fences;
}

std::vector<std::vector<uint8_t>> CFenceStore::Stays(const CFleet& fleet, std::span<const uint8_t> query) {
    std::vector<std::vector<uint8_t>> stays;
    if (query.size() < kQueryBlockSize) return stays;
    const size_t count = std::min<size_t>(netcommon::ReadU32(query.data()), (query.size() - kQueryBlockSize) / 4);
    const QueryTime begin = ReadQueryTime(&query[4]);
    const QueryTime end = ReadQueryTime(&query[20]);
    if (!begin.valid || !end.valid || end.at <= begin.at) return stays;
    const int32_t lon = FirstMillionths(netcommon::ReadText(&query[48], 256));
    const int32_t lat = FirstMillionths(netcommon::ReadText(&query[304], 256));
    using namespace std::chrono;
    for (size_t i = 0; i < count; ++i) {
        const auto id = static_cast<int32_t>(netcommon::ReadU32(&query[kQueryBlockSize + 4 * i]));
        // A vehicle id is its place in the fleet counted from 1, so the vehicle count is the
        // highest valid id.
        if (id <= 0 || static_cast<size_t>(id) > fleet.vehicles.size()) continue;
        // Steps over whole days, first and last included, and leaves the exact limits to the entry
        // check below. A range from 12:00 to 09:00 the next day yields the 17:10 entry of the
        // first day and the 08:00 entry of the second.
        for (sys_days day = floor<days>(begin.at); day <= floor<days>(end.at); day += days(1)) {
            const year_month_day date(day);
            const auto stamp = [&](int hour, int minute) {
                return PackTime(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                                static_cast<unsigned>(date.day()), static_cast<unsigned>(hour),
                                static_cast<unsigned>(minute), 0);
            };
            // A leaveHour of -1 means still inside; the leave time and position then stay zero in
            // the record.
            const struct { int hour, minute, leaveHour, leaveMinute; } plan[] = {{8, 0, 8, 25}, {17, 10, -1, -1}};
            for (const auto& p : plan) {
                const sys_seconds enter = day + hours(p.hour) + minutes(p.minute);
                // Only the entry decides, with both limits included: a stay entered before the
                // range's end is reported with its leave time even if that falls after it.
                if (enter < begin.at || enter > end.at) continue;
                std::vector<uint8_t> stay(kStaySize, 0);
                netcommon::WriteU32(&stay[0], static_cast<uint32_t>(id));
                netcommon::WriteU32(&stay[4], stamp(p.hour, p.minute));
                if (p.leaveHour >= 0) netcommon::WriteU32(&stay[8], stamp(p.leaveHour, p.leaveMinute));
                // Entered a little west of the area's first point, left a little east of it.
                netcommon::WriteU32(&stay[12], static_cast<uint32_t>(lon - 150 * id));
                netcommon::WriteU32(&stay[16], static_cast<uint32_t>(lat));
                if (p.leaveHour >= 0) {
                    // For vehicle 2 and longitude 116500000 the entry lies at 116499700 and the
                    // leave at 116500300.
                    netcommon::WriteU32(&stay[20], static_cast<uint32_t>(lon + 150 * id));
                    netcommon::WriteU32(&stay[24], static_cast<uint32_t>(lat));
                }
                stays.push_back(std::move(stay));
            }
        }
    }
    return stays;
}

}  // namespace platsim
