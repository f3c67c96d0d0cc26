// The demo city: moving devices drive their loops with ACC on, parked ones stand with the engine off, and the
// user's map view opens on the city at zoom 12.

#include <gtest/gtest.h>

#include "Fleet.h"
#include "FleetState.h"
#include "UserDataServer.h"
#include "netcommon/Wire.h"

using namespace platsim;
using netcommon::ReadU32;

// StatusRecord() is read twice for each device, 30 seconds apart on a clock the test owns, and the
// two position words are compared. The fleet, the state and IsParked() have to agree on one
// numbering of the devices.
TEST(DemoCityTest, MovingDevicesDriveAndParkedOnesStand) {
    const CFleet fleet = CFleet::Showcase();
    CFleetState state(fleet);
    auto now = std::chrono::steady_clock::now();
    // The lambda holds now by reference, so adding to now later moves the fleet's time at once,
    // without sleeping.
    state.SetClock([&now] { return now; });
    state.StartMoving();
    std::vector<std::string> idnos;
    for (const Vehicle& v : fleet.vehicles) {
        // IsParked() takes a flat device index, so the identifiers are gathered vehicle by vehicle
        // in fleet order.
        for (const Device& d : v.devices) idnos.push_back(d.idno);
    }
    ASSERT_GT(idnos.size(), 6u);
    std::vector<std::vector<uint8_t>> before;
    for (const std::string& idno : idnos) before.push_back(state.StatusRecord(idno));
    now += std::chrono::seconds(30);
    int parked = 0;
    for (size_t i = 0; i < idnos.size(); ++i) {
        const std::vector<uint8_t> after = state.StatusRecord(idnos[i]);
        const uint8_t* gps = after.data() + 32;
        // Both sides read the same word: gps already starts at byte 32, so gps + 40 is byte 72 of
        // the record.
        const bool moved = ReadU32(gps + 40) != ReadU32(before[i].data() + 72);
        const bool acc = (ReadU32(gps + 16) & 2u) != 0;
        EXPECT_EQ(ReadU32(gps + 16) & 1u, 1u) << idnos[i];  // the fix is valid
        if (CFleetState::IsParked(i)) {
            ++parked;
            EXPECT_FALSE(moved) << idnos[i];
            EXPECT_FALSE(acc) << idnos[i];
            EXPECT_EQ(ReadU32(gps + 4), 0u) << idnos[i];
        } else {
            EXPECT_TRUE(moved) << idnos[i];
            EXPECT_TRUE(acc) << idnos[i];
        }
    }
    // Without a parked device the stricter branch above would pass untested.
    EXPECT_GT(parked, 0);
}

TEST(DemoCityTest, UserMapViewIsTheCityAtZoom12) {
    const std::vector<uint8_t> info = CUserDataServer::BuildUserInfo(CFleet::Demo(), 1u << 0 | 1u << 2);
    ASSERT_EQ(info.size(), 4u + 4u + 144u);
    EXPECT_EQ(ReadU32(&info[4]) & 1u, 1u);  // map objects offered
    const uint8_t* config = &info[8];
    // The word is read unsigned; the cast lets coordinates west or south compare as negative
    // numbers.
    EXPECT_EQ(static_cast<int32_t>(ReadU32(config + 4)), kDemoCityLongitude);
    EXPECT_EQ(static_cast<int32_t>(ReadU32(config + 8)), kDemoCityLatitude);
    EXPECT_EQ(ReadU32(config + 12), 12u);
}
