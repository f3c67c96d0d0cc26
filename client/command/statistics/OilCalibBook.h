#pragma once

// Every calibration record the calibration page downloaded or stored during its life, by vehicle IDNO (map
// order), so that one write sends the edits of several vehicles. UI thread only: the download's records reach
// it through the page's message queue.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "command/statistics/OilCalibRecord.h"

class COilCalibBook {
public:
    // A downloaded record; false when its IDNO is already present (the first one stays).
    bool AddDownloaded(const OilCalibRecord& record);
    // A record made from the table: replaces whatever is stored under its IDNO.
    void Store(const OilCalibRecord& record);
    const OilCalibRecord* Find(const std::string& vehicleIdno) const;
    bool IsEmpty() const { return m_records.empty(); }
    int Count() const { return static_cast<int>(m_records.size()); }
    // Every record's 1064 bytes, back to back in IDNO order: the body of one write.
    std::vector<uint8_t> SerializeAll() const;

private:
    std::map<std::string, OilCalibRecord> m_records;
};
