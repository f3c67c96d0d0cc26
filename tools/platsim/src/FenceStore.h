#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Fleet.h"

namespace platsim {

// The users' device fences (604-byte records) and the track-in-fence query. A set request (6/62: the record,
// a 32-bit count, 32-byte device IDNOs) stores one fence per device (a record whose id the store holds
// replaces it, id 0 gets a new id per device); the download (6/64) answers the count and the records; a
// delete (6/66: count, ids) removes them. One store serves every user, like the map tables. Any thread.
//
// Track in fence (4/18, 4/24: a 592-byte block with the count at 0, the begin and end SYSTEMTIMEs at 4 and 20,
// the longitude and latitude lists at 48 and 304, then the vehicle ids) answers with 60-byte stays from a
// fixed day plan of each vehicle: inside the area from 08:00:00 to 08:25:00 and from 17:10:00 on without a
// leave (still inside), on every day of the range that the stay's entry falls into, at the area's first
// point; ids the fleet does not have get none.
class CFenceStore {
public:
    static constexpr size_t kFenceSize = 604;
    static constexpr size_t kStaySize = 60;

    // Stores the fences of a set request; false for a body shorter than its record and entries.
    bool Set(std::span<const uint8_t> body);
    std::vector<uint8_t> DownloadReply() const;
    // Removes the fences of a delete request's ids; how many were removed.
    int Delete(std::span<const uint8_t> body);
    std::vector<std::vector<uint8_t>> Fences() const;
    // The demo's fences: the first vehicle's main device on the demo's depot yard (area 201: alarm inside,
    // parking over 300 s inside, armed 07:00-19:00), the second's on the old town (area 202: speed 0-40 km/h).
    void SeedDemo(const CFleet& fleet);

    static std::vector<std::vector<uint8_t>> Stays(const CFleet& fleet, std::span<const uint8_t> query);

private:
    mutable std::mutex m_lock;  // guards everything below
    std::vector<std::vector<uint8_t>> m_fences;
    int32_t m_nextId = 7000;
};

}  // namespace platsim
