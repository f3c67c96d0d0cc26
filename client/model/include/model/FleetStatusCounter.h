#pragma once

// The status strip's fleet counts, kept up to date from the changes instead of a walk over every vehicle and
// device under the registries' locks: the vehicles (total, online, lost, online with an alarm text) as
// CVehicleBaseMgr::CountStatus gives them, and the devices that CVMgrDevice::CountDevices(0x11, 0x111, 0x100)
// counts. Devices and vehicles note in a journal (any thread) the changes that can move a count: a value set
// again as it was, or a status renewed with its state kept (CDevStatus::Taken) while its device is online, is
// none, so a status poll of the whole fleet leaves only what it changed. Refresh evaluates again only the devices
// and vehicles the journal names and the vehicles whose lost time has come, and counts everything afresh after the
// global registries took another fleet (their generations), the lost-time setting changed or the clock went
// back. A refresh evaluates for kEvaluateMs at most (after kMinEvaluations), in the order the changes were noted:
// a batch that changed much of a large fleet is through after some refreshes, each vehicle's part of the counts
// replaced whole at a time.
//
// One global instance (g_FleetStatusCounter), refreshed on the UI thread by its one reader, the status strip.
// The journal keeps nothing until the first Refresh, and at most one entry per device and vehicle.
//
// Locks: the journal's lock is a leaf (devices and vehicles note while they may hold their own locks); Refresh
// takes the registries' and the devices' and vehicles' locks without holding it.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace model {
struct LostClock;
}  // namespace model

class CVehicleBase;

struct FleetStatusCounts {
    int nTotal = 0;
    int nOnline = 0;
    int nLost = 0;
    int nAlarm = 0;    // online vehicles whose status gives an alarm text
    int nDevices = 0;  // devices of types 1 to 3 whose state code has bit 0x100
};

class CFleetStatusCounter {
public:
    // ---- journal (any thread)
    void NoteDevice(int32_t deviceId);
    void NoteVehicle(const std::string& vehicleIdno);

    static constexpr int kEvaluateMs = 8;
    static constexpr size_t kMinEvaluations = 256;

    // ---- UI thread
    // The counts as they are now (the clock decides which vehicles are lost), but for what is still pending.
    FleetStatusCounts Refresh(const model::LostClock& clock);
    // The next Refresh counts everything afresh (any thread): a setting the counts depend on changed (the alarm
    // shield, which decides what is an alarm text).
    void CountAfresh();
    // Forgets what it counted and stops the journal: the next Refresh counts afresh.
    void Reset();

private:
    using LostDueMap = std::multimap<int64_t, std::string>;
    struct VehicleState {
        bool bOnline = false;
        bool bLost = false;
        bool bAlarm = false;
        std::optional<LostDueMap::iterator> lostDue;  // its entry while it is due to become lost
    };

    void CountAll(const model::LostClock& clock);
    void EvaluatePending(const model::LostClock& clock);
    void EvaluateDevice(int32_t deviceId);
    // The vehicle of the registry under this IDNO (null: gone).
    void EvaluateVehicle(const std::string& idno, const CVehicleBase* vehicle, const model::LostClock& clock);
    void Add(const VehicleState& state, int sign);

    // Noted and not yet evaluated, in the order noted, each once.
    template <class Key>
    struct Pending {
        std::deque<Key> order;
        std::unordered_set<Key> held;
        void Add(const Key& key) {
            if (held.insert(key).second) order.push_back(key);
        }
        Key Take() {
            Key key = std::move(order.front());
            order.pop_front();
            held.erase(key);
            return key;
        }
        bool empty() const { return order.empty(); }
    };

    std::mutex m_journalMutex;  // leaf lock: guards the journal below
    bool m_bFollowing = false;
    bool m_bCountAfresh = false;
    Pending<int32_t> m_changedDevices;
    Pending<std::string> m_changedVehicles;

    // UI thread only.
    bool m_bCounted = false;
    uint64_t m_vehicleGeneration = 0;
    uint64_t m_deviceGeneration = 0;
    int m_nLostHours = 0;
    int64_t m_nLastNow = 0;
    // The journal taken (UI thread): the next journal is taken once these are through.
    Pending<int32_t> m_pendingDevices;
    Pending<std::string> m_pendingVehicles;
    std::unordered_map<std::string, VehicleState> m_vehicles;  // by vehicle IDNO
    std::unordered_set<int32_t> m_countedDevices;              // the ids of the devices counted
    LostDueMap m_lostDue;                                      // local second -> vehicle IDNO
    FleetStatusCounts m_counts;
};

extern CFleetStatusCounter g_FleetStatusCounter;
