// The administrator's edits of a running platform's fleet: the device list describes the edited fleet, every vehicle
// and device under the id it had, the new ones under the next free ids.

#include "FleetEdits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlCommands.h"
#include "PlatSim.h"
#include "UserDataServer.h"
#include "netcommon/Wire.h"

using namespace platsim;
using namespace netcommon;

namespace {

// The version-2 device list as lines: "vehicle <id> <IDNO> <company>" and "device <id> <IDNO> of <vehicle IDNO>".
std::vector<std::string> Listed(const CFleet& fleet) {
    // Three counts fill the first 12 bytes, then come the groups at 104 bytes, the vehicles at 856
    // and the devices at 960. With 2 groups and 3 vehicles, the vehicles start at 12 + 208 = 220
    // and the devices at 220 + 2568 = 2788.
    const std::vector<uint8_t> list = CUserDataServer::BuildDeviceList(fleet, true);
    std::vector<std::string> lines;
    const uint32_t groups = ReadU32(&list[0]);
    const uint32_t vehicles = ReadU32(&list[4]);
    const uint32_t devices = ReadU32(&list[8]);
    size_t at = 12 + groups * 104;
    for (uint32_t i = 0; i < vehicles; ++i, at += 856)
        lines.push_back("vehicle " + std::to_string(ReadU32(&list[at])) + " " + ReadText(&list[at + 4], 32) + " " +
                        std::to_string(ReadU32(&list[at + 92])));
    // at is not reset: the vehicle loop leaves it on the first device record.
    for (uint32_t i = 0; i < devices; ++i, at += 960)
        lines.push_back("device " + std::to_string(ReadU32(&list[at])) + " " + ReadText(&list[at + 36], 32) + " of " +
                        ReadText(&list[at + 4], 32));
    return lines;
}

}  // namespace

// An empty string from an edit means it was taken, other text means it was refused. The edits
// build on each other, so their order decides the expected ids.
TEST(FleetEditsTest, EditedVehiclesAndDevicesKeepTheirIdsAndNewOnesTakeTheNextFree) {
    CFleetEdits edits(CFleet::Demo());
    EXPECT_EQ(Listed(*edits.Listed()), Listed(CFleet::Demo()));

    EXPECT_EQ(edits.RenumberDevice("D10001", "D10001X"), "");
    EXPECT_EQ(edits.MoveDevice("D20002", "TRUCK-02"), "");
    EXPECT_EQ(edits.MoveVehicle("TRUCK-01", 2), "");
    // D20002 was moved into TRUCK-02 just before, so it leaves the list together with the vehicle.
    EXPECT_EQ(edits.RemoveVehicle("TRUCK-02"), "");
    // Vehicle id 2 has just been given up, yet the new vehicle gets 4: a removed id is not handed
    // out again here. Its device takes 5, and D20003, added next, takes 6.
    EXPECT_EQ(edits.AddVehicle("VAN-01", 1, "D30001"), "");
    EXPECT_EQ(edits.AddDevice("BUS-101", "D20003"), "");
    EXPECT_EQ(edits.RemoveDevice("D20001"), "");
    // Devices are listed in the order of their vehicles and not by id, which puts device 6 of
    // BUS-101 before device 5 of VAN-01.
    const std::vector<std::string> expected = {"vehicle 1 TRUCK-01 2",       "vehicle 3 BUS-101 2",
                                               "vehicle 4 VAN-01 1",         "device 1 D10001X of TRUCK-01",
                                               "device 6 D20003 of BUS-101", "device 5 D30001 of VAN-01"};
    EXPECT_EQ(Listed(*edits.Listed()), expected);

    // Refused edits leave the list as it was.
    const auto before = edits.Listed();
    // One refusal for each reason: a number another device has, an unknown device, an unknown
    // company, a vehicle name in use, and a vehicle already removed.
    EXPECT_NE(edits.RenumberDevice("D10001X", "D20003"), "");
    EXPECT_NE(edits.MoveDevice("nobody", "VAN-01"), "");
    EXPECT_NE(edits.MoveVehicle("VAN-01", 99), "");
    EXPECT_NE(edits.AddVehicle("VAN-01", 1, "D40001"), "");
    EXPECT_NE(edits.RemoveVehicle("TRUCK-02"), "");
    // Compares what Listed() itself returns, not the text lines made from it.
    EXPECT_EQ(edits.Listed(), before);
}

TEST(FleetEditsTest, TheControlInputEditsTheFleetTheDeviceListsDescribe) {
    CPlatSim sim;
    EXPECT_EQ(RunControlCommand(sim, "fleet renumber D10001 D10001X"), "ok");
    EXPECT_EQ(RunControlCommand(sim, "fleet movedevice D20002 TRUCK-02"), "ok");
    EXPECT_EQ(RunControlCommand(sim, "fleet movevehicle 2 TRUCK-01"), "ok");
    // The vehicle name comes last in these commands, so it may contain a space as "Van 01" does.
    EXPECT_EQ(RunControlCommand(sim, "fleet addvehicle 1 D30001 Van 01"), "ok");
    EXPECT_EQ(RunControlCommand(sim, "fleet adddevice D30002 Van 01"), "ok");
    EXPECT_EQ(RunControlCommand(sim, "fleet removedevice D30002"), "ok");
    EXPECT_EQ(RunControlCommand(sim, "fleet removevehicle Van 01"), "ok");
    EXPECT_EQ(RunControlCommand(sim, "fleet removevehicle TRUCK-02"), "ok");
    EXPECT_EQ(RunControlCommand(sim, "fleet removevehicle TRUCK-02"), "error: no vehicle TRUCK-02");
    // rfind with position 0 tests only the start of the reply, so the rest of the usage text may
    // change. Here "x" stands where the company number belongs.
    EXPECT_EQ(RunControlCommand(sim, "fleet movevehicle x TRUCK-01").rfind("error: usage: fleet", 0), 0u);
    EXPECT_EQ(RunControlCommand(sim, "fleet shuffle").rfind("error: usage: fleet", 0), 0u);
}
