/*
 * Exercises the vehicle model against hand-built list, change and status records. A test fills a
 * record at byte offsets, wraps it in a vehicle, feeds in later records and checks what the
 * getters then return. The getters also depend on process-wide state: the server version, the text
 * encoding, the clock and the lost-time setting. That state is therefore set before the getter
 * that reads it. Names with no usable text in the record come back as fallbacks built from a text
 * key and the index, so many expected strings are such fallbacks.
 */
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/DevMDVR.h"
#include "model/ModelEnv.h"
#include "model/SvrVersion.h"
#include "model/VehicleBase.h"

using namespace model;
using namespace modeltest;

namespace {

// The idno is set on the vehicle as well as being present in the record, so lookups and names that
// use either one see the same value.
std::shared_ptr<CVehicleBase> VehicleFrom(const DevListVehicle& record) {
    auto v = std::make_shared<CVehicleBase>();
    v->SetInfo(record);
    v->SetIdno(record.Idno());
    return v;
}

void AddDevice(CVehicleBase& v, const DeviceSpec& spec) {
    CDevMDVR d;
    d.SetDevInfo(MakeDevice(spec));
    v.AddDevice(d);
}

}  // namespace

class VehicleBaseTest : public ModelTest {};

TEST_F(VehicleBaseTest, DisplayNameFollowsVersionEncodingAndExtension) {
    const std::string base31(31, 'x');
    const std::string base30(30, 'y');
    struct Case {
        int version;
        bool utf8;
        std::string idno, name, ext, expected;
    };
    // Version 2 shows the idno and version 1 the name. Without UTF-8, "ABC" replaces "AB", but the
    // shorter "A" and the equally long "CD" do not. With UTF-8 the extension is a continuation: it
    // is appended when the base fills all 31 bytes, and ignored after a base of 30.
    const Case cases[] = {
        {2, false, "A1", "", "", "A1"},
        {1, false, "I", "AB", "ABC", "ABC"},
        {1, false, "I", "AB", "A", "AB"},
        {1, false, "I", "AB", "CD", "AB"},
        {1, true, "I", base31, "tail", base31 + "tail"},
        {1, true, "I", base30, "tail", base30},
        {2, true, base31 + "z", "name", "", base31},              // UTF-8 uses only 31 bytes of the base field
        {1, false, "I", "\xD6\xD0\xCE\xC4", "", "\u4E2D\u6587"},  // GBK
        {1, true, "I", "\xE4\xB8\xAD\xE6\x96\x87", "", "\u4E2D\u6587"},
    };
    for (const Case& c : cases) {
        // Version and encoding outlive a round, so each case sets both; otherwise it would run
        // under the previous case's values.
        g_SvrVersion.Set(c.version);
        SetUtf8(c.utf8);
        DevListVehicle r = MakeVehicle({.idno = c.idno, .name = c.name});
        r.SetText(veh::kNameExt, veh::kNameExtSize, c.ext);
        EXPECT_EQ(VehicleFrom(r)->GetDisplayName(), QString::fromStdString(c.expected)) << c.name << "/" << c.ext;
    }
}

TEST_F(VehicleBaseTest, ChannelIoAndSensorNamesFallBackAndStayInsideTheBody) {
    DevListVehicle r = MakeVehicle({.channels = 6});
    // Names are 16 bytes apart, so index 5 starts at byte 80. With 6 channels that is the last
    // valid index.
    r.SetText(veh::kChannelNames + 16 * 5, 16, "rear");
    r.SetText(veh::kIoNames9To12, 16, "io9");
    r.SetText(veh::kIoNames1To8 + 16, 16, "door");
    r.SetU8(veh::kSensorCount, 1);
    r.SetText(veh::kSensorNames, 16, "cold");
    auto v = VehicleFrom(r);
    EXPECT_EQ(v->GetChannelName(5), "rear");
    // An empty name falls back to the text T10004 followed by the index plus one: 0 gives
    // "T100041", 5 would give "T100046".
    EXPECT_EQ(v->GetChannelName(0), "T100041");
    EXPECT_EQ(v->GetChannelName(6), "T100047");  // index equal to the count
    EXPECT_EQ(v->GetIoName(1), "door");
    // IO names sit in two blocks, so index 8 is the first entry of the 9 to 12 block and not the
    // ninth entry of the first.
    EXPECT_EQ(v->GetIoName(8), "io9");
    EXPECT_EQ(v->GetIoName(12), "IO_ 13");
    // A negative index takes the same fallback and is not used as an offset: -1 plus one gives
    // "IO_ 0".
    EXPECT_EQ(v->GetIoName(-1), "IO_ 0");
    EXPECT_EQ(v->GetSensorName(0), "cold");
    EXPECT_EQ(v->GetSensorName(1), "T396002");

    // A channel count above the 12 names of the body never reads the fields after them.
    r.SetU8(veh::kChannelCount, 200);
    r.SetText(veh::kIoNames9To12, 16, "not a channel");
    r.SetU8(veh::kSensorCount, 200);
    v->SetInfo(r);
    // Index 12 is the first one past the 12 names. It is below the stored count of 200, so a check
    // against the count alone would let it through.
    EXPECT_EQ(v->GetChannelName(12), "T1000413");
    EXPECT_EQ(v->GetChannelName(199), "T10004200");
    EXPECT_EQ(v->GetSensorName(30), "T3960031");
}

