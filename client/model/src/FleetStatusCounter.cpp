#include "model/FleetStatusCounter.h"

#include <QString>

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

}  // namespace

void CFleetStatusCounter::NoteDevice(int32_t deviceId) {
    std::lock_guard lock(m_journalMutex);
    if (m_bFollowing) m_changedDevices.Add(deviceId);
}

void CFleetStatusCounter::NoteVehicle(const std::string& vehicleIdno) {
    std::lock_guard lock(m_journalMutex);
    if (m_bFollowing) m_changedVehicles.Add(vehicleIdno);
}

void CFleetStatusCounter::Reset() {
    {
        std::lock_guard lock(m_journalMutex);
        m_bFollowing = false;
        m_bCountAfresh = false;
        m_changedDevices = {};
        m_changedVehicles = {};
    }
    m_bCounted = false;
    m_pendingDevices = {};
    m_pendingVehicles = {};
    m_vehicles.clear();
    m_countedDevices.clear();
    m_lostDue.clear();
    m_counts = {};
}

void CFleetStatusCounter::CountAfresh() {
    std::lock_guard lock(m_journalMutex);
    m_bCountAfresh = true;
}

FleetStatusCounts CFleetStatusCounter::Refresh(const model::LostClock& clock) {
    // The journal is taken before anything is read: a change made meanwhile is noted again for the next refresh.
    // It is taken whole once what was taken before is through (no copy, no free), so what is noted first is
    // evaluated first and none waits for ever.
    bool afresh = false;
    {
        std::lock_guard lock(m_journalMutex);
        m_bFollowing = true;
        if (m_pendingDevices.empty()) std::swap(m_pendingDevices, m_changedDevices);
        if (m_pendingVehicles.empty()) std::swap(m_pendingVehicles, m_changedVehicles);
        afresh = std::exchange(m_bCountAfresh, false);
    }
    const uint64_t vehicleGeneration = g_VehicleBaseMgr.GetGeneration();
    const uint64_t deviceGeneration = g_VMgrDevice.GetGeneration();
    if (afresh || !m_bCounted || vehicleGeneration != m_vehicleGeneration || deviceGeneration != m_deviceGeneration ||
        clock.hours != m_nLostHours || clock.nowSeconds < m_nLastNow) {
        m_vehicleGeneration = vehicleGeneration;
        m_deviceGeneration = deviceGeneration;
        m_nLostHours = clock.hours;
        m_nLastNow = clock.nowSeconds;
        m_pendingDevices = {};
        m_pendingVehicles = {};
        CountAll(clock);
        return m_counts;
    }
    m_nLastNow = clock.nowSeconds;
    // The vehicles whose lost time has come while nothing changed them.
    while (!m_lostDue.empty() && m_lostDue.begin()->first <= clock.nowSeconds) {
        const auto due = m_lostDue.begin();
        if (auto state = m_vehicles.find(due->second); state != m_vehicles.end()) state->second.lostDue.reset();
        m_pendingVehicles.Add(due->second);
        m_lostDue.erase(due);
    }
    EvaluatePending(clock);
    m_counts.nTotal = g_VehicleBaseMgr.GetVehicleCount();
    return m_counts;
}

void CFleetStatusCounter::EvaluatePending(const model::LostClock& clock) {
    const auto start = std::chrono::steady_clock::now();
    size_t evaluated = 0;
    const auto spent = [&start, &evaluated] {
        ++evaluated;
        return evaluated >= kMinEvaluations && evaluated % 64 == 0 &&
               std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kEvaluateMs);
    };
    // Devices and vehicles in turn, so a stream of device changes never holds the vehicles back.
    for (bool device = true; !m_pendingDevices.empty() || !m_pendingVehicles.empty(); device = !device) {
        if (device ? m_pendingDevices.empty() : m_pendingVehicles.empty()) device = !device;
        if (device) {
            const int32_t id = m_pendingDevices.Take();
            EvaluateDevice(id);
            if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevId(id)) m_pendingVehicles.Add(vehicle->GetIdno());
        } else {
            const std::string idno = m_pendingVehicles.Take();
            const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno);
            EvaluateVehicle(idno, vehicle.get(), clock);
        }
        if (spent()) return;
    }
}

void CFleetStatusCounter::CountAll(const model::LostClock& clock) {
    m_vehicles.clear();
    m_countedDevices.clear();
    m_lostDue.clear();
    m_counts = {};
    m_bCounted = true;
    DeviceIdMap counted;
    g_VMgrDevice.CollectDeviceIds(counted, kAnyOnline, kCountedTypes, kCountedState);
    for (const auto& [id, device] : counted) m_countedDevices.insert(id);
    m_counts.nDevices = static_cast<int>(m_countedDevices.size());
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    m_vehicles.reserve(vehicles.size());
    for (const auto& [idno, vehicle] : vehicles) EvaluateVehicle(idno, vehicle.get(), clock);
    m_counts.nTotal = static_cast<int>(vehicles.size());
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

void CFleetStatusCounter::EvaluateVehicle(const std::string& idno, const CVehicleBase* vehicle,
                                          const model::LostClock& clock) {
    if (auto old = m_vehicles.find(idno); old != m_vehicles.end()) {
        Add(old->second, -1);
        if (old->second.lostDue) m_lostDue.erase(*old->second.lostDue);
        m_vehicles.erase(old);
    }
    if (vehicle == nullptr) return;
    VehicleState state;
    // The same tests as the registry's CountStatus.
    state.bLost = vehicle->IsLost(clock);
    state.bOnline = vehicle->IsOnline();
    if (state.bOnline) {
        QString normal, alarmText, extra;
        const auto device = vehicle->GetMainDevice();
        model::GetVehicleStatusTexts(vehicle->GetStatus().Gps(), device.get(), normal, alarmText, extra, false);
        state.bAlarm = !alarmText.isEmpty();
    }
    if (!state.bLost) {
        std::optional<int64_t> due;
        for (const DevicePtr& device : vehicle->CopyDevices()) {
            const std::optional<int64_t> own = device->LostDueSeconds(clock);
            if (own && (!due || *own < *due)) due = own;
        }
        if (due) state.lostDue = m_lostDue.emplace(*due, idno);
    }
    Add(state, 1);
    m_vehicles.emplace(idno, std::move(state));
}
