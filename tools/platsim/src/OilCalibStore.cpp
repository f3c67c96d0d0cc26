/*
 * Holds calibration records as raw bytes in a vector sorted by the id text at their start. Set
 * merges a counted list of records into it, and DownloadReply writes the same count-and-records
 * form back out. SeedDemo builds such a body with MakeRecord and goes through Set, so demo data
 * follows the same path as a client's write.
 */
#include "OilCalibStore.h"

#include <algorithm>

#include "netcommon/Wire.h"

namespace platsim {

namespace {

constexpr size_t kIdnoSize = 32;
constexpr size_t kListSize = 512;

std::string IdnoOf(const std::vector<uint8_t>& record) {
    return netcommon::ReadText(record.data(), kIdnoSize);
}

}  // namespace

// The fields fill the record exactly: 32 bytes of id, two 4-byte numbers at 32 and 36, and two
// 512-byte lists at 40 and 552, which ends at 1064.
std::vector<uint8_t> COilCalibStore::MakeRecord(const std::string& vehicleIdno, int32_t seconds, int32_t change,
                                                const std::string& resistances, const std::string& volumes) {
    std::vector<uint8_t> record(kRecordSize, 0);
    netcommon::WriteText(&record[0], kIdnoSize, vehicleIdno, kIdnoSize - 1);
    netcommon::WriteU32(&record[32], static_cast<uint32_t>(seconds));
    netcommon::WriteU32(&record[36], static_cast<uint32_t>(change));
    netcommon::WriteText(&record[40], kListSize, resistances, kListSize - 1);
    netcommon::WriteText(&record[552], kListSize, volumes, kListSize - 1);
    return record;
}

bool COilCalibStore::Set(std::span<const uint8_t> body) {
    if (body.size() < 4) return false;
    const size_t count = netcommon::ReadU32(body.data());
    // Dividing the space avoids a product that a huge count could overflow. A body of 2132 bytes
    // has room for (2132 - 4) / 1064 = 2 records, so a count of 3 is refused before anything is
    // stored.
    if (count > (body.size() - 4) / kRecordSize) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    for (size_t i = 0; i < count; ++i) {
        const auto bytes = body.subspan(4 + i * kRecordSize, kRecordSize);
        std::vector<uint8_t> record(bytes.begin(), bytes.end());
        const std::string idno = IdnoOf(record);
        // Finds the first record whose id is not smaller: an equal id is replaced, otherwise the
        // new record goes in front of it, which keeps the order. If one body names an id twice,
        // the later record wins.
        const auto place =
            std::find_if(m_records.begin(), m_records.end(), [&idno](const auto& r) { return IdnoOf(r) >= idno; });
        if (place != m_records.end() && IdnoOf(*place) == idno) {
            *place = std::move(record);
        } else {
            m_records.insert(place, std::move(record));
        }
    }
    return true;
}

std::vector<uint8_t> COilCalibStore::DownloadReply() const {
    std::lock_guard<std::mutex> lock(m_lock);
    // Works on a copy, so the extra record appears only in the reply and never in the store. An
    // empty store answers just a zero count.
    std::vector<std::vector<uint8_t>> records = m_records;
    if (m_duplicateFirst && !records.empty())
        records.push_back(MakeRecord(IdnoOf(records.front()), 60, 9, "1,2", "9,8"));
    std::vector<uint8_t> out(4, 0);
    netcommon::WriteU32(out.data(), static_cast<uint32_t>(records.size()));
    for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

std::vector<std::vector<uint8_t>> COilCalibStore::Records() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_records;
}

void COilCalibStore::SetDuplicateFirst(bool duplicate) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_duplicateFirst = duplicate;
}

void COilCalibStore::SeedDemo(const CFleet& fleet) {
    if (fleet.vehicles.empty()) return;
    std::vector<uint8_t> body(4, 0);
    netcommon::WriteU32(body.data(), 1);
    const auto record = MakeRecord(fleet.vehicles.front().idno, 30, 2, "100,150,200", "10,25,45");
    body.insert(body.end(), record.begin(), record.end());
    // Set takes m_lock itself, so it must not be held here.
    Set(body);
}

}  // namespace platsim
