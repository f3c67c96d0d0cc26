/*
 * Keeps an editable copy of the fleet beside the served one and swaps in a changed copy for each
 * edit that succeeds. The constructor copies the served fleet and fills in missing ids. After that
 * each edit goes through Apply, which runs a lambda on a fresh copy under the lock and publishes
 * it when the lambda returns an empty text. Listed hands out the current list as a shared pointer
 * to const, so a reader's list stays unchanged while later edits replace it.
 */
#include "FleetEdits.h"

#include <algorithm>
#include <utility>

namespace platsim {

namespace {

// Returns the first match or null. The pointer leads into fleet.vehicles, so use it before
// vehicles are added or removed.
Vehicle* FindVehicle(CFleet& fleet, const std::string& idno) {
    const auto found =
        std::find_if(fleet.vehicles.begin(), fleet.vehicles.end(), [&](const Vehicle& v) { return v.idno == idno; });
    return found == fleet.vehicles.end() ? nullptr : &*found;
}

// The vehicle holding the device, and the device's place among its devices.
std::pair<Vehicle*, size_t> FindDevice(CFleet& fleet, const std::string& idno) {
    // A linear search through all vehicles, so a device IDNO is looked up across the whole fleet
    // and not within one vehicle.
    for (Vehicle& v : fleet.vehicles) {
        for (size_t i = 0; i < v.devices.size(); ++i)
            if (v.devices[i].idno == idno) return {&v, i};
    }
    // The place 0 means nothing here; callers must test the pointer first.
    return {nullptr, 0};
}

Device NewDevice(const std::string& idno, int id) {
    Device device(idno, 1, {"CH1", "CH2", "CH3", "CH4"});
    device.id = id;
    return device;
}

}  // namespace

CFleetEdits::CFleetEdits(const CFleet& served) {
    auto listed = std::make_shared<CFleet>(served);
    for (Vehicle& v : listed->vehicles) {
        // An id of 0 counts as not given. With ids 0, 10, 0 the vehicles get 1, 10 and 11: the
        // counter goes from 1 to 2, then to 11, then to 12. Devices are counted the same way, in
        // one sequence over all vehicles.
        if (v.id == 0) v.id = m_nextVehicleId;
        m_nextVehicleId = std::max(m_nextVehicleId, v.id) + 1;
        for (Device& d : v.devices) {
            if (d.id == 0) d.id = m_nextDeviceId;
            m_nextDeviceId = std::max(m_nextDeviceId, d.id) + 1;
        }
    }
    m_listed = std::move(listed);
}

std::shared_ptr<const CFleet> CFleetEdits::Listed() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_listed;
}

template <class Edit>
std::string CFleetEdits::Apply(Edit edit) {
    // Held through the edit as well, so edits run one after another and may use the id counters.
    // The mutex is not recursive: an edit must not call Listed or another edit.
    std::lock_guard<std::mutex> lock(m_lock);
    auto next = std::make_shared<CFleet>(*m_listed);
    std::string error = edit(*next);
    // On an error the copy is dropped, so a half-made change never shows.
    if (error.empty()) m_listed = std::move(next);
    return error;
}

std::string CFleetEdits::RenumberDevice(const std::string& device, const std::string& idno) {
    return Apply([&](CFleet& fleet) -> std::string {
        // The new IDNO is checked first, so renumbering a device to the IDNO it already has
        // answers "exists". The id is left alone.
        if (FindDevice(fleet, idno).first != nullptr) return "device " + idno + " exists";
        const auto [vehicle, place] = FindDevice(fleet, device);
        if (vehicle == nullptr) return "no device " + device;
        vehicle->devices[place].idno = idno;
        return {};
    });
}

std::string CFleetEdits::MoveDevice(const std::string& device, const std::string& vehicle) {
    return Apply([&](CFleet& fleet) -> std::string {
        Vehicle* target = FindVehicle(fleet, vehicle);
        const auto [holder, place] = FindDevice(fleet, device);
        if (target == nullptr) return "no vehicle " + vehicle;
        if (holder == nullptr) return "no device " + device;
        // Moving a device to the vehicle that holds it succeeds without a change; going on would
        // put it last among the devices.
        if (holder == target) return {};
        // Copied before the erase, because the erase destroys or overwrites the original. The id
        // travels with the copy.
        target->devices.push_back(holder->devices[place]);
        holder->devices.erase(holder->devices.begin() + static_cast<std::ptrdiff_t>(place));
        return {};
    });
}

std::string CFleetEdits::MoveVehicle(const std::string& vehicle, int company) {
    return Apply([&](CFleet& fleet) -> std::string {
        Vehicle* target = FindVehicle(fleet, vehicle);
        if (target == nullptr) return "no vehicle " + vehicle;
        // The company must be in the fleet's own list, otherwise the vehicle would point to one
        // that the list lacks.
        const bool known = std::any_of(fleet.companies.begin(), fleet.companies.end(),
                                       [&](const Company& c) { return c.id == company; });
        if (!known) return "no company " + std::to_string(company);
        target->company = company;
        return {};
    });
}

std::string CFleetEdits::AddVehicle(const std::string& vehicle, int company, const std::string& device) {
    return Apply([&](CFleet& fleet) -> std::string {
        if (FindVehicle(fleet, vehicle) != nullptr) return "vehicle " + vehicle + " exists";
        // Both names are checked before anything is built, so a refused request uses up no id.
        if (FindDevice(fleet, device).first != nullptr) return "device " + device + " exists";
        Vehicle added(vehicle, vehicle, company, {NewDevice(device, m_nextDeviceId)});
        added.id = m_nextVehicleId;
        fleet.vehicles.push_back(std::move(added));
        // The counters are members and not part of the copied fleet, so they advance only once the
        // vehicle is in the list. Ids of removed vehicles and devices are not given out again.
        ++m_nextVehicleId;
        ++m_nextDeviceId;
        return {};
    });
}

std::string CFleetEdits::AddDevice(const std::string& vehicle, const std::string& device) {
    return Apply([&](CFleet& fleet) -> std::string {
        Vehicle* target = FindVehicle(fleet, vehicle);
        if (target == nullptr) return "no vehicle " + vehicle;
        if (FindDevice(fleet, device).first != nullptr) return "device " + device + " exists";
        // The counter moves only after both checks have passed.
        target->devices.push_back(NewDevice(device, m_nextDeviceId++));
        return {};
    });
}

std::string CFleetEdits::RemoveVehicle(const std::string& vehicle) {
    return Apply([&](CFleet& fleet) -> std::string {
        const size_t before = fleet.vehicles.size();
        // The vehicle's devices go with it, since it holds them. An unchanged count afterwards
        // tells that nothing matched.
        std::erase_if(fleet.vehicles, [&](const Vehicle& v) { return v.idno == vehicle; });
        return fleet.vehicles.size() == before ? "no vehicle " + vehicle : std::string();
    });
}

std::string CFleetEdits::RemoveDevice(const std::string& device) {
    return Apply([&](CFleet& fleet) -> std::string {
        const auto [holder, place] = FindDevice(fleet, device);
        if (holder == nullptr) return "no device " + device;
        // The vehicle stays in the list even when this was its last device.
        holder->devices.erase(holder->devices.begin() + static_cast<std::ptrdiff_t>(place));
        return {};
    });
}

}  // namespace platsim
