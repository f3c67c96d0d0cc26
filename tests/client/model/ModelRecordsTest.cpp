/*
 * Checks how packed times and fixed-size binary records are decoded, and how a device record is
 * derived from a vehicle record. Times are packed into 32 bits and compared field by field.
 * Records are read from byte spans, where a span that is too short is refused and a text never
 * runs past its field. The derivation tests fill a vehicle record, convert it once and look for
 * each value in its place in the device record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ModelTestSupport.h"
#include "model/DeriveDeviceRecord.h"
#include "model/ModelRecords.h"

using namespace model;
using modeltest::Packed;

// The year takes bits 0 to 5 and counts from 2000, so 26 becomes 2026. Month, day, hour, minute
// and second follow at bits 6, 10, 15, 20 and 26, and Encode must give back the same word.
TEST(PackedTimeTest, DecodesFieldsLowBitsFirst) {
    // year 26, month 3, day 14, 08:30:05
    const uint32_t packed = 26u | (3u << 6) | (14u << 10) | (8u << 15) | (30u << 20) | (5u << 26);
    const PackedTime t = PackedTime::Decode(packed);
    EXPECT_EQ(t.year, 2026u);
    EXPECT_EQ(t.month, 3u);
    EXPECT_EQ(t.day, 14u);
    EXPECT_EQ(t.hour, 8u);
    EXPECT_EQ(t.minute, 30u);
    EXPECT_EQ(t.second, 5u);
    EXPECT_EQ(t.Encode(), packed);
}

TEST(PackedTimeTest, HasTimeNeedsYearAndMonthOnly) {
    EXPECT_TRUE(PackedTime::HasTime(65));  // year field 1, month field 1, day 0
    EXPECT_FALSE(PackedTime::HasTime(5));  // year 5, month 0
    // This has month 1 but year 0, so one of the two fields alone is not enough.
    EXPECT_FALSE(PackedTime::HasTime(1u << 6));
}

// Comparing the raw words would be wrong, because the seconds sit in the highest bits: 2025-12-31
// 23:59:59 is a larger number than 2026-01-01 00:00:00 and still has to come out as earlier.
TEST(PackedTimeTest, CompareIsFieldByFieldWithoutCalendar) {
    struct Case {
        uint32_t a, b;
        int expected;
    };
    const Case cases[] = {
        {Packed(2026, 3, 14, 8, 30, 5), Packed(2026, 3, 14, 8, 30, 5), 0},
        {Packed(2026, 3, 14, 8, 30, 6), Packed(2026, 3, 14, 8, 30, 5), 1},
        {Packed(2025, 12, 31, 23, 59, 59), Packed(2026, 1, 1), -1},
        {Packed(2026, 13, 1), Packed(2026, 12, 31), 1},  // month 13 is later, no calendar check
    };
    for (const Case& c : cases) EXPECT_EQ(PackedTime::Compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(RecordReadTest, GpsRecordRoundTripsEveryField) {
    GpsRecord g;
    g.time = 65;
    g.speedWord = 1234;
    g.mileage = 0xA1B2C3D4;
    g.headingWord = 0x3000 | 338;
    g.status1 = 0x80000001;
    g.status2 = 1u << 18;
    g.status3 = 7;
    g.coordKind = -2;
    // Negative values here and in the longitude check that the sign survives writing and reading.
    g.temperatures = {-125, 0, 300, -1};
    g.longitude = -113123456;
    g.latitude = 22654321;
    g.reserved48 = 9;
    g.stateDuration = 181;
    // Reserved bytes are filled as well, since a record that is read and written again must not
    // lose them.
    g.reserved56[15] = 0xEE;
    std::vector<uint8_t> bytes(kGpsRecordSize);
    g.Write(bytes);
    EXPECT_EQ(bytes[40], 0x80);  // longitude little-endian: 0xF9411F80
    EXPECT_EQ(bytes[43], 0xF9);
    const auto back = GpsRecord::Read(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mileage, g.mileage);
    EXPECT_EQ(back->temperatures, g.temperatures);
    EXPECT_EQ(back->longitude, g.longitude);
    EXPECT_EQ(back->stateDuration, 181);
    EXPECT_EQ(back->reserved56, g.reserved56);
    // 71 bytes are too few for a record, so Read gives an empty result and not a half-filled one.
    EXPECT_FALSE(GpsRecord::Read(std::span(bytes).first(71)));
}

TEST(RecordReadTest, ShortSpansAreRefusedAndTextsStayInsideTheirField) {
    // One byte short of a vehicle record, which is refused; the push of 'B' below completes the
    // size, and the same bytes then parse.
    std::vector<uint8_t> bytes(kDevListVehicleSize - 1, 'A');
    EXPECT_FALSE(ParseRecord<DevListVehicle>(bytes));
    bytes.push_back('B');
    const auto v = ParseRecord<DevListVehicle>(bytes);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Idno().size(), veh::kIdnoSize);  // a full field without NUL ends at the field
    // The field asks for 16 bytes but only the last two are left, so the text is cut at the end of
    // the data.
    EXPECT_TRUE(ReadText(bytes, bytes.size() - 2, 16) == "AB");
    EXPECT_TRUE(ReadText(bytes, bytes.size(), 16).empty());
    // Three bytes remain where four are needed; the result is 0 and not a number made from the
    // part that is there.
    EXPECT_EQ(ReadU32(bytes, bytes.size() - 3), 0u);  // a read past the end gives 0
}

TEST(DeriveDeviceRecordTest, MapsVehicleFieldsToTheDeviceRecord) {
    DevListVehicle v =
        modeltest::MakeVehicle({.id = 77, .idno = "12345", .name = "Truck", .devType = 1, .groupId = 5, .channels = 4});
    v.SetText(veh::kShortText, veh::kShortTextSize, "short");
    v.SetI32(veh::kAuxValue, -3);
    v.SetI32(veh::kOnline, 1);
    v.SetU32(veh::kFeatureWord, 0x81);
    for (size_t i = 0; i < 5; ++i) v.SetU8(veh::kKind + i, static_cast<uint8_t>(10 + i));
    v.SetU8(veh::kStateByte1, 3);
    v.SetU8(veh::kStateByte2, 4);
    v.SetI32(veh::kStateValue1, 100);
    v.SetI32(veh::kStateValue2, 200);
    v.SetU8(veh::kIoCount, 3);
    v.SetU8(veh::kSensorCount, 2);
    v.SetText(veh::kTextG, veh::kNameTextSize, "gee");
    v.SetU8(kDevListVehicleSize - 1, 0x5A);

    const DevListDevice d = DeriveDeviceRecord(v);
    EXPECT_EQ(d.Id(), 77);
    // The names change roles: the vehicle's name "Truck" becomes the device's vehicle IDNO, and
    // the vehicle's IDNO "12345" becomes the device's own.
    EXPECT_EQ(d.VehicleIdno(), "Truck");
    EXPECT_EQ(d.Idno(), "12345");
    EXPECT_EQ(d.Text(dev::kShortText, 16), "short");
    // Counts turn into numbered lists: 4 channels give "1,2,3,4", the I/O count of 3 gives
    // "1,2,3", and the sensor count of 2 gives "1,2" in the fourth list.
    EXPECT_EQ(d.Text(dev::kChannelList, 40), "1,2,3,4");
    EXPECT_EQ(d.Text(dev::kIoList, 40), "1,2,3");
    EXPECT_EQ(d.Text(dev::kThirdList, 40), "1,2,3");
    EXPECT_EQ(d.Text(dev::kFourthList, 40), "1,2");
    EXPECT_EQ(d.U32(dev::kFeatureWord), 0x81u);
    EXPECT_EQ(d.DevType(), 1);
    EXPECT_EQ(d.I32(dev::kAuxValue), -3);
    EXPECT_EQ(d.U8(dev::kMainFlag), 1);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(d.U8(dev::kKind + i), 10 + i);
    EXPECT_EQ(d.U8(dev::kStateByte1), 3);
    EXPECT_EQ(d.U8(dev::kStateByte2), 4);
    EXPECT_EQ(d.I32(dev::kOnline), 1);
    EXPECT_EQ(d.I32(dev::kStateValue1), 100);
    EXPECT_EQ(d.I32(dev::kStateValue2), 200);
    EXPECT_EQ(d.Text(dev::kTextG, 16), "gee");
    // The last byte of the vehicle record arrives at byte 899 of the device record, which shows
    // that the tail is copied to its end.
    EXPECT_EQ(d.U8(899), 0x5A);
    EXPECT_EQ(d.Text(dev::kLongText, dev::kLongTextSize), "");
}

TEST(DeriveDeviceRecordTest, ListsKeepOnlyWholeNumbersThatFit) {
    const DevListVehicle none = modeltest::MakeVehicle({.channels = 0});
    EXPECT_EQ(DeriveDeviceRecord(none).Text(dev::kChannelList, 40), "");
    const DevListVehicle many = modeltest::MakeVehicle({.channels = 40});
    // 1..16 takes 38 bytes; ",17" would not fit 39 bytes plus the NUL.
    const DevListDevice d = DeriveDeviceRecord(many);
    // Nine one-digit numbers, seven two-digit numbers and 15 commas make 9 + 14 + 15 = 38 bytes.
    // The list stops at a whole number, so it never ends in a cut one such as ",1".
    EXPECT_EQ(d.Text(dev::kChannelList, 40), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
    // The last byte of the 40-byte field stays 0, so even the longest list is terminated inside
    // its field.
    EXPECT_EQ(d.U8(dev::kChannelList + 39), 0);
}
