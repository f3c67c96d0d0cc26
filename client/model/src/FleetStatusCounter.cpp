#include "model/FleetStatusCounter.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <utility>

#include "model/DevBase.h"
#include "model/ModelEnv.h"
#include "model/StatusText.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

constexpr uint32_t kAnyOnline = 0x11;
constexpr uint32_t kCountedTypes = 0x111;
constexpr uint32_t kCountedState = 0x100;
// Entries freed between two looks at the clock.
constexpr size_t kFreePart = 1024;

// Erases up to count entries from the front; true when the container is empty.
template <class Container>
bool EraseSome(Container& container, size_t& count) {
    for (; count > 0 && !container.empty(); --count) container.erase(container.begin());
    return container.empty();
}

}  // namespace

void CFleetStatusCounter::NoteDevice(int32_t deviceId, DeviceChange change) {
    std::lock_guard lock(m_journalMutex);
    if (!m_bFollowing) return;
    // A later time can only end a lost state: while the vehicle is not lost its lost time is evaluated when it comes.
    if (change == DeviceChange::kLostTime && m_lostDevices.count(deviceId) == 0) return;
    m_changedDevices.Add(deviceId, change == DeviceChange::kOther ? kWhole : kState);
}

void CFleetStatusCounter::NoteVehicle(const std::string& vehicleIdno) {
    std::lock_guard lock(m_journalMutex);
    if (m_bFollowing) m_changedVehicles.Add(vehicleIdno, kWhole);
}

void CFleetStatusCounter::Reset() {
    {
        std::lock_guard lock(m_journalMutex);
        m_bFollowing = false;
        m_bCountAfresh = false;
        m_changedDevices = {};
        m_changedVehicles = {};
        m_lostDevices.clear();
    }
    m_bCounted = false;
    m_walk = {};
    m_retired.clear();
    m_bCatchingUp = false;
    m_vehicles.clear();
    m_countedDevices.clear();
    m_lostDue.clear();
    m_counts = {};
    m_answered = {};
}

void CFleetStatusCounter::CloseBatch() {
    if (m_nOpenBatches > 0) --m_nOpenBatches;
}

void CFleetStatusCounter::CountAfresh() {
    std::lock_guard lock(m_journalMutex);
    m_bCountAfresh = true;
}

FleetStatusCounts CFleetStatusCounter::Refresh(const model::LostClock& clock) {
    const auto start = m_clock();
    // Catching up, a refresh takes as long as the rest of the program took since the last one read the clock (within
    // kEvaluateMs and kEvaluateMaxMs): a busy event loop does not starve the counts.
    const auto budget = m_bCatchingUp ? std::clamp<std::chrono::steady_clock::duration>(
                                            start - m_lastRead, std::chrono::milliseconds(kEvaluateMs),
                                            std::chrono::milliseconds(kEvaluateMaxMs))
                                      : std::chrono::steady_clock::duration(std::chrono::milliseconds(kEvaluateMs));
    m_lastRead = start;
    const auto spent = [this, start, budget] {
        m_lastRead = m_clock();
        return m_lastRead - start >= budget;
    };
    bool afresh = false;
    {
        std::lock_guard lock(m_journalMutex);
        m_bFollowing = true;
        afresh = std::exchange(m_bCountAfresh, false);
    }
    const uint64_t vehicleGeneration = g_VehicleBaseMgr.GetGeneration();
    const uint64_t deviceGeneration = g_VMgrDevice.GetGeneration();
    if (afresh || !m_bCounted || vehicleGeneration != m_vehicleGeneration || deviceGeneration != m_deviceGeneration ||
        clock.hours != m_nLostHours || clock.nowSeconds < m_nLastNow) {
        m_vehicleGeneration = vehicleGeneration;
        m_deviceGeneration = deviceGeneration;
        m_nLostHours = clock.hours;
        BeginCount();
    }
    m_nLastNow = clock.nowSeconds;
    bool through = !m_walk.active || ContinueCount(clock, spent);
    if (through) {
        // The vehicles whose lost time has come while nothing changed them.
        std::lock_guard lock(m_journalMutex);
        while (!m_lostDue.empty() && m_lostDue.begin()->first <= clock.nowSeconds) {
            const auto due = m_lostDue.begin();
            if (auto state = m_vehicles.find(due->second); state != m_vehicles.end()) state->second.lostDue.reset();
            m_changedVehicles.Add(due->second, kState);
            m_lostDue.erase(due);
        }
    }
    if (through) through = EvaluatePending(clock, spent);
    m_bCatchingUp = !through;
    if (through && m_nOpenBatches == 0) {
        m_counts.nTotal = g_VehicleBaseMgr.GetVehicleCount();
        m_answered = m_counts;
    }
    return m_answered;
}

