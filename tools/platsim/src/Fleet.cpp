#include "Fleet.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace platsim {

using nlohmann::json;

std::optional<CFleet> CFleet::FromJson(const std::string& text, std::string* error) {
    try {
        const json root = json::parse(text);
        CFleet fleet;
        for (const json& c : root.value("companies", json::array())) {
            fleet.companies.push_back({c.at("id").get<int>(), c.value("name", ""), c.value("parent", 0)});
        }
        for (const json& v : root.value("vehicles", json::array())) {
            Vehicle vehicle{v.at("idno").get<std::string>(), v.value("name", ""), v.value("company", 0), {}};
            for (const json& d : v.value("devices", json::array())) {
                Device device{d.at("idno").get<std::string>(), d.value("type", 0), {}};
                for (const json& ch : d.value("channels", json::array()))
                    device.channels.push_back(ch.get<std::string>());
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

std::optional<CFleet> CFleet::FromFile(const std::string& path, std::string* error) {
    const auto fail = [error](const std::string& reason) {
        if (error != nullptr) *error = reason;
        return std::nullopt;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (!in || !(text << in.rdbuf())) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    return FromJson(text.str(), error);
}

CFleet CFleet::Generated(int vehicles, int devicesPerVehicle) {
    CFleet fleet;
    for (int c = 1; c <= 50; ++c) fleet.companies.push_back({c, "company " + std::to_string(c), c == 1 ? 0 : 1});
    for (int v = 0; v < vehicles; ++v) {
        const std::string id = std::to_string(100000 + v);
        Vehicle vehicle{"V" + id, "vehicle " + id, 1 + v % 50, {}};
        for (int d = 0; d < devicesPerVehicle; ++d) {
            std::string idno = "D" + id;
            if (d > 0) idno.append(1, '-').append(std::to_string(d));
            vehicle.devices.push_back({std::move(idno), 1, {"1", "2", "3", "4"}});
        }
        fleet.vehicles.push_back(std::move(vehicle));
    }
    fleet.users.push_back({"demo", "demo", 0});
    return fleet;
}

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

std::string CFleet::ToJson() const {
    json root;
    root["companies"] = json::array();
    for (const Company& c : companies)
        root["companies"].push_back({{"id", c.id}, {"name", c.name}, {"parent", c.parent}});
    root["vehicles"] = json::array();
    for (const Vehicle& v : vehicles) {
        json devices = json::array();
        for (const Device& d : v.devices)
            devices.push_back({{"idno", d.idno}, {"type", d.type}, {"channels", d.channels}});
        root["vehicles"].push_back({{"idno", v.idno}, {"name", v.name}, {"company", v.company}, {"devices", devices}});
    }
    root["users"] = json::array();
    for (const User& u : users)
        root["users"].push_back({{"name", u.name}, {"password", u.password}, {"result", u.result}});
    return root.dump(2);
}

const User* CFleet::FindUser(const std::string& name) const {
    for (const User& u : users) {
        if (u.name == name) return &u;
    }
    return nullptr;
}

}  // namespace platsim
