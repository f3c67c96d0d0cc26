#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Fleet.h"

namespace platsim {

// The fuel-sensor calibration records (1064 bytes each, the vehicle IDNO in the first 32). A write (6/54: a
// 32-bit count and the records) stores each record under its IDNO, replacing an older one; the download
// (6/56) answers the count and the records in IDNO order. On demand the download repeats its first IDNO with
// other values after the stored records (a server that holds two records for one vehicle). One store serves
// every user. Any thread.
class COilCalibStore {
public:
    static constexpr size_t kRecordSize = 1064;

    // Stores the records of a write; false for a body shorter than its count says (nothing stored then).
    bool Set(std::span<const uint8_t> body);
    std::vector<uint8_t> DownloadReply() const;
    std::vector<std::vector<uint8_t>> Records() const;
    void SetDuplicateFirst(bool duplicate);
    // The demo's calibration: the first vehicle, resistances 100,150,200 and volumes 10,25,45 (statistics time
    // 30 s, change 2 L).
    void SeedDemo(const CFleet& fleet);

    // A record of those values (for the demo and tests).
    static std::vector<uint8_t> MakeRecord(const std::string& vehicleIdno, int32_t seconds, int32_t change,
                                           const std::string& resistances, const std::string& volumes);

private:
    mutable std::mutex m_lock;                    // guards everything below
    std::vector<std::vector<uint8_t>> m_records;  // IDNO order
    bool m_duplicateFirst = false;
};

}  // namespace platsim