TEST_F(VehicleBaseTest, DvsVehicleReadsTheDvsBody) {
    DevListVehicle r = MakeVehicle({.devType = 3, .channels = 16});
    // Device type 3 selects a body with room for a 16th channel name, at 16 * 15, and with its IO
    // names in one run, so the twelfth is at 16 * 11.
    r.SetText(veh::kDvsChannelNames + 16 * 15, 16, "cam16");
    r.SetText(veh::kDvsIoNames + 16 * 11, 16, "io12");
    r.SetU8(veh::kDvsIoCount, 12);
    auto v = VehicleFrom(r);
    EXPECT_EQ(v->GetChannelName(15), "cam16");
    EXPECT_EQ(v->GetIoName(11), "io12");
    EXPECT_EQ(v->GetIoCount(), 12);
}

TEST_F(VehicleBaseTest, ChangeRecordMergesVideoBodyAndClearsStaleExtensions) {
    DevListVehicle r = MakeVehicle({.idno = "V1", .name = "old", .devType = 1, .channels = 2});
    // Both long texts are filled beforehand, so the empty results at the end prove that the merge
    // cleared them.
    r.SetText(veh::kNameExt, veh::kNameExtSize, "a long old name");
    r.SetText(veh::kTextECont, veh::kTextEContSize, "old continuation");
    auto v = VehicleFrom(r);

    DevChangeVehicle c;
    c.SetText(chg::kName, 32, "NEW");
    c.SetText(chg::kIdno, 32, "V1");
    c.SetI32(chg::kDevType, 1);
    c.SetU8(chg::kChannelCount, 3);
    c.SetU8(chg::kIoCount, 9);
    c.SetU8(chg::kIconType, 4);
    // Offset 32 is the third name. The old record had 2 channels, so reading it back by index 2
    // also shows that the new count of 3 was taken over.
    c.SetText(chg::kChannelNames + 32, 16, "third");
    c.SetText(chg::kIoNames9To12, 16, "io9");
    c.SetI32(chg::kGroupId, 42);
    c.SetText(chg::kTextE, 16, "ee");
    c.SetText(chg::kTextG, 16, "gg");
    c.SetU32(chg::kFeatureWord, 0xF0);
    c.SetI32(chg::kValue668, -9);
    v->MergeNetInfo(c);

    // Under version 1 the name is displayed; under version 2 the result would be the idno "V1" and
    // say nothing about the merged name.
    g_SvrVersion.Set(1);
    EXPECT_EQ(v->GetDisplayName(), "NEW");
    EXPECT_EQ(v->GetChannelName(2), "third");
    EXPECT_EQ(v->GetIoName(8), "io9");
    EXPECT_EQ(v->GetIoCount(), 9);
    EXPECT_EQ(v->GetIconType(), 4);
    EXPECT_EQ(v->GetGroupId(), 42);
    EXPECT_EQ(v->GetTextE(), "ee");
    EXPECT_EQ(v->GetTextG(), "gg");
    const DevListVehicle after = v->GetInfo();
    EXPECT_EQ(after.Text(veh::kNameExt, veh::kNameExtSize), "");
    EXPECT_EQ(after.Text(veh::kTextECont, veh::kTextEContSize), "");
    EXPECT_EQ(after.U32(veh::kFeatureWord), 0xF0u);
    EXPECT_EQ(after.I32(veh::kValue220), -9);
    EXPECT_EQ(after.Idno(), "V1");
}

TEST_F(VehicleBaseTest, ChangeRecordOfADvsFillsTheDvsBodyWhereItIsRead) {
    auto v = VehicleFrom(MakeVehicle({.devType = 3}));
    DevChangeVehicle c;
    c.SetI32(chg::kDevType, 3);
    c.SetU8(chg::kChannelCount, 12);
    c.SetU8(chg::kIoCount, 12);
    c.SetText(chg::kChannelNames, 16, "cam1");
    c.SetText(chg::kIoNames1To8, 16, "io1");
    // The change record splits its IO names after the eighth, so 48 bytes into the second block is
    // the twelfth. The merge must join both blocks for index 11 to find it.
    c.SetText(chg::kIoNames9To12 + 48, 16, "io12");
    c.SetText(chg::kTextF, 16, "dvsA");
    c.SetText(chg::kTextG, 16, "dvsB");
    v->MergeNetInfo(c);
    EXPECT_EQ(v->GetChannelName(0), "cam1");
    EXPECT_EQ(v->GetIoName(0), "io1");
    EXPECT_EQ(v->GetIoName(11), "io12");
    EXPECT_EQ(v->GetIoCount(), 12);
    const DevListVehicle after = v->GetInfo();
    EXPECT_EQ(after.Text(veh::kDvsTextA, 16), "dvsA");
    EXPECT_EQ(after.Text(veh::kDvsTextB, 16), "dvsB");
    EXPECT_EQ(after.Text(veh::kTextF, 16), "");  // the video-body texts stay untouched
}

