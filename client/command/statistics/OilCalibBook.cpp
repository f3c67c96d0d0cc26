/*
 * Keeps one calibration record per vehicle IDNO in a map; on a duplicate IDNO a download leaves
 * the stored record alone, while an edit replaces it.
 */
#include "command/statistics/OilCalibBook.h"

bool COilCalibBook::AddDownloaded(const OilCalibRecord& record) {
    return m_records.emplace(record.idno, record).second;
}

void COilCalibBook::Store(const OilCalibRecord& record) {
    m_records.insert_or_assign(record.idno, record);
}

const OilCalibRecord* COilCalibBook::Find(const std::string& vehicleIdno) const {
    const auto it = m_records.find(vehicleIdno);
    // Points into the map, so a later Store under the same IDNO changes what the caller sees.
    return it != m_records.end() ? &it->second : nullptr;
}

std::vector<uint8_t> COilCalibBook::SerializeAll() const {
    std::vector<uint8_t> body;
    body.reserve(m_records.size() * OilCalibRecord::kBytes);
    for (const auto& [idno, record] : m_records) {
        const auto bytes = record.Serialize();
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    return body;
}
