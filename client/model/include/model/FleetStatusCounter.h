#pragma once

// The status strip's fleet counts, kept up to date from the changes instead of a walk over every vehicle and
// device under the registries' locks: the vehicles (total, online, lost, online with an alarm text) as
// CVehicleBaseMgr::CountStatus gives them, and the devices that CVMgrDevice::CountDevices(0x11, 0x111, 0x100)
// counts. Devices and vehicles note in a journal (any thread) the changes that can move a count, and what they
// can move: a value set again as it was is none, and neither is a status renewed with what the counts read of it
// kept (CDevStatus::Taken, kVehicleStatusFollowed, kDeviceStatusFollowed), unless it is the status of an offline
// device whose vehicle is counted lost (a later time can end that); so a status poll of the whole fleet leaves only
// what it changed. A vehicle's alarm text is made again only when something it reads changed; an online or lost
// change reuses the one it had. Refresh evaluates again only the devices and vehicles the journal names and the
// vehicles whose lost time has come, and counts everything afresh after the global registries took another fleet
// (their generations), the lost-time setting changed or the clock went back.
//
// A refresh works for kEvaluateMs of its clock, more while it catches up (at least one entry, the clock read after
// each): it evaluates in the order the changes were noted, and a count afresh frees what it replaces and walks the
// vehicles and devices over as many refreshes as it takes. The counts it answers are those of the last refresh that
// left nothing pending while no batch was open, so a change of many vehicles shows in one step, each vehicle's part of
// the counts replaced whole at a time; IsCatchingUp says that more is pending, and the reader refreshes again soon
// (between its other events) until it is not. Until the next refresh the answer is that of the fleet the registries
// held before: a reader that wants the fleet as it is now takes the answer of a refresh begun after it asked, once that
// leaves nothing pending.
//
// A batch is a change that its maker takes into the model in slices (a status poll of the whole fleet): the journal
// holds only what the slices so far noted, so the maker opens the batch before its first slice and closes it after
// its last, and no count is answered in between. Each answer thus holds every batch begun either whole or not at all;
// what was noted while it was open is evaluated meanwhile, and the first refresh after its close that leaves nothing
// pending answers it.
//
// One global instance (g_FleetStatusCounter), refreshed on the UI thread by one driver on its timers for all its
// readers, the status strips (a paint only reads Counts).
// The journal keeps nothing until the first Refresh, and at most one entry per device and vehicle.
//
// Locks: the journal's lock is a leaf (devices and vehicles note while they may hold their own locks); Refresh
// takes the registries' and the devices' and vehicles' locks without holding it.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace model {
struct LostClock;
}  // namespace model

class CDevBase;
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
    // What changed of a device, so that a refresh evaluates no more than it must.
    enum class DeviceChange {
        kOnline,    // its online value: its vehicle's online and lost states
        kLostTime,  // its status renewed while it is offline: only whether its vehicle is still lost
        kOther,     // its record or what the counts read of its status: its own count and its vehicle's whole state
    };

    // ---- journal (any thread)
    void NoteDevice(int32_t deviceId, DeviceChange change = DeviceChange::kOther);
    void NoteVehicle(const std::string& vehicleIdno);

    static constexpr int kEvaluateMs = 8;
    static constexpr int kEvaluateMaxMs = 40;

    // ---- UI thread
    // Works for kEvaluateMs, or while it catches up as long as the rest of the program ran since the last refresh up
    // to kEvaluateMaxMs (the clock decides which vehicles are lost), and answers Counts().
    FleetStatusCounts Refresh(const model::LostClock& clock);
    // The counts of the last refresh that left nothing pending (zero until the first count is through).
    const FleetStatusCounts& Counts() const { return m_answered; }
    // Whether the last refresh left work pending: a count afresh or changes not yet evaluated.
    bool IsCatchingUp() const { return m_bCatchingUp; }
    // The next Refresh counts everything afresh (any thread): a setting the counts depend on changed (the alarm
    // shield, which decides what is an alarm text).
    void CountAfresh();
    // Forgets what it counted and stops the journal: the next Refresh counts afresh. Batches open stay open.
    void Reset();
    // A batch taken in slices begins and ends (each opening closed once; batches may overlap).
    void OpenBatch() { ++m_nOpenBatches; }
    void CloseBatch();
    // The clock a refresh's kEvaluateMs is measured by (tests pass their own, for the slowest machine).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }

