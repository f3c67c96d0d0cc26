// Which vehicles the state statistics take from a device-tree node: the vehicle itself; a group with its
// sub-groups; the tree's root (no group) the whole fleet. Groups and the root keep only the device types the
// statistics know (1-4), online or not.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "FleetTestSupport.h"
#include "command/statistics/DlgDevCostsTotal.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

class StateStatisticsTargetsTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        fleettest::FleetTest::SetUp();
        platsim::CFleet fleet;
        fleet.companies = {{1, "Demo Transport", 0}, {2, "City Buses", 1}, {3, "Depot", 0}};
        fleet.vehicles = {
            {"T1-BUS", "Bus", 2, {{"D1", 1, {"CH1"}, 0, 0, 0, true}}},
            {"T3-DVS", "Gate camera", 1, {{"D3", 3, {"Gate"}, 0, 0, 0, false}}},
            {"T4-VAN", "Van", 2, {{"D4", 4, {"CH1"}}}},
            {"T2-CAR", "Car", 3, {{"D2", 2, {"CH1"}}}},
            {"T5-ODD", "Odd terminal", 1, {{"D5", 5, {}}}},
        };
        fleettest::LoadFleet(fleet);
    }
    static std::set<std::string> IdnosOf(const VehicleMap& vehicles) {
        std::set<std::string> idnos;
        for (const auto& [idno, vehicle] : vehicles) idnos.insert(idno);
        return idnos;
    }
    static int IdOf(const std::string& idno) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno);
        return vehicle ? vehicle->GetId() : -1;
    }
};

TEST_F(StateStatisticsTargetsTest, TreeNodesGiveTheirVehicles) {
    using Idnos = std::set<std::string>;
    const struct {
        const char* node;
        int vehicleId;
        int groupId;
        Idnos expected;
    } cases[] = {
        {"root", -1, 0, {"T1-BUS", "T2-CAR", "T3-DVS", "T4-VAN"}},
        {"root without a group id", -1, -1, {"T1-BUS", "T2-CAR", "T3-DVS", "T4-VAN"}},
        {"company with its sub-company", -1, 1, {"T1-BUS", "T3-DVS", "T4-VAN"}},
        {"sub-company", -1, 2, {"T1-BUS", "T4-VAN"}},
        {"other company", -1, 3, {"T2-CAR"}},
        {"unknown group", -1, 99, {}},
        {"a vehicle, whatever its type", IdOf("T5-ODD"), 1, {"T5-ODD"}},
    };
    for (const auto& c : cases) EXPECT_EQ(IdnosOf(VehiclesOfTreeNode(c.vehicleId, c.groupId)), c.expected) << c.node;
}

}  // namespace
