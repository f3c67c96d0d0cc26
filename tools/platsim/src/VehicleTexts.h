#pragma once

// The registration texts of a fleet's vehicles as the device list carries them (SIM, plate brand and type,
// usage, company, driver and telephone), made up from the vehicle's place in the fleet and its company, so
// every fleet (the demo's, a test's, a generated one) has them without describing them.

#include <cstdint>
#include <string>

#include "Fleet.h"

namespace platsim {

struct VehicleTexts {
    std::string sim;
    std::string plateBrand;
    std::string plateType;
    std::string usage;
    std::string company;
    std::string driver;
    std::string driverPhone;
};

VehicleTexts MakeVehicleTexts(const CFleet& fleet, size_t vehicleIndex);

// Writes them into a 856-byte vehicle record (the SIM at 68, texts A, B, C, E, F, G of the video body; a
// company longer than 15 bytes continues at 796, as with UTF-8 texts).
void WriteVehicleTexts(uint8_t* record, const VehicleTexts& texts);

}  // namespace platsim