private:
    using LostDueMap = std::multimap<int64_t, std::string>;
    struct VehicleState {
        bool bOnline = false;
        bool bLost = false;
        bool bAlarm = false;
        std::optional<bool> alarmText;                // whether its status gives an alarm text, once made
        std::optional<LostDueMap::iterator> lostDue;  // its entry while it is due to become lost
        std::vector<int32_t> lostDevices;             // while it is lost: its devices' ids
    };
    // A journal entry's part: the state (online, lost) or the whole of it (the alarm text and a device's count too).
    static constexpr uint8_t kState = 1;
    static constexpr uint8_t kWhole = 2;

    // Forgets what was counted and starts the walk over every vehicle and device.
    void BeginCount();
    // Frees what the counts afresh before replaced until the time is spent; true when nothing is left.
    bool FreeRetired(const std::function<bool()>& spent);
    // The walk until the time is spent; true when it is through.
    bool ContinueCount(const model::LostClock& clock, const std::function<bool()>& spent);
    // The journal's entries until the time is spent; true when it ran dry.
    bool EvaluatePending(const model::LostClock& clock, const std::function<bool()>& spent);
    // The device's own count.
    void EvaluateDevice(int32_t deviceId);
    // The vehicle of the registry under this IDNO (null: gone); whole: its alarm text is made again.
    void EvaluateVehicle(const std::string& idno, const CVehicleBase* vehicle, const model::LostClock& clock,
                         bool whole);
    void Add(const VehicleState& state, int sign);
    void SetLostDevices(VehicleState& state, std::vector<int32_t> devices);

    // Noted and not yet evaluated, in the order first noted, each once with the parts to evaluate.
    template <class Key>
    struct Pending {
        std::deque<Key> order;
        std::unordered_map<Key, uint8_t> held;
        void Add(const Key& key, uint8_t parts) {
            const auto [it, added] = held.try_emplace(key, parts);
            if (added)
                order.push_back(key);
            else
                it->second |= parts;
        }
        std::pair<Key, uint8_t> Take() {
            Key key = std::move(order.front());
            order.pop_front();
            const auto it = held.find(key);
            const uint8_t parts = it->second;
            held.erase(it);
            return {std::move(key), parts};
        }
        bool empty() const { return order.empty(); }
        size_t size() const { return order.size(); }
    };

    std::mutex m_journalMutex;  // leaf lock: guards the journal below
    bool m_bFollowing = false;
    bool m_bCountAfresh = false;
    Pending<int32_t> m_changedDevices;
    Pending<std::string> m_changedVehicles;
    std::unordered_set<int32_t> m_lostDevices;  // the ids of the devices of the vehicles counted lost

    // UI thread only.
    Clock m_clock = [] { return std::chrono::steady_clock::now(); };
    std::chrono::steady_clock::time_point m_lastRead{};  // the clock's last reading by a refresh
    bool m_bCounted = false;
    uint64_t m_vehicleGeneration = 0;
    uint64_t m_deviceGeneration = 0;
    int m_nLostHours = 0;
    int64_t m_nLastNow = 0;
    struct CountWalk {
        bool active = false;
        // The registries' own lists (SharedVehicleList, SharedDeviceList): the walk starts without a copy of the fleet.
        std::shared_ptr<const std::vector<std::shared_ptr<CVehicleBase>>> vehicles;
        size_t nextVehicle = 0;
        std::shared_ptr<const std::vector<std::shared_ptr<CDevBase>>> devices;
        size_t nextDevice = 0;
    };
    CountWalk m_walk;  // a count afresh under way
    // What a count afresh replaced, freed a part at a time by the walk's refreshes: a fleet's entries freed at once
    // held the UI thread for tens of milliseconds.
    struct Retired {
        std::unordered_map<std::string, VehicleState> vehicles;
        std::unordered_set<int32_t> countedDevices;
        LostDueMap lostDue;
        std::unordered_set<int32_t> lostDevices;
        Pending<int32_t> changedDevices;
        Pending<std::string> changedVehicles;
    };
    std::deque<Retired> m_retired;
    bool m_bCatchingUp = false;
    int m_nOpenBatches = 0;
    std::unordered_map<std::string, VehicleState> m_vehicles;  // by vehicle IDNO
    std::unordered_set<int32_t> m_countedDevices;              // the ids of the devices counted
    LostDueMap m_lostDue;                                      // local second -> vehicle IDNO
    FleetStatusCounts m_counts;                                // as evaluated so far
    FleetStatusCounts m_answered;                              // what Refresh answers
};

extern CFleetStatusCounter g_FleetStatusCounter;