bool CFleetStatusCounter::EvaluatePending(const model::LostClock& clock, const std::function<bool()>& spent) {
    // Devices and vehicles in turn, so a stream of device changes never holds the vehicles back. An entry is taken
    // before anything is read: a change made meanwhile is noted again.
    for (bool device = true;; device = !device) {
        std::optional<std::pair<int32_t, uint8_t>> changedDevice;
        std::optional<std::pair<std::string, uint8_t>> changedVehicle;
        {
            std::lock_guard lock(m_journalMutex);
            if (m_changedDevices.empty() && m_changedVehicles.empty()) return true;
            if (device ? m_changedDevices.empty() : m_changedVehicles.empty()) device = !device;
            if (device)
                changedDevice = m_changedDevices.Take();
            else
                changedVehicle = m_changedVehicles.Take();
        }
        if (changedDevice) {
            const auto [id, parts] = *changedDevice;
            if ((parts & kWhole) != 0) EvaluateDevice(id);
            if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevId(id)) {
                const std::string idno = vehicle->GetIdno();
                std::lock_guard lock(m_journalMutex);
                m_changedVehicles.Add(idno, parts);
            }
        } else {
            const auto& [idno, parts] = *changedVehicle;
            const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno);
            EvaluateVehicle(idno, vehicle.get(), clock, (parts & kWhole) != 0);
        }
        if (spent()) {
            std::lock_guard lock(m_journalMutex);
            return m_changedDevices.empty() && m_changedVehicles.empty();
        }
    }
}

void CFleetStatusCounter::BeginCount() {
    Retired& retired = m_retired.emplace_back();
    {
        // What was noted before is counted by the walk; what is noted from here on is evaluated again after it.
        std::lock_guard lock(m_journalMutex);
        retired.changedDevices = std::exchange(m_changedDevices, {});
        retired.changedVehicles = std::exchange(m_changedVehicles, {});
        retired.lostDevices = std::exchange(m_lostDevices, {});
    }
    retired.vehicles = std::exchange(m_vehicles, {});
    retired.countedDevices = std::exchange(m_countedDevices, {});
    retired.lostDue = std::exchange(m_lostDue, {});
    m_counts = {};
    m_bCounted = true;
    m_walk.active = true;
    m_walk.vehicles = g_VehicleBaseMgr.ShareVehicleList();
    m_walk.nextVehicle = 0;
    m_walk.devices = g_VMgrDevice.ShareDeviceList();
    m_walk.nextDevice = 0;
    m_vehicles.reserve(m_walk.vehicles->size());
}

bool CFleetStatusCounter::ContinueCount(const model::LostClock& clock, const std::function<bool()>& spent) {
    if (!FreeRetired(spent)) return false;
    // Each step evaluates one device or vehicle as a change would: the counts stay whole per vehicle, and a change
    // noted meanwhile is evaluated again after the walk.
    const std::vector<std::shared_ptr<CDevBase>>& devices = *m_walk.devices;
    while (m_walk.nextDevice < devices.size()) {
        const CDevBase& device = *devices[m_walk.nextDevice++];
        // Only those the device count takes: the others were cleared from it with the count.
        if (CVMgrDevice::MatchesFilter(device, kAnyOnline, kCountedTypes, kCountedState))
            EvaluateDevice(device.GetId());
        if (spent()) return false;
    }
    const std::vector<std::shared_ptr<CVehicleBase>>& vehicles = *m_walk.vehicles;
    while (m_walk.nextVehicle < vehicles.size()) {
        const CVehicleBase& vehicle = *vehicles[m_walk.nextVehicle++];
        EvaluateVehicle(vehicle.GetIdno(), &vehicle, clock, true);
        if (spent() && m_walk.nextVehicle < vehicles.size()) return false;
    }
    m_walk = {};
    return true;
}

