/*
 * Keeps the map records as raw byte vectors of fixed size, identified by the 32-bit id in their
 * first four bytes. Adds replace or append a record, deletes remove by id, and the table reply
 * joins both lists behind a short header of counts. One mutex guards the lists, the saved
 * configuration and the id counter, which objects and lines share. The static makers build records
 * in the same layout, and the demo table is filled from them.
 */
#include "MapTables.h"

#include <algorithm>

#include "netcommon/Wire.h"

namespace platsim {

using namespace netcommon;

namespace {

int32_t TableIdOf(const std::vector<uint8_t>& record) {
    return static_cast<int32_t>(ReadU32(record.data()));
}

// Replaces the record of the body's id, or appends it with a new id; the id.
int32_t Store(std::vector<std::vector<uint8_t>>& records, std::span<const uint8_t> body, size_t size, int32_t& nextId) {
    // Callers must have checked that the body holds at least size bytes, and must hold the table's
    // lock. Bytes past size are dropped.
    std::vector<uint8_t> record(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(size));
    int32_t id = TableIdOf(record);
    // Id 0 matches no record here, so it always leads to an append.
    auto it = std::find_if(records.begin(), records.end(),
                           [id](const std::vector<uint8_t>& r) { return id != 0 && TableIdOf(r) == id; });
    if (it != records.end()) {
        *it = std::move(record);
        return id;
    }
    // An unknown id other than 0 is replaced too: in a table with the counter at 5000, a body with
    // id 777 is stored and answered as 5000, and the next new record becomes 5001.
    id = nextId++;
    // The new id goes into the record itself, because later lookups, deletes and the table reply
    // read it from there.
    WriteU32(record.data(), static_cast<uint32_t>(id));
    records.push_back(std::move(record));
    return id;
}

}  // namespace

// Written by hand because a mutex cannot be copied. Only the source needs locking, as no other
// thread knows the new object yet. A field added to the class must be copied here as well.
CMapTables::CMapTables(const CMapTables& other) {
    std::lock_guard<std::mutex> lock(other.m_lock);
    m_objects = other.m_objects;
    m_lines = other.m_lines;
    m_config = other.m_config;
    m_nextId = other.m_nextId;
}

std::vector<uint8_t> CMapTables::MakeObject(int32_t id, int32_t type, int32_t category, const std::string& name,
                                            const std::string& longitudes, const std::string& latitudes,
                                            const std::string& colour, const std::string& description,
                                            uint16_t number) {
    // Starts from zeros, so the bytes no write below touches (12 to 15 and 642 to 671) stay zero.
    // The fields from 16 to 641 follow each other without gaps, so widening one would shift all
    // that come after it.
    std::vector<uint8_t> r(kObjectSize, 0);
    WriteU32(&r[0], static_cast<uint32_t>(id));
    WriteU32(&r[4], static_cast<uint32_t>(type));
    WriteU32(&r[8], static_cast<uint32_t>(category));
    WriteU32(&r[16], 1);
    WriteText(&r[20], 32, name, 31);
    WriteText(&r[52], 256, longitudes, 255);
    WriteText(&r[308], 256, latitudes, 255);
    WriteText(&r[564], 10, colour, 9);
    WriteText(&r[574], 64, description, 63);
    WriteU16(&r[638], number);
    WriteU16(&r[640], 1);
    return r;
}

std::vector<uint8_t> CMapTables::MakeLine(int32_t id, int32_t category, const std::string& name,
                                          const std::string& longitudes, const std::string& latitudes,
                                          const std::string& colour) {
    // A line record begins with an object record of type 4 whose own coordinate texts are empty;
    // the long coordinate lists follow it. The sizes add up to kLineSize: 672 + 2 * 110000 =
    // 220672.
    std::vector<uint8_t> r = MakeObject(id, 4, category, name, "", "", colour, "", 0);
    r.resize(kLineSize, 0);
    WriteText(&r[kObjectSize], 110000, longitudes, 109999);
    WriteText(&r[kObjectSize + 110000], 110000, latitudes, 109999);
    return r;
}

CMapTables CMapTables::Demo() {
    CMapTables t;
    // Points of interest in the demo city; the fire stations carry their extinguisher counts.
    t.m_objects.push_back(
        MakeObject(101, 1, 9, "Fire station North", "113.950000", "22.600000", "FF0000", "Open day and night", 24));
    t.m_objects.push_back(
        MakeObject(102, 1, 9, "Fire station Harbour", "113.925000", "22.545000", "FF0000", "Fire boats at pier 3", 16));
    t.m_objects.push_back(MakeObject(103, 1, 9, "Depot", "113.975000", "22.570000", "0000FF", "Bus depot", 0));
    t.m_objects.push_back(MakeObject(104, 1, 11, "Park and ride", "113.910000", "22.590000", "008000", "", 0));
    // Areas.
    t.m_objects.push_back(MakeObject(201, 2, 2, "Depot yard", "113.970000,113.980000", "22.575000,22.565000", "0000FF",
                                     "Parking only", 0));
    // Longitudes and latitudes pair up by position, so both lists need the same number of entries:
    // the first corner here is 113.930000, 22.560000.
    t.m_objects.push_back(MakeObject(202, 3, 3, "Old town", "113.930000,113.945000,113.950000,113.932000",
                                     "22.560000,22.562000,22.550000,22.547000", "FF8000", "Low speed zone", 0));
    t.m_objects.push_back(
        MakeObject(203, 10, 4, "Airport zone", "113.960000", "22.610000", "800080", "No stopping", 1500));
    // An area named in Chinese, in the records' 8-bit form (GBK): "港区无线区", remark "码头Wi-Fi". The Wi-Fi area
    // list carries such names as they stand.
    t.m_objects.push_back(MakeObject(204, 3, 3, "\xB8\xDB\xC7\xF8\xCE\xDE\xCF\xDF\xC7\xF8",
                                     "113.920000,113.928000,113.924000", "22.540000,22.541000,22.547000", "00A0A0",
                                     "\xC2\xEB\xCD\xB7Wi-Fi", 0));
    // Lines.
    t.m_lines.push_back(MakeLine(301, 5, "Route 1", "113.900000,113.920000,113.940000,113.960000,113.980000",
                                 "22.540000,22.555000,22.565000,22.570000,22.585000", "FF0000"));
    // The ring closes because its last point repeats the first.
    t.m_lines.push_back(MakeLine(302, 10, "Ring road", "113.910000,113.990000,113.990000,113.910000,113.910000",
                                 "22.530000,22.530000,22.620000,22.620000,22.530000", "00A0A0"));
    return t;
}

std::vector<uint8_t> CMapTables::TableReply() const {
    std::lock_guard<std::mutex> lock(m_lock);
    // The header is three 32-bit values, the third left at zero. The records follow with no
    // separators, so a reader finds them by count and fixed size: the demo's 8 objects and 2 lines
    // give 12 + 8 * 672 + 2 * 220672 = 446732 bytes.
    std::vector<uint8_t> out(12, 0);
    WriteU32(&out[0], static_cast<uint32_t>(m_objects.size()));
    WriteU32(&out[4], static_cast<uint32_t>(m_lines.size()));
    for (const auto& r : m_objects) out.insert(out.end(), r.begin(), r.end());
    for (const auto& r : m_lines) out.insert(out.end(), r.begin(), r.end());
    return out;
}

std::optional<int32_t> CMapTables::AddObject(std::span<const uint8_t> body) {
    // The size check comes before Store, which copies this many bytes without checking. A longer
    // body is accepted and its tail ignored.
    if (body.size() < kObjectSize) return std::nullopt;
    std::lock_guard<std::mutex> lock(m_lock);
    return Store(m_objects, body, kObjectSize, m_nextId);
}

std::optional<int32_t> CMapTables::AddLine(std::span<const uint8_t> body) {
    if (body.size() < kLineSize) return std::nullopt;
    std::lock_guard<std::mutex> lock(m_lock);
    return Store(m_lines, body, kLineSize, m_nextId);
}

bool CMapTables::Delete(std::span<const uint8_t> body) {
    if (body.size() < 4) return false;
    const auto id = static_cast<int32_t>(ReadU32(body.data()));
    std::lock_guard<std::mutex> lock(m_lock);
    bool found = false;
    // The body carries only an id and not its kind, so both lists are searched.
    for (auto* records : {&m_objects, &m_lines}) {
        const auto before = records->size();
        std::erase_if(*records, [id](const std::vector<uint8_t>& r) { return TableIdOf(r) == id; });
        // Keeps a hit among the objects even when the lines hold no such id.
        found = found || records->size() != before;
    }
    return found;
}

void CMapTables::SaveConfig(std::span<const uint8_t> body) {
    // A short body leaves the configuration saved earlier as it was; a long enough one replaces it
    // with its first kConfigSize bytes.
    if (body.size() < kConfigSize) return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_config.emplace(body.begin(), body.begin() + kConfigSize);
}

std::vector<std::vector<uint8_t>> CMapTables::Objects() const {
    // The lock covers the copying of the result, so the caller can read its copy while other
    // threads change the table.
    std::lock_guard<std::mutex> lock(m_lock);
    return m_objects;
}

std::vector<std::vector<uint8_t>> CMapTables::Lines() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lines;
}

std::optional<std::vector<uint8_t>> CMapTables::SavedConfig() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_config;
}

}  // namespace platsim