TEST_F(VehicleBaseTest, UpdateStatusFindsTheDeviceWithoutRegardToCase) {
    auto v = VehicleFrom(MakeVehicle({}));
    AddDevice(*v, {.id = 1, .idno = "abc1"});
    AddDevice(*v, {.id = 2, .idno = "xyz2", .main = false});
    const auto record = MakeStatus("ABC1", Packed(2026, 3, 14, 8));
    // True means that a device of this vehicle took the record. The second device must stay
    // untouched, which its zero time shows.
    EXPECT_TRUE(v->UpdateStatus(record, true));
    EXPECT_EQ(v->FindDeviceByIdno("abc1")->GetStatus(), record);
    EXPECT_TRUE(v->FindDeviceByIdno("xyz2")->GetStatus().Gps().time == 0);
    EXPECT_EQ(v->GetStatus(), record);
    EXPECT_FALSE(v->UpdateStatus(MakeStatus("nobody", Packed(2026, 3, 14, 9)), true));
    EXPECT_EQ(v->GetStatus().DevIdno(), "nobody");  // the vehicle keeps the last record of any device
    EXPECT_FALSE(v->FindDeviceByIdno("ABC1"));      // the device lookup itself is exact
}

TEST_F(VehicleBaseTest, LostAfterMoreThanTheLostTimeOffline) {
    // Exactly 72 hours before this moment is 11 March, 8:30:05. The cases lie on that second and
    // one second before it, since the limit itself does not yet count as lost.
    const int64_t now = LocalTimeToSeconds(PackedTime::Decode(Packed(2026, 3, 14, 8, 30, 5)));
    struct Case {
        int hours;
        uint32_t fix;
        int32_t online;
        bool lost;
    };
    const Case cases[] = {
        {72, Packed(2026, 3, 11, 8, 30, 4), 0, true},   // 72 h + 1 s
        {72, Packed(2026, 3, 11, 8, 30, 5), 0, false},  // exactly 72 h
        {72, Packed(2026, 3, 11, 8, 30, 4), 1, false},  // online
        {0, Packed(2020, 1, 1), 0, false},              // 0 hours: never lost
        {-5, Packed(2020, 1, 1), 0, false},
    };
    for (const Case& c : cases) {
        SetNow(now);
        SetLostHours(c.hours);
        auto v = VehicleFrom(MakeVehicle({}));
        AddDevice(*v, {.idno = "D1", .online = c.online});
        v->UpdateStatus(MakeStatus("D1", c.fix), true);
        uint32_t packed = 0;
        int64_t elapsed = 0;
        EXPECT_EQ(v->GetLostInfo(packed, elapsed), c.lost) << c.hours << " " << c.fix;
        EXPECT_EQ(v->IsLost(), c.lost);
        // The two outputs are checked only for a lost vehicle: the packed time of the last fix and
        // the seconds since then, here 259201.
        if (c.lost) {
            EXPECT_EQ(packed, c.fix);
            EXPECT_EQ(elapsed, 72 * 3600 + 1);
        }
    }
}

TEST_F(VehicleBaseTest, AddressCacheAndGeocodeFailures) {
    auto v = VehicleFrom(MakeVehicle({}));
    v->UpdateStatus(MakeStatus("D1", Packed(2026, 1, 1), 113500000, 22250000), true);
    // Without an address the position stands in, with the stored millionths of a degree shown as
    // six decimals.
    EXPECT_EQ(v->GetAddress(), "113.500000, 22.250000");
    EXPECT_EQ(v->GetCity(), "T20085");
    v->SetAddress("Main street");
    // Three failures in a row drop the address. Two, a success and two more make four in total but
    // never three together, so it is kept until the next one.
    v->OnGeocodeResult(false);
    v->OnGeocodeResult(false);
    v->OnGeocodeResult(true);  // a success restarts the count
    v->OnGeocodeResult(false);
    v->OnGeocodeResult(false);
    EXPECT_EQ(v->GetAddress(), "Main street");
    EXPECT_FALSE(v->HasNoAddressFailure());
    v->OnGeocodeResult(false);
    EXPECT_EQ(v->GetAddress(), "113.500000, 22.250000");

    VehiStatusRecord flagged = MakeStatus("D1", Packed(2026, 1, 2));
    GpsRecord gps = flagged.Gps();
    // Bit 18 of this word makes address and city return the fallback text, even though both are
    // set after the record arrives.
    gps.status2 = 1u << 18;
    flagged.SetGps(gps);
    v->UpdateStatus(flagged, true);
    v->SetAddress("x");
    v->SetCity("y");
    EXPECT_EQ(v->GetAddress(), "T20085");
    EXPECT_EQ(v->GetCity(), "T20085");
}