bool CFleetStatusCounter::FreeRetired(const std::function<bool()>& spent) {
    while (!m_retired.empty()) {
        Retired& retired = m_retired.front();
        size_t part = kFreePart;
        const bool freed =
            EraseSome(retired.vehicles, part) && EraseSome(retired.lostDue, part) &&
            EraseSome(retired.countedDevices, part) && EraseSome(retired.lostDevices, part) &&
            EraseSome(retired.changedDevices.held, part) && EraseSome(retired.changedDevices.order, part) &&
            EraseSome(retired.changedVehicles.held, part) && EraseSome(retired.changedVehicles.order, part);
        if (freed) m_retired.pop_front();
        if (spent()) return m_retired.empty();
    }
    return true;
}

void CFleetStatusCounter::EvaluateDevice(int32_t deviceId) {
    const auto device = g_VMgrDevice.FindDeviceById(deviceId);
    const bool counts = device && CVMgrDevice::MatchesFilter(*device, kAnyOnline, kCountedTypes, kCountedState);
    if (counts && m_countedDevices.insert(deviceId).second) ++m_counts.nDevices;
    if (!counts && m_countedDevices.erase(deviceId) != 0) --m_counts.nDevices;
}

void CFleetStatusCounter::Add(const VehicleState& state, int sign) {
    if (state.bOnline) m_counts.nOnline += sign;
    if (state.bLost) m_counts.nLost += sign;
    if (state.bAlarm) m_counts.nAlarm += sign;
}

void CFleetStatusCounter::SetLostDevices(VehicleState& state, std::vector<int32_t> devices) {
    if (state.lostDevices.empty() && devices.empty()) return;
    std::lock_guard lock(m_journalMutex);
    for (int32_t id : state.lostDevices) m_lostDevices.erase(id);
    m_lostDevices.insert(devices.begin(), devices.end());
    state.lostDevices = std::move(devices);
}

void CFleetStatusCounter::EvaluateVehicle(const std::string& idno, const CVehicleBase* vehicle,
                                          const model::LostClock& clock, bool whole) {
    auto entry = m_vehicles.find(idno);
    if (entry != m_vehicles.end()) {
        VehicleState& old = entry->second;
        Add(old, -1);
        if (old.lostDue) m_lostDue.erase(*old.lostDue);
        old.lostDue.reset();
        if (whole) old.alarmText.reset();
    }
    if (vehicle == nullptr) {
        if (entry != m_vehicles.end()) {
            SetLostDevices(entry->second, {});
            m_vehicles.erase(entry);
        }
        return;
    }
    if (entry == m_vehicles.end()) entry = m_vehicles.try_emplace(idno).first;
    VehicleState& state = entry->second;
    // The same tests as the registry's CountStatus: online when a device is; lost from the second a device's lost
    // time has passed (LostTest holds exactly from its LostDue on).
    state.bOnline = vehicle->IsOnline();
    state.bLost = false;
    state.bAlarm = false;
    std::optional<int64_t> due;
    const DeviceList devices = vehicle->CopyDevices();
    for (const DevicePtr& device : devices) {
        const std::optional<int64_t> own = device->LostDueSeconds(clock);
        if (own && *own <= clock.nowSeconds) state.bLost = true;
        if (own && (!due || *own < *due)) due = own;
    }
    std::vector<int32_t> lostDevices;
    if (state.bLost) {
        for (const DevicePtr& device : devices) lostDevices.push_back(device->GetId());
    } else if (due) {
        state.lostDue = m_lostDue.emplace(*due, idno);
    }
    SetLostDevices(state, std::move(lostDevices));
    if (state.bOnline) {
        if (!state.alarmText) {
            QString normal, alarmText, extra;
            const auto device = vehicle->GetMainDevice();
            model::GetVehicleStatusTexts(vehicle->GetStatus().Gps(), device.get(), normal, alarmText, extra, false);
            state.alarmText = !alarmText.isEmpty();
        }
        state.bAlarm = *state.alarmText;
    }
    Add(state, 1);
}
