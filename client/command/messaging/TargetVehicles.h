#pragma once

// The vehicles a command window's AddTargets (kind, value) names, as vehicle ids in IDNO order: kind 1 every
// vehicle, kind 2 the vehicles of a known group and its sub-groups, kind 3 the one vehicle id given (not
// looked up). Kinds 1 and 2 take the vehicles the online and device-type bits choose (the model's collect
// bits; by default online and offline vehicles of all four device types); any other kind names none.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <memory_resource>
#include <set>
#include <unordered_set>
#include <vector>

class CVehicleBase;

namespace targetvehicles {

constexpr int kEveryVehicle = 1;
constexpr int kGroup = 2;
constexpr int kVehicle = 3;
constexpr uint32_t kOnline = 0x1;
constexpr uint32_t kOnlineAndOffline = 0x11;
constexpr uint32_t kEveryType = 0x1111;
constexpr uint32_t kTypes1And3 = 0x11;

// The choice of Collect one vehicle at a time, for a walk in slices: the fleet's list (IDNO order; the registry's
// shared one, not a copy) and the group's sub-tree are taken when it is made, each vehicle is judged when it is
// reached.
class CChooser {
public:
    CChooser(int kind, int32_t value, uint32_t onlineBits = kOnlineAndOffline, uint32_t typeBits = kEveryType);
    size_t Count() const { return m_kind == kVehicle ? 1 : m_vehicles->size(); }
    // The vehicle of that place when it is chosen; null when not (kind 3: the vehicle of the id, not looked up
    // before now).
    std::shared_ptr<CVehicleBase> Chosen(size_t index) const;

private:
    int m_kind;
    int32_t m_value;
    uint32_t m_onlineBits;
    uint32_t m_typeBits;
    std::set<int32_t> m_groupIds;
    std::shared_ptr<const std::vector<std::shared_ptr<CVehicleBase>>> m_vehicles;
};

// The ids a fill over the fleet has taken: a fleet's worth of them, kept in blocks that go in a few frees when the
// fill ends rather than one an id (200,000 set nodes freed one by one held the UI thread up to 150 ms).
struct TakenIds {
    std::pmr::monotonic_buffer_resource pool;
    std::pmr::unordered_set<int32_t> ids{&pool};
};

// At most limit vehicles (the first ones in IDNO order).
std::vector<int32_t> Collect(int kind, int32_t value, uint32_t onlineBits = kOnlineAndOffline,
                             uint32_t typeBits = kEveryType, size_t limit = std::numeric_limits<size_t>::max());

// The ids (vehicle or device, as key gives them) of a window's rows, room made for more: adding a fleet refuses
// a second row of one id by a look-up, not by a walk over the rows.
template <class Row, class Key>
std::unordered_set<int32_t> Listed(const std::vector<Row>& rows, size_t more, Key key) {
    std::unordered_set<int32_t> ids;
    ids.reserve(rows.size() + more);
    for (const Row& row : rows) ids.insert(key(row));
    return ids;
}

}  // namespace targetvehicles
