#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platsim {

// The user's map tables: points, areas (672-byte map objects) and lines (220,672-byte line records), served
// as the map-table download (6/21: counts of objects, lines and a zero, then the records) and changed by
// the client's marker add (6/19, answered with the object's id), marker delete (6/23), line add (6/25,
// answered with the line's id) and map configuration save (6/34, kept). Any thread.
class CMapTables {
public:
    static constexpr size_t kObjectSize = 672;
    static constexpr size_t kLineSize = 220672;
    static constexpr size_t kConfigSize = 144;

    // The demo content around the demo fleet's city: points (some with extinguisher counts), a rectangle,
    // a polygon, a circle and two lines.
    static CMapTables Demo();

    CMapTables() = default;
    CMapTables(const CMapTables& other);

    std::vector<uint8_t> TableReply() const;
    // A request body of at least a record: stored (an id the table holds is replaced, id 0 gets a new one);
    // the id, or nothing for a short body.
    std::optional<int32_t> AddObject(std::span<const uint8_t> body);
    std::optional<int32_t> AddLine(std::span<const uint8_t> body);
    // Removes the object or line of the body's first 32-bit value; false when none has it.
    bool Delete(std::span<const uint8_t> body);
    void SaveConfig(std::span<const uint8_t> body);

    std::vector<std::vector<uint8_t>> Objects() const;
    std::vector<std::vector<uint8_t>> Lines() const;
    std::optional<std::vector<uint8_t>> SavedConfig() const;

    // A map object record of the given fields (texts in the records' 8-bit form).
    static std::vector<uint8_t> MakeObject(int32_t id, int32_t type, int32_t category, const std::string& name,
                                           const std::string& longitudes, const std::string& latitudes,
                                           const std::string& colour, const std::string& description, uint16_t number);
    static std::vector<uint8_t> MakeLine(int32_t id, int32_t category, const std::string& name,
                                         const std::string& longitudes, const std::string& latitudes,
                                         const std::string& colour);

private:
    mutable std::mutex m_lock;  // guards everything below
    std::vector<std::vector<uint8_t>> m_objects;
    std::vector<std::vector<uint8_t>> m_lines;
    std::optional<std::vector<uint8_t>> m_config;
    int32_t m_nextId = 5000;
};

}  // namespace platsim
