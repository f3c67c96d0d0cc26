/*
 * Checks how a device turns its raw record into answers: channel and IO numbers, names, protocol
 * kind, body texts, PTZ state, feature bits and addresses. Most tests build a record, hand it over
 * with SetDevInfo and read the getters. Names that depend on the vehicle need more: a vehicle and
 * its devices go into a download that is merged into the global registries, because a device looks
 * its vehicle up there. Server version, text encoding and client bits are shared settings that
 * change some answers, so a test sets them before the getter that depends on them. Group names are
 * checked the same way.
 */
#include <gtest/gtest.h>

#include <set>

#include "ModelTestSupport.h"
#include "model/DevDvs.h"
#include "model/DevGroup.h"
#include "model/DevMDVR.h"
#include "model/FactoryDevice.h"
#include "model/FleetDownload.h"
#include "model/ModelText.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace model;
using namespace modeltest;

class DevBaseTest : public ModelTest {};

TEST(NumberListTest, SplitsAtCommasAndCollapsesDuplicates) {
    struct Case {
        const char* list;
        std::set<int> expected;
    };
    // Each part is read as a leading integer: "3x" gives 3 and "abc" gives 0. An empty list gives
    // no number at all, not a 0.
    const Case cases[] = {
        {"1,2,3,4", {1, 2, 3, 4}}, {"1,1,2", {1, 2}}, {"", {}}, {"7", {7}}, {"3x,abc,-2", {3, 0, -2}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseNumberList(c.list), c.expected) << c.list;
}

// A device keeps its record's channel and IO lists as the numbers they name, each once, whatever their order.
TEST_F(DevBaseTest, ChannelAndIoListsNameEachNumberOnceInAnyOrder) {
    struct Case {
        const char* list;
        std::set<int> named;
    };
    const Case cases[] = {
        {"4,1,3,2", {1, 2, 3, 4}}, {"9,2,9,2", {2, 9}}, {"", {}}, {"-2,7", {-2, 7}}, {"16,3,11,8,1", {1, 3, 8, 11, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        CDevMDVR device;
        device.SetDevInfo(MakeDevice({.channels = c.list, .ios = c.list}));
        EXPECT_EQ(device.GetChannelCount(), static_cast<int>(c.named.size()));
        EXPECT_EQ(device.GetIoCount(), static_cast<int>(c.named.size()));
        // The range runs one past the smallest and largest listed numbers, -2 and 16, so absent
        // numbers on both sides are checked as well.
        for (int number = -3; number <= 17; ++number) {
            EXPECT_EQ(device.HasChannel(number), c.named.count(number) != 0) << number;
            EXPECT_EQ(device.HasIo(number), c.named.count(number) != 0) << number;
        }
    }
}

// The vehicle holds one run of names for all its devices, and a second device starts where the
// main one ends. M1 has 4 channels and 3 IOs, so channel 0 of S1 reads name 0 + 4, "ch4", and its
// IO 0 reads name 0 + 3, "io3".
TEST_F(DevBaseTest, NonMainDeviceChannelsFollowTheMainDevice) {
    DevListVehicle v = MakeVehicle({.idno = "V1", .channels = 6});
    for (int i = 0; i < 6; ++i) v.SetText(veh::kChannelNames + 16 * i, 16, "ch" + std::to_string(i));
    // Only slot 3 gets an IO name, so reading "io3" for S1 proves the shift by the main device's
    // three IOs.
    v.SetText(veh::kIoNames1To8 + 16 * 3, 16, "io3");
    CFleetDownload download;
    ASSERT_TRUE(download.AddVehicleRecord(v.Span()));
    ASSERT_TRUE(
        download.AddDeviceRecord(MakeDevice({.id = 1, .idno = "M1", .channels = "1,2,3,4", .ios = "1,2,3"}).Span()));
    ASSERT_TRUE(download.AddDeviceRecord(
        MakeDevice({.id = 2, .idno = "S1", .channels = "1,2", .ios = "1", .main = false}).Span()));
    download.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);

    const auto second = g_VMgrDevice.FindDeviceByIdno("S1");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetChannelCount(), 2);
    EXPECT_EQ(second->GetChannelName(0), "ch4");
    EXPECT_EQ(second->GetChannelName(1), "ch5");
    EXPECT_EQ(second->GetIoName(0), "io3");
    const auto main = g_VMgrDevice.FindDeviceByIdno("M1");
    EXPECT_EQ(main->GetChannelName(0), "ch0");
    EXPECT_EQ(main->GetVehicleName(), "V1");

    // A device whose vehicle is not registered has no names.
    CDevMDVR orphan;
    orphan.SetDevInfo(MakeDevice({.vehicleIdno = "gone"}));
    EXPECT_EQ(orphan.GetChannelName(0), "");
    EXPECT_EQ(orphan.GetVehicleName(), "");
}

TEST_F(DevBaseTest, KindsFollowTypeKindAndClientBit11) {
    struct Case {
        int32_t type;
        uint8_t kind;
        uint32_t bits;
        bool gps, video;
    };
    // Type 2 is split by its kind: 2 means GPS, 1 means video. Type 1 is video, types 3 and 4 are
    // neither. Client bit 11 turns the two video rows, {1, 0} and {2, 1}, into GPS.
    const Case cases[] = {
        {2, 2, 0, true, false},  {2, 1, 0, false, true},        {1, 0, 0, false, true},        {4, 0, 0, false, false},
        {3, 0, 0, false, false}, {1, 0, 1u << 11, true, false}, {2, 1, 1u << 11, true, false},
    };
    for (const Case& c : cases) {
        SetClientBits(c.bits);
        auto d = g_FactoryDevice.Create(c.type);
        d->SetDevInfo(MakeDevice({.devType = c.type, .kind = c.kind}));
        EXPECT_EQ(d->IsGpsProtocol(), c.gps) << c.type << "/" << int(c.kind);
        EXPECT_EQ(d->IsVideoProtocol(), c.video) << c.type << "/" << int(c.kind);
    }
}

TEST_F(DevBaseTest, FactoryMakesDvsOnlyForType3) {
    // Unknown types such as 99 and -1 also get a CDevMDVR, not an empty pointer.
    for (int type : {0, 1, 2, 4, 99, -1}) EXPECT_TRUE(dynamic_cast<CDevMDVR*>(g_FactoryDevice.Create(type).get()));
    EXPECT_TRUE(dynamic_cast<CDevDvs*>(g_FactoryDevice.Create(3).get()));
}

// The two device classes read different layouts of the record body, so each part fills the fields
// of its own layout and reads them through the matching class.
TEST_F(DevBaseTest, OwnBodyTextsOfBothLayouts) {
    DevListDevice r = MakeDevice({});
    r.SetText(dev::kIoNames9To12, 16, "io9");
    r.SetText(dev::kIoNames1To8 + 16 * 7, 16, "io8");
    r.SetU8(dev::kSensorCount, 1);
    r.SetText(dev::kSensorNames, 16, "t0");
    r.SetText(dev::kTextE, 15, "abc");
    r.SetText(dev::kTextECont, 60, "def");
    CDevMDVR mdvr;
    mdvr.SetDevInfo(r);
    // IO names lie in two places: indexes 0 to 7 in the first block, 8 and up in the second. Index
    // 12 is past both and gets a name made from its number, 12 + 1.
    EXPECT_EQ(mdvr.GetOwnIoName(8), "io9");
    EXPECT_EQ(mdvr.GetOwnIoName(7), "io8");
    EXPECT_EQ(mdvr.GetOwnIoName(12), "IO_ 13");
    EXPECT_EQ(mdvr.GetSensorName(0), "t0");
    // The sensor count is 1, so index 1 is out of range and gives the fallback text.
    EXPECT_EQ(mdvr.GetSensorName(1), "T396002");
    EXPECT_EQ(mdvr.GetTextE(), "abc");
    SetUtf8(true);
    // For a UTF-8 server the text goes on in the second field after 15 bytes. The 16th byte, X, is
    // dropped: 15 times e, then "def". Before the switch the second field was ignored and the text
    // was just "abc".
    r.SetText(dev::kTextE, 16, std::string(15, 'e') + "X");
    mdvr.SetDevInfo(r);
    EXPECT_EQ(mdvr.GetTextE(), QString(15, 'e') + "def");

    DevListDevice d = MakeDevice({.devType = 3});
    // This layout keeps all 12 IO names in one run, so index 11 is its last slot.
    d.SetText(dev::kDvsIoNames + 16 * 11, 16, "dio12");
    d.SetText(dev::kDvsTextA, 16, "A");
    d.SetU8(dev::kDvsIoCount, 12);
    CDevDvs dvs;
    dvs.SetDevInfo(d);
    EXPECT_EQ(dvs.GetOwnIoName(11), "dio12");
    EXPECT_EQ(dvs.GetOwnIoCount(), 12);
    EXPECT_EQ(dvs.GetDvsTextA(), "A");
    // The text set above belongs to this layout alone; the getter for the other layout's text
    // stays empty.
    EXPECT_EQ(dvs.GetTextA(), "");
    EXPECT_EQ(dvs.GetAddress(), "");
    // Positions are in millionths of a degree: 113500000 becomes 113.500000, longitude first.
    // Until a position is set the address is empty.
    dvs.SetFixedPosition(113500000, 22250000, 0);
    EXPECT_EQ(dvs.GetAddress(), "113.500000, 22.250000");
}

TEST_F(DevBaseTest, PtzStateFeatureBitsAndNetAddress) {
    CDevMDVR d;
    DevListDevice r = MakeDevice({});
    r.SetU32(dev::kFeatureWord, 0x80);
    d.SetDevInfo(r);
    // Code 14 turns state 0 on for number 3 and code 15 turns it off again. Code 17 in between
    // leaves state 0 on and state 1 off.
    d.SetPtzState(14, 3);
    d.SetPtzState(17, 3);
    EXPECT_EQ(d.GetPtzState(0, 3), 1);
    EXPECT_EQ(d.GetPtzState(1, 3), 0);
    d.SetPtzState(15, 3);
    EXPECT_EQ(d.GetPtzState(0, 3), 0);
    EXPECT_EQ(d.GetPtzState(2, 3), 0);
    d.SetPtzState(14, 40);  // outside the mask: nothing
    EXPECT_EQ(d.GetPtzState(0, 40), 0);

    EXPECT_FALSE(d.HasFeatureBit0());
    EXPECT_TRUE(d.HasFeatureBit7());
    // The record is not set again, so the changed answers below show that the getters look at the
    // server version on each call.
    g_SvrVersion.Set(1);
    EXPECT_TRUE(d.HasFeatureBit0());  // older servers: the switchable features are on
    EXPECT_TRUE(d.HasFeatureBit5());
    EXPECT_FALSE(d.HasFeatureBit7());  // reads bit 0 there
    EXPECT_FALSE(d.HasFeatureBit3());

    const uint8_t octets[4] = {192, 168, 1, 20};
    uint32_t address = 0;
    // Copying the bytes keeps 192 first in memory on any host, which is the order the address text
    // is read in. The 7 passed with it does not appear in that text.
    std::memcpy(&address, octets, 4);
    d.SetNetAddress(address, 7);
    EXPECT_EQ(d.GetNetAddress(), "192.168.1.20");
}

// A has 4 channels. If it were treated as a second device behind itself, its channel 0 would read
// "ch4" instead of "ch0"; only B is moved on by those 4.
TEST_F(DevBaseTest, WithoutAMainFlagTheFirstDeviceIsNotShiftedByItsOwnChannels) {
    DevListVehicle v = MakeVehicle({.idno = "V1", .channels = 6});
    for (int i = 0; i < 6; ++i) v.SetText(veh::kChannelNames + 16 * i, 16, "ch" + std::to_string(i));
    CFleetDownload download;
    ASSERT_TRUE(download.AddVehicleRecord(v.Span()));
    ASSERT_TRUE(
        download.AddDeviceRecord(MakeDevice({.id = 1, .idno = "A", .channels = "1,2,3,4", .main = false}).Span()));
    ASSERT_TRUE(download.AddDeviceRecord(MakeDevice({.id = 2, .idno = "B", .channels = "1,2", .main = false}).Span()));
    download.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
    EXPECT_EQ(g_VMgrDevice.FindDeviceByIdno("A")->GetChannelName(0), "ch0");  // A stands in as the main device
    EXPECT_EQ(g_VMgrDevice.FindDeviceByIdno("B")->GetChannelName(0), "ch4");
}

TEST_F(DevBaseTest, TerminalTextsReadTheGpsTerminalBody) {
    DevListDevice r = MakeDevice({.devType = 2, .kind = 2});
    r.SetU8(dev::kTermMode, 2);
    // The text fills all 19 bytes and leaves no room for a terminating zero, so the getter has to
    // stop by length.
    r.SetText(dev::kTermTextA, 19, std::string(19, 'a'));
    r.SetText(dev::kTermTextB, 16, "bee");
    r.SetText(dev::kTermTextD, 256, "dee");
    r.SetI32(dev::kTermSwitch, 1);
    CDevMDVR d;
    d.SetDevInfo(r);
    EXPECT_EQ(d.GetTerminalMode(), "T20063");
    EXPECT_EQ(d.GetTerminalTextA(), QString(19, 'a'));  // a full field ends at the field
    EXPECT_EQ(d.GetTerminalTextB(), "bee");
    EXPECT_EQ(d.GetTerminalTextD(), "dee");
    EXPECT_EQ(d.GetTerminalSwitch(), "T20061");
    // Mode 3 has no text and gives an empty string, while switch value 2 has a text of its own,
    // different from that of 1.
    r.SetU8(dev::kTermMode, 3);
    r.SetI32(dev::kTermSwitch, 2);
    d.SetDevInfo(r);
    EXPECT_EQ(d.GetTerminalMode(), "");
    EXPECT_EQ(d.GetTerminalSwitch(), "T20060");
}

TEST_F(DevBaseTest, GroupNameJoinsItsContinuationOnlyForUtf8Servers) {
    CDevGroup g;
    // The name fills its 32-byte field, with X as the last byte, so the tests can tell whether
    // that byte is kept or replaced by the continuation.
    DevListGroup r = MakeGroup(1, 0, std::string(31, 'g') + "X");
    r.SetText(grp::kNameCont, grp::kNameContSize, "more");
    g.SetInfo(r);
    EXPECT_EQ(g.GetDisplayName(), QString(31, 'g') + "X");  // ANSI: the 32-byte field
    SetUtf8(true);
    EXPECT_EQ(g.GetDisplayName(), QString(31, 'g') + "more");
    // Client bit 15 switches the joining off even for a UTF-8 server. The group is not set again,
    // so the name is put together on each call.
    SetClientBits(1u << 15);
    EXPECT_EQ(g.GetDisplayName(), QString(31, 'g') + "X");
    SetClientBits(0);
    // The continuation still holds "more", but a name that does not fill its field is complete and
    // takes nothing from it.
    r.SetText(grp::kName, grp::kNameSize, "short");
    g.SetInfo(r);
    EXPECT_EQ(g.GetDisplayName(), "short");
}
