#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platsim {

// The fleet and users a simulated platform serves, read from a JSON description:
// {
//   "companies": [{"id": 1, "name": "...", "parent": 0}],
//   "vehicles": [{"idno": "V001", "name": "...", "company": 1,
//                 "devices": [{"idno": "D001", "type": 16, "channels": ["CH1", "CH2"]}]}],
//   "users": [{"name": "demo", "password": "demo", "result": 0}]
// }
// "result" forces a login result for that user (0 accepts); "parent" 0 is the root; text is UTF-8.
struct Company {
    int id = 0;
    std::string name;
    int parent = 0;
};

struct Device {
    std::string idno;
    int type = 0;
    std::vector<std::string> channels;
};

struct Vehicle {
    std::string idno;
    std::string name;
    int company = 0;
    std::vector<Device> devices;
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
    // Two companies, three vehicles with one or two devices of four channels, users "demo" and "admin".
    static CFleet Demo();
    // A large fleet for benchmarks: 50 companies (1 the root, the rest under it), vehicles "V<100000 + n>" spread
    // over them, each with devices "D<100000 + n>", "D<100000 + n>-1", ... (type 1, channels "1" to "4"), and
    // the user "demo".
    static CFleet Generated(int vehicles, int devicesPerVehicle = 1);
    std::string ToJson() const;

    const User* FindUser(const std::string& name) const;

    std::vector<Company> companies;
    std::vector<Vehicle> vehicles;
    std::vector<User> users;
};

}  // namespace platsim
