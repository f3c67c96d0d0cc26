#pragma once

// What the device tree's tests share: the shell's test environment (English texts, the painted skin) and the
// fleet model filled from a simulated platform's fleet exactly as the platform sends it (its device-list
// records), emptied again when the fixture ends.

#include <cstdint>
#include <functional>
#include <span>

#include <gtest/gtest.h>

#include <QString>

#include "Fleet.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace fleettest {

// The model holds the fleet (UTF-8 texts), as after a login to a platform of that server version serving
// it. With version 2 a vehicle's display name is its IDNO; with other versions it is the name and each
// vehicle has one device named by the vehicle's IDNO.
// patchVehicle, when given, may change each vehicle record before the model takes it.
void LoadFleet(const platsim::CFleet& fleet, int serverVersion = 2,
               const std::function<void(std::span<uint8_t> vehicleRecord)>& patchVehicle = {});
void ClearModel();
// The records of the device list the platform serves for the fleet, in its order, each with its kind as the list's
// download hands it over; a visit may change the record.
enum ListRecordKind { kVehicleRecord = 0, kGroupRecord = 1, kDeviceRecord = 4 };
void ForEachListRecord(const platsim::CFleet& fleet, bool version2,
                       const std::function<void(int kind, std::span<uint8_t> record)>& visit);

// A small fleet: two companies, a video vehicle of two devices, a vehicle of device type 3 and one of type
// 5 (which no list shows).
platsim::CFleet SmallFleet();

// The model's id of the vehicle with that IDNO, which must be loaded.
int VehicleId(const char* idno);

// Runs the event loop until done() holds or the time runs out; true when it held.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);

// While it lives, work done a slice of the event loop at a time (CSlicedWork) ends each slice at its first look at
// the clock: a fleet of a few thousand vehicles fills in many slices on any machine.
class ShortSlices {
public:
    ShortSlices();
    ~ShortSlices();
    ShortSlices(const ShortSlices&) = delete;
    ShortSlices& operator=(const ShortSlices&) = delete;
};

// While it lives, such work is done in its first slice however slow the machine.
class LongSlices {
public:
    LongSlices();
    ~LongSlices();
    LongSlices(const LongSlices&) = delete;
    LongSlices& operator=(const LongSlices&) = delete;
};

class FleetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace fleettest
