#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Fleet.h"

namespace platsim {

// The administrator's edits of the fleet while the platform runs (the control input's "fleet" commands): the fleet as
// the device list describes it from then on. Every vehicle and device keeps the id it had by its place in the served
// fleet through the edits, and a new one takes the next free id, as a platform's database gives them. The live state
// (online, positions, status) stays the served fleet's, by device IDNO: a device under an IDNO it does not know reports
// offline. Any thread; a device list being built keeps the list it took.
class CFleetEdits {
public:
    explicit CFleetEdits(const CFleet& served);

    // Each edit answers an error text, empty when it was made.
    std::string RenumberDevice(const std::string& device, const std::string& idno);
    std::string MoveDevice(const std::string& device, const std::string& vehicle);
    std::string MoveVehicle(const std::string& vehicle, int company);
    // A vehicle with one device of type 1 and four channels, online as far as the live state knows its IDNO.
    std::string AddVehicle(const std::string& vehicle, int company, const std::string& device);
    // A second device (type 1, four channels) of the vehicle.
    std::string AddDevice(const std::string& vehicle, const std::string& device);
    std::string RemoveVehicle(const std::string& vehicle);
    std::string RemoveDevice(const std::string& device);

    std::shared_ptr<const CFleet> Listed() const;

private:
    // The edit on a copy of the list, which becomes the list when the edit answers no error.
    template <class Edit>
    std::string Apply(Edit edit);

    mutable std::mutex m_lock;  // guards the members below
    std::shared_ptr<const CFleet> m_listed;
    int m_nextVehicleId = 1;
    int m_nextDeviceId = 1;
};

}  // namespace platsim
