#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Fleet.h"

namespace platsim {

// The middle of the demo city the devices drive in (millionths of a degree), where the user's map opens.
constexpr int32_t kDemoCityLongitude = 113950000;
constexpr int32_t kDemoCityLatitude = 22540000;

// What the platform knows of its devices while it runs: whether each is online (from the fleet, changed by
// the control commands and the demo's own changes) and where it is (each device drives a loop of its own
// around the city, so status replies and running records move). Every server of the platform reads it; any
// thread.
class CFleetState {
public:
    explicit CFleetState(const CFleet& fleet);

    bool IsOnline(const std::string& devIdno) const;
    // False for a device the fleet does not have.
    bool SetOnline(const std::string& devIdno, bool online);
    // Flips one device chosen in turn from the fleet; its IDNO, empty for a fleet without devices.
    std::string ToggleNext();
    // The 104-byte status record of the device now: IDNO, packed local time (its fix lag behind), speed, heading,
    // the status words of a running (or parked) vehicle with a valid position and a ready disk (and an alarm for an
    // alarm device, and the device's own bits), and its position on its loop.
    std::vector<uint8_t> StatusRecord(const std::string& devIdno) const;
    // From now on the device's status reports a fix that many seconds old (a device that has gone silent); false
    // for a device the fleet does not have.
    bool SetFixAge(const std::string& devIdno, int64_t seconds);
    // From now on the device's status reports its disk in the fault state (or ready again); false for a device
    // the fleet does not have.
    bool SetDiskFault(const std::string& devIdno, bool fault);
    // From now on the device's status carries this fee state (state code and detail, at the start of the GPS
    // block's reserved bytes; code 0 carries none); false for a device the fleet does not have.
    bool SetFeeState(const std::string& devIdno, int32_t code, int32_t detail);
    // Whether the device of that index stands parked (engine off, speed 0, not moving).
    static bool IsParked(size_t index);
    // The device's index in the fleet (its id - 1), -1 when unknown.
    int IndexOf(const std::string& devIdno) const;
    const Device* FindDevice(const std::string& devIdno) const;
    // From now on the devices drive their loops; until then each stands at the start of its loop.
    void StartMoving();
    // The clock of the positions (tests pass their own).
    void SetClock(std::function<std::chrono::steady_clock::time_point()> clock);

private:
    std::map<std::string, int> m_index;  // constant after construction
    std::vector<const Device*> m_devices;
    mutable std::mutex m_lock;  // guards the members below
    std::vector<bool> m_online;
    std::map<size_t, int64_t> m_fixAges;                        // device index -> seconds
    std::vector<bool> m_diskFaults;                             // by device index
    std::map<size_t, std::pair<int32_t, int32_t>> m_feeStates;  // device index -> (code, detail)
    size_t m_nextToggle = 0;
    bool m_moving = false;
    std::function<std::chrono::steady_clock::time_point()> m_clock;
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace platsim
