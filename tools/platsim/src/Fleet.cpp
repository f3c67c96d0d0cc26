/*
 * Builds fleets, either from a JSON description or from code, and writes them back as JSON.
 * Reading a file ends in the same parser as reading text, and parse failures come back as an empty
 * optional with a reason instead of an exception. The writer leaves out optional device fields
 * that hold their defaults, which the parser fills in again, so the two have to change together.
 * The built-in fleets are plain values with no shared state, and the order of their vehicles
 * matters because a vehicle's place can serve as its id.
 */
#include "Fleet.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace platsim {

using nlohmann::json;

// Required keys are read with at(), which throws when they are missing; the others use value(),
// which falls back to a default but still throws when the key is there with an unsuitable type.
// All of these end in the one catch, and the partly filled fleet is dropped. An empty object gives
// an empty fleet, while a root that is an array is an error.
std::optional<CFleet> CFleet::FromJson(const std::string& text, std::string* error) {
    try {
        const json root = json::parse(text);
        CFleet fleet;
        for (const json& c : root.value("companies", json::array())) {
            fleet.companies.push_back({c.at("id").get<int>(), c.value("name", ""), c.value("parent", 0)});
        }
        for (const json& v : root.value("vehicles", json::array())) {
            Vehicle vehicle{
                v.at("idno").get<std::string>(), v.value("name", ""), v.value("company", 0), {}, v.value("icon", 1)};
            for (const json& d : v.value("devices", json::array())) {
                Device device{d.at("idno").get<std::string>(), d.value("type", 0), {}};
                for (const json& ch : d.value("channels", json::array()))
                    device.channels.push_back(ch.get<std::string>());
                device.kind = d.value("kind", 0);
                device.subType = d.value("subType", 0);
                // value() returns the type of its default, so 0u reads the word as unsigned. An
                // int could not hold a word with bit 31 set.
                device.features = d.value("features", 0u);
                // Stays unset when the key is missing, which is different from false: the state at
                // start is then chosen elsewhere.
                if (d.contains("online")) device.online = d.at("online").get<bool>();
                device.firmware = d.value("firmware", "");
                device.alarm = d.value("alarm", false);
                device.fixLag = d.value("fixLag", 0);
                device.statusBits = d.value("statusBits", 0u);
                vehicle.devices.push_back(std::move(device));
            }
            fleet.vehicles.push_back(std::move(vehicle));
        }
        for (const json& u : root.value("users", json::array())) {
            fleet.users.push_back({u.at("name").get<std::string>(), u.value("password", ""), u.value("result", 0)});
        }
        return fleet;
    } catch (const std::exception& e) {
        if (error != nullptr) *error = e.what();
        return std::nullopt;
    }
}

