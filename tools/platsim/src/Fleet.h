#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platsim {

// The fleet and users a simulated platform serves, read from a JSON description:
// {
//   "companies": [{"id": 1, "name": "...", "parent": 0}],
//   "vehicles": [{"idno": "V001", "name": "...", "company": 1, "icon": 1,
//                 "devices": [{"idno": "D001", "type": 16, "channels": ["CH1", "CH2"],
//                              "kind": 0, "subType": 0, "features": 0, "online": true, "firmware": "...",
//                              "alarm": false, "fixLag": 0, "statusBits": 0}]}],
//   "users": [{"name": "demo", "password": "demo", "result": 0}]
// }
// "result" forces a login result for that user (0 accepts); "parent" 0 is the root; text is UTF-8. A device's
// "kind" is its kind byte (6: a JT/T 808 terminal), "features" its feature word, "online" its state at start
// (missing: every other device of the fleet is online), "firmware" the version text its status reply names,
// "fixLag" how many seconds its fix lags the clock and "statusBits" the bits of status word 1 its status sets beside
// the platform's own (inputs, no disk): a device of its own beside the others of its vehicle.
struct Company {
    int id = 0;
    std::string name;
    int parent = 0;
};

struct Device {
    Device() = default;
    Device(std::string idno_, int type_, std::vector<std::string> channels_, int kind_ = 0, int subType_ = 0,
           uint32_t features_ = 0, std::optional<bool> online_ = std::nullopt, std::string firmware_ = {})
        : idno(std::move(idno_)),
          type(type_),
          channels(std::move(channels_)),
          kind(kind_),
          subType(subType_),
          features(features_),
          online(online_),
          firmware(std::move(firmware_)) {}

    std::string idno;
    int type = 0;
    std::vector<std::string> channels;
    int kind = 0;
    int subType = 0;
    uint32_t features = 0;
    std::optional<bool> online;
    std::string firmware;
    bool alarm = false;  // its status reports an alarm (status word 2, bit 8)
    int fixLag = 0;
    uint32_t statusBits = 0;
    int id = 0;  // its id in the device list; 0: its place in the fleet's devices, counted from 1
};

struct Vehicle {
    Vehicle() = default;
    Vehicle(std::string idno_, std::string name_, int company_, std::vector<Device> devices_, int icon_ = 1)
        : idno(std::move(idno_)),
          name(std::move(name_)),
          company(company_),
          devices(std::move(devices_)),
          icon(icon_) {}

    std::string idno;
    std::string name;
    int company = 0;
    std::vector<Device> devices;
    int icon = 1;
    int id = 0;  // its id in the device list; 0: its place in the fleet, counted from 1
};

struct User {
    std::string name;
    std::string password;
    int result = 0;
};

class CFleet {
public:
    // Parses the description; none (and a reason in error) when it is not valid JSON of this shape.
    static std::optional<CFleet> FromJson(const std::string& text, std::string* error = nullptr);
    // Reads and parses the file; none (and a reason in error) when it cannot be read or is not a fleet.
    static std::optional<CFleet> FromFile(const std::string& path, std::string* error = nullptr);
    // Two companies, three vehicles with one or two devices of four channels, users "demo" and "admin" (the
    // tests' fleet).
    static CFleet Demo();
    // The fleet "platsim --demo" serves: companies in two levels, about thirty vehicles of device types 1 to 4
    // with English and Chinese names, a JT/T 808 terminal, a vehicle with two devices, devices with the oil and
    // power features, recorders of kind 1 with sub-types 6, 14, 16 and 17; users "demo" and "admin".
    static CFleet Showcase();
    // A large fleet for benchmarks: 50 companies (1 the root, the rest under it), vehicles "V<100000 + n>" spread
    // over them, each with devices "D<100000 + n>", "D<100000 + n>-1", ... (type 1, channels "1" to "4"), and
    // the user "demo". The devices of a vehicle report on their own: the first one's fix a second behind the
    // others', the others with input 1 on and no disk.
    static CFleet Generated(int vehicles, int devicesPerVehicle = 1);
    std::string ToJson() const;

    const User* FindUser(const std::string& name) const;

    std::vector<Company> companies;
    std::vector<Vehicle> vehicles;
    std::vector<User> users;
};

}  // namespace platsim
