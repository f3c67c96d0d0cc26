// The device-status answer and the vehicle texts the platform makes from its fleet.

#include <gtest/gtest.h>

#include "DevStatusReply.h"
#include "Fleet.h"
#include "UserDataServer.h"
#include "VehicleTexts.h"
#include "netcommon/Wire.h"

using namespace platsim;
using namespace netcommon;

namespace {

CFleet TwoCompanies() {
    CFleet fleet;
    fleet.companies = {{1, "North", 0}, {2, "A company name longer than fifteen bytes", 1}};
    fleet.vehicles = {{"V1", "one", 1, {{"D1", 1, {"a"}}}},
                      {"V2", "two", 1, {}},
                      {"V3", "three", 2, {{"D3", 1, {"a", "b", "c", "d"}}, {"D4", 2, {}}}}};
    return fleet;
}

}  // namespace

TEST(DevStatusReplyTest, DescribesTheDeviceAskedFor) {
    const CFleet fleet = TwoCompanies();
    const Device& bus = fleet.vehicles[2].devices[0];
    const std::vector<uint8_t> block = BuildDevStatusReply(fleet, bus.idno).value();
    ASSERT_EQ(block.size(), kDevStatusReplySize);
    EXPECT_EQ(ReadText(&block[0], 64), FirmwareText(bus));
    EXPECT_EQ(ReadText(&block[64], 64), "SD|HDD");
    EXPECT_EQ(ReadU16(&block[128]), 1);
    EXPECT_EQ(block[132], 2);
    EXPECT_EQ(block[133], bus.channels.size());
    EXPECT_EQ(ReadU32(&block[356]), 0xFu);  // every channel records
    EXPECT_EQ(ReadU32(&block[352]), 0x5u);

    // Without cameras: the card alone and the other device type.
    const std::vector<uint8_t> io = BuildDevStatusReply(fleet, "D4").value();
    EXPECT_EQ(ReadText(&io[64], 64), "SD");
    EXPECT_EQ(ReadU16(&io[128]), 2);
    // A device the fleet lacks is left to the responder's generic answer.
    EXPECT_FALSE(BuildDevStatusReply(fleet, "nobody").has_value());
}

TEST(VehicleTextsTest, TravelInTheVehicleRecords) {
    const CFleet fleet = TwoCompanies();
    const std::vector<uint8_t> list = CUserDataServer::BuildDeviceList(fleet, true);
    const size_t vehicle = 12 + fleet.companies.size() * 104 + 2 * 856;  // the third vehicle, of company 2
    const VehicleTexts texts = MakeVehicleTexts(fleet, 2);
    EXPECT_EQ(ReadText(&list[vehicle + 68], 16), texts.sim);
    EXPECT_EQ(ReadText(&list[vehicle + 764], 16), texts.driver);
    EXPECT_EQ(ReadText(&list[vehicle + 748], 16) + ReadText(&list[vehicle + 796], 60), fleet.companies[1].name);
    EXPECT_NE(MakeVehicleTexts(fleet, 0).sim, texts.sim);
}