// Every reason goes through the fail helper, which allows a null error pointer just as FromJson
// does.
std::optional<CFleet> CFleet::FromFile(const std::string& path, std::string* error) {
    const auto fail = [error](const std::string& reason) {
        if (error != nullptr) *error = reason;
        return std::nullopt;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    // Checked before opening, because a directory may open as a stream and only fail on reading,
    // and opening a pipe could block.
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // Streaming an empty buffer sets the fail bit, so an empty file is refused here and never
    // reaches the parser.
    if (!in || !(text << in.rdbuf())) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    return FromJson(text.str(), error);
}

CFleet CFleet::Generated(int vehicles, int devicesPerVehicle) {
    CFleet fleet;
    // Company 1 has parent 0 and is the root; companies 2 to 50 have parent 1.
    for (int c = 1; c <= 50; ++c) fleet.companies.push_back({c, "company " + std::to_string(c), c == 1 ? 0 : 1});
    for (int v = 0; v < vehicles; ++v) {
        const std::string id = std::to_string(100000 + v);
        // Spreads the vehicles in turn: vehicle 0 goes to company 1, vehicle 49 to company 50 and
        // vehicle 50 to company 1 again. The icon keeps its default of 1.
        Vehicle vehicle{"V" + id, "vehicle " + id, 1 + v % 50, {}};
        for (int d = 0; d < devicesPerVehicle; ++d) {
            std::string idno = "D" + id;
            // The first device has the bare name, so vehicle 0 with three devices gets "D100000",
            // "D100000-1" and "D100000-2".
            if (d > 0) idno.append(1, '-').append(std::to_string(d));
            Device device{std::move(idno), 1, {"1", "2", "3", "4"}};
            // A single device keeps a lag of 0; the lag only serves to tell the devices of one
            // vehicle apart.
            if (devicesPerVehicle > 1 && d == 0) device.fixLag = 1;
            if (d > 0) device.statusBits = (1u << 20) | (1u << 31);
            vehicle.devices.push_back(std::move(device));
        }
        fleet.vehicles.push_back(std::move(vehicle));
    }
    fleet.users.push_back({"demo", "demo", 0});
    return fleet;
}

// The online state is left unset for every device here, and BUS-101 is the one vehicle with two
// devices, the second having channels of its own.
CFleet CFleet::Demo() {
    CFleet fleet;
    fleet.companies = {{1, "Demo Transport", 0}, {2, "City Buses", 1}};
    const std::vector<std::string> channels = {"CH1", "CH2", "CH3", "CH4"};
    fleet.vehicles = {
        {"TRUCK-01", "Truck 01", 1, {{"D10001", 16, channels}}},
        {"TRUCK-02", "Truck 02", 1, {{"D10002", 16, channels}}},
        {"BUS-101", "Bus 101", 2, {{"D20001", 16, channels}, {"D20002", 14, {"IN1", "IN2"}}}},
    };
    fleet.users = {{"demo", "demo", 0}, {"admin", "admin", 0}};
    return fleet;
}

// Fills the vehicles from a table first, then adjusts some of them in passes that look them up by
// idno. Renaming a row therefore drops its adjustment without any error, unless the name is
// changed in the pass as well.
CFleet CFleet::Showcase() {
    CFleet fleet;
    fleet.companies = {{1, "Demo Transport", 0}, {2, "City Buses", 1}, {3, "Harbour Logistics", 1},
                       {4, "北方客运", 0},       {5, "机场快线", 4},   {6, "Night Service", 2}};
    const std::vector<std::string> four = {"Front", "Cabin", "Rear", "Door"};
    const std::vector<std::string> fourZh = {"前方", "车厢", "后方", "车门"};
    const std::vector<std::string> eight = {"Front",  "Cabin 1", "Cabin 2", "Rear",
                                            "Door 1", "Door 2",  "Driver",  "Cargo"};
    const uint32_t oilAndPower = 0xFF;  // every feature bit: oil circuit, power and the rest
    // idno, name, company, icon, device type, channels, device kind, online at start
    struct Row {
        const char* idno;
        int company;
        int icon;
        int type;
        // Null stands for a device without channels. The lists are locals of this function, and
        // each device gets its own copy.
        const std::vector<std::string>* channels;
        int kind;
        bool online;
        uint32_t features;
    };
    // A row's text becomes both the idno and the name of the vehicle. New rows belong at the end:
    // one put in the middle moves the place, and with it the default id, of every vehicle after
    // it.
    const Row rows[] = {
        {"Bus 102", 2, 2, 1, &four, 0, true, oilAndPower},
        {"Bus 103", 2, 2, 1, &four, 0, false, oilAndPower},
        {"Bus 104", 2, 2, 1, &eight, 0, true, 0},
        {"Bus 105", 6, 2, 1, &four, 0, false, 0},
        {"Bus 106", 6, 2, 1, &four, 0, true, oilAndPower},
        {"Truck 01", 3, 3, 1, &four, 0, true, oilAndPower},
        {"Truck 02", 3, 3, 1, &four, 0, false, 0},
        {"Truck 03", 3, 3, 1, &four, 0, true, 0},
        {"Truck 04", 3, 3, 3, &eight, 0, false, 0},
        {"Reefer 07", 3, 4, 3, &four, 0, true, 0},
        {"Tanker 11", 3, 5, 4, &four, 0, false, oilAndPower},
        {"Tanker 12", 3, 5, 4, &four, 0, true, 0},
        {"Courier 21", 1, 6, 2, nullptr, 0, true, 0},
        {"Courier 22", 1, 6, 2, nullptr, 0, false, 0},
        {"Courier 23", 1, 6, 2, nullptr, 0, true, 0},
        {"Van 31", 1, 1, 1, &four, 0, true, 0},
        {"Van 32", 1, 1, 1, &four, 0, false, 0},
        {"Van 33", 1, 1, 1, &four, 0, false, 0},
        {"Taxi 808", 1, 7, 1, &four, 6, true, 0},
        {"京A·10001", 4, 2, 1, &fourZh, 0, true, oilAndPower},
        {"京A·10002", 4, 2, 1, &fourZh, 0, false, 0},
        {"京A·10003", 4, 2, 3, &fourZh, 0, true, 0},
        {"津B·20001", 4, 3, 2, nullptr, 0, true, 0},
        {"沪C·30001", 5, 2, 1, &fourZh, 0, true, 0},
        {"沪C·30002", 5, 2, 1, &fourZh, 0, false, 0},
        {"沪C·30003", 5, 8, 4, &fourZh, 0, true, 0},
        {"粤D·40001", 5, 2, 1, &fourZh, 6, false, 0},
        {"Shuttle 9", 0, 1, 1, &four, 0, true, 0},
        {"Coach 61", 2, 2, 1, &four, 0, true, 0},
        {"Coach 62", 2, 2, 1, &four, 0, true, 0},
    };
    // Numbers the table's devices in row order, so the 30 rows get D30001 to D30030. The
    // two-device vehicle has fixed idnos and goes in first, at place 1.
    int number = 30001;
    // The two-device vehicle: a video recorder and a GPS terminal beside it.
    fleet.vehicles.push_back({"Bus 101",
                              "Bus 101",
                              2,
                              {{"D20001", 1, four, 0, 0, oilAndPower, true, "V4.2.7 build 20240611"},
                               {"D20002", 2, {}, 2, 0, 0, true, "GT06 1.9"}},
                              2});
    for (const Row& r : rows) {
        Device device{"D" + std::to_string(number++), r.type, r.channels ? *r.channels : std::vector<std::string>{}};
        // A kind given in the row wins; otherwise a type 2 device gets kind 2 and the rest 0.
        // Courier 21 ends with kind 2, Taxi 808 with 6.
        device.kind = r.kind != 0 ? r.kind : (r.type == 2 ? 2 : 0);
        device.features = r.features;
        device.online = r.online;
        // The number has already moved on to the next device here: D30001 sees 30002 and gets
        // "V4.2.2".
        device.firmware = r.kind == 6 ? "JT808 2.1.0" : "V4.2." + std::to_string(number % 10) + " build 20240611";
        fleet.vehicles.push_back({r.idno, r.idno, r.company, {std::move(device)}, r.icon});
    }
    // A few online vehicles report an alarm, so the tree shows every kind of state.
    for (Vehicle& v : fleet.vehicles) {
        if (v.idno == "Bus 102" || v.idno == "Truck 03" || v.idno == "京A·10003") v.devices.front().alarm = true;
    }
    fleet.users = {{"demo", "demo", 0}, {"admin", "admin", 0}};
    // Every device but those of "Van 33" takes texts (feature bit 3).
    for (Vehicle& v : fleet.vehicles) {
        // Or-ing the bit in changes nothing for devices that already have all eight bits, and
        // gives those with 0 a feature word of 8.
        for (Device& d : v.devices)
            if (v.idno != "Van 33") d.features |= 1u << 3;
    }
    // The configuration devices (kind 1, sub-types 16 and 14) answer parameter requests (ConfigDevice16/14).
    for (Vehicle& v : fleet.vehicles) {
        if (v.idno != "Van 31" && v.idno != "Van 32") continue;
        // Runs after the table loop, which would otherwise set the kind back to 0.
        v.devices.front().kind = 1;
        v.devices.front().subType = v.idno == "Van 31" ? 16 : 14;
    }
    // Recorders whose files differ (DemoRecordings): one that writes every channel into one file (sub-type 6)
    // and one whose downloads go by time span (sub-type 17, like 16 and the 808 terminals).
    for (Vehicle& v : fleet.vehicles) {
        if (v.idno != "Coach 61" && v.idno != "Coach 62") continue;
        v.devices.front().kind = 1;
        v.devices.front().subType = v.idno == "Coach 61" ? 6 : 17;
    }
    return fleet;
}

// The ids of vehicles and devices are not written, so a fleet read back has them at 0. Text that
// is not valid UTF-8 makes dump throw, and nothing here catches it.
std::string CFleet::ToJson() const {
    json root;
    // Each list is created as an array up front, so an empty one is written as [] and not left
    // out.
    root["companies"] = json::array();
    for (const Company& c : companies)
        root["companies"].push_back({{"id", c.id}, {"name", c.name}, {"parent", c.parent}});
    root["vehicles"] = json::array();
    for (const Vehicle& v : vehicles) {
        json devices = json::array();
        for (const Device& d : v.devices) {
            json device = {{"idno", d.idno}, {"type", d.type}, {"channels", d.channels}};
            if (d.kind != 0) device["kind"] = d.kind;
            if (d.subType != 0) device["subType"] = d.subType;
            if (d.features != 0) device["features"] = d.features;
            // Tests whether a state is set, not its value: an explicit false is written, an unset
            // one is omitted.
            if (d.online) device["online"] = *d.online;
            if (!d.firmware.empty()) device["firmware"] = d.firmware;
            if (d.alarm) device["alarm"] = true;
            if (d.fixLag != 0) device["fixLag"] = d.fixLag;
            if (d.statusBits != 0) device["statusBits"] = d.statusBits;
            devices.push_back(std::move(device));
        }
        root["vehicles"].push_back(
            {{"idno", v.idno}, {"name", v.name}, {"company", v.company}, {"icon", v.icon}, {"devices", devices}});
    }
    root["users"] = json::array();
    for (const User& u : users)
        root["users"].push_back({{"name", u.name}, {"password", u.password}, {"result", u.result}});
    return root.dump(2);
}

// Returns the first user whose name matches exactly, or null. The pointer leads into the users
// vector, so it must not be kept across a change to that vector or beyond the fleet's life.
const User* CFleet::FindUser(const std::string& name) const {
    for (const User& u : users) {
        if (u.name == name) return &u;
    }
    return nullptr;
}

}  // namespace platsim
