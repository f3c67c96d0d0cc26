/*
 * Pins the exact texts and edge values that the GPS formatters and their path, split and folder
 * helpers produce. Since a language text shows its own id, most expectations check which text was
 * chosen. The speed unit is read from the fixture's shared state at the time of the call, so a
 * test can switch it between two calls; each test starts again from the defaults.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "FleetTextTestSupport.h"
#include "TempDir.h"
#include "model/GpsText.h"

using namespace model;
using namespace modeltest;

// Adds nothing to the base; it only gives these tests a suite name of their own.
class GpsTextTest : public FleetTextTest {};

// Sectors are 45 degrees wide and centred on their heading, so the first border lies at 22.5: 22
// is still sector 0 and 23 is sector 1. From 338 on the heading wraps back to 0.
TEST_F(GpsTextTest, HeadingSectorsRoundToTheNearestOfEight) {
    const std::pair<int, int> cases[] = {{0, 0}, {22, 0}, {23, 1}, {337, 7}, {338, 0}, {359, 0}, {180, 4}};
    for (auto [degrees, sector] : cases) EXPECT_EQ(DirectionSector(degrees), sector) << degrees;
    EXPECT_EQ(DirectionText(23), "[20078]");

    GpsRecord gps;
    gps.headingWord = 0x3000 | 90;                // network bits above the 9-bit heading are ignored
    EXPECT_EQ(GetDirectionText(gps), "[20085]");  // no fix
    // Bit 0 of status1 marks a fix. The same heading of 90 now gives sector 2, whose text is 20077
    // + 2.
    gps.status1 = 1;
    EXPECT_EQ(GetDirectionText(gps), "[20079]");
}

TEST_F(GpsTextTest, SpeedAndDistanceFollowTheSpeedUnit) {
    GpsRecord gps;
    // The low 14 bits hold tenths of km/h: 1234 is 123.4 km/h, or 123.4 / 1.852 = 66.63 knots.
    gps.speedWord = (7u << 14) | 1234;  // the upper bits are another quantity
    const std::tuple<int, QString, QString> cases[] = {
        {0, "123.40 km/h", "1.50 km"},
        {1, "76.68 mp/h", "0.93 mp"},
        {2, "66.63 kn", "0.81 n mile"},
        {3, "", ""},
    };
    // Metres: 1500 is 1.5 km. Unit 3 is unknown and yields empty texts.
    gps.mileage = 1500;
    for (const auto& [unit, speed, distance] : cases) {
        State().speedUnit = unit;
        EXPECT_EQ(FormatGpsSpeed(gps), speed) << unit;
        EXPECT_EQ(FormatRecordMileage(gps), distance) << unit;
    }
    // The loop left the unknown unit 3 behind, which would empty the texts below.
    State().speedUnit = 0;
    EXPECT_EQ(FormatDistance(2.345, false), "2.35");
    EXPECT_EQ(FormatHundredthsText(1234), "12.34 [39664]");
}

TEST_F(GpsTextTest, ValidityAndCoordinateTexts) {
    GpsRecord gps;
    gps.status1 = 1;
    gps.longitude = 113500000;
    // A zero latitude makes the record invalid even with the fix bit set, though the longitude can
    // still be read alone.
    gps.latitude = 0;
    EXPECT_FALSE(IsGpsValid(gps));
    EXPECT_EQ(GetPositionText(gps), "[20085]");
    EXPECT_EQ(GetLongitudeText(gps), "113.500000");
    EXPECT_EQ(FormatSpeedAndDirection(gps), "[20085]");

    gps.status1 = 0;
    gps.latitude = -22250000;
    // Without a fix, bit 18 of status2 still lets the single coordinates through, but not the
    // combined position.
    gps.status2 = 1u << 18;
    EXPECT_EQ(GetLongitudeText(gps), "113.500000");
    EXPECT_EQ(GetLatitudeText(gps), "-22.250000");
    EXPECT_EQ(GetPositionText(gps), "[20085]");

    gps.status2 = 0;
    EXPECT_EQ(GetLatitudeText(gps), "");
    gps.status1 = 1;
    EXPECT_EQ(GetPositionText(gps), "113.500000, -22.250000");
    // 600 tenths are 60 km/h, and heading 0 falls in sector 0, text 20077.
    gps.speedWord = 600;
    EXPECT_EQ(FormatSpeedAndDirection(gps), "60.00 km/h([20077])");
}

TEST_F(GpsTextTest, TimesSizesAndPlausibility) {
    // Whole days drop out, leaving 3661 s = 1 h 1 min 1 s; negative values count back from
    // midnight.
    EXPECT_EQ(FormatSecondsOfDay(86400 + 3661), "01:01:01");
    EXPECT_EQ(FormatSecondsOfDay(-1), "23:59:59");
    EXPECT_EQ(FormatMegabytes(1048576), "1.000MB");
    EXPECT_EQ(FormatDate(2026, 3, 4), "2026-3-4");

    GpsRecord gps;
    gps.time = Packed(2026, 12, 13, 8, 5, 9);
    SYSTEMTIME st = GpsTimeToSystemTime(gps);
    EXPECT_EQ(FormatDateTimeText(st), "2026-12-13 08:05:09");
    // 2 January 2025 was a Thursday, day 4, so a surviving 5 proves the conversion leaves this
    // field alone.
    st.wDayOfWeek = 5;
    PackedTimeToSystemTime(Packed(2025, 1, 2), st);
    EXPECT_EQ(st.wDayOfWeek, 5);
    EXPECT_EQ(st.wYear, 2025);
    // Month 13 is compared as it stands, not rejected.
    EXPECT_EQ(ComparePackedTime(Packed(2026, 13, 1), Packed(2026, 12, 31)), 1);
    EXPECT_EQ(ComparePackedTime(Packed(2026, 1, 1), Packed(2026, 1, 1, 0, 0, 1)), -1);

    // The limit applies to the size of distance per second: 50 passes, 100 and -65 do not. Zero
    // seconds is accepted, so nothing is divided by it.
    const std::tuple<double, double, bool> moves[] = {
        {100, 1, false}, {100, 2, true}, {0, 5, true}, {500, 0, true}, {-130, 2, false}};
    for (auto [distance, seconds, plausible] : moves)
        EXPECT_EQ(IsPlausibleMove(distance, seconds), plausible) << distance << "/" << seconds;
}

TEST_F(GpsTextTest, CodesAndKinds) {
    EXPECT_EQ(GetResultCodeText(8), "[10534]");
    EXPECT_EQ(GetResultCodeText(107), "[40009]");
    EXPECT_EQ(GetResultCodeText(110), "[31061]");
    EXPECT_EQ(FormatResultMessage(5), "[10525][10531]");
    EXPECT_EQ(GetMapObjectTypeText(10), "[69428]");
    EXPECT_EQ(GetMapObjectTypeText(11), "[69434]");
    EXPECT_EQ(GetMapObjectTypeText(12), "[69435]");
    EXPECT_EQ(GetMapObjectTypeText(13), "");
    EXPECT_EQ(NetworkTypeText(2), "[27113]");
    EXPECT_EQ(NetworkTypeText(4), "unknow net type");
    // The two variants differ for value 2: A has no text, B has one.
    EXPECT_EQ(GetTwoStateTextA(2), "");
    EXPECT_EQ(GetTwoStateTextB(2), "[27001]");
}

TEST_F(GpsTextTest, TextUtilities) {
    EXPECT_EQ(DevicePathToFileName("C:\\rec\\ch1.264"), "ch1.264");
    // Only the part after the last separator is kept, and a colon within it becomes a hyphen.
    EXPECT_EQ(DevicePathToFileName("/mnt/sd/a:b.264"), "a-b.264");
    EXPECT_EQ(DevicePathToFileName("C:\\rec\\"), "");
    EXPECT_EQ(DevicePathToFileName("x:y"), "x-y");

    QStringList pieces;
    // An empty piece between separators is kept, one after the last separator is dropped.
    SplitWideText("a,,b,", u',', pieces);
    EXPECT_EQ(pieces, QStringList({"a", "", "b"}));

    std::vector<int> ints;
    // Hyphens separate too, though the list names only space and colon, so no number turns
    // negative.
    SplitToInts("  12:5-6--7x", " :", ints);
    EXPECT_EQ(ints, (std::vector<int>{12, 5, 6, 7}));
    ints.clear();
    SplitToInts(QString(2000, u'1'), ",", ints);  // one overlong piece is cut, not overflowed
    EXPECT_EQ(ints.size(), 1u);
}

TEST_F(GpsTextTest, DatedFolderStaysInsideTheBaseFolder) {
    testsupport::TempDir dir;
    const QString base = QString::fromStdString(dir.Folder());
    // The name field takes bytes 276 to 327, which sets the record size of 328; year, month and
    // day start at 256.
    std::vector<uint8_t> record(328, 0);
    WriteText(record, 276, 52, "../../evil");
    WriteI32(record, 256, 2026);
    WriteI32(record, 260, 3);
    WriteI32(record, 264, 7);
    QString folder;
    ASSERT_TRUE(MakeDatedFolder(folder, base, record));
    EXPECT_TRUE(folder.startsWith(base));
    EXPECT_TRUE(folder.endsWith("/2026-03-07/"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // One folder for the name, one for the date, both below the base.
    EXPECT_EQ(QDir(base).relativeFilePath(folder).count(u'/'), 1) << folder.toStdString();
    // Canonical paths resolve "..", which the plain prefix check above would miss.
    EXPECT_TRUE(QFileInfo(folder).canonicalFilePath().startsWith(QFileInfo(base).canonicalFilePath()));
    // 100 bytes end before the date fields, so the call must refuse the record.
    EXPECT_FALSE(MakeDatedFolder(folder, base, std::span<const uint8_t>(record).first(100)));

    // Starting from -1 shows that a failed call writes 0.
    int64_t length = -1;
    EXPECT_FALSE(GetFileLength(base + "missing", length));
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(EnsureDirectory(base + "new"));
    // The folder exists by now; that counts as success too.
    EXPECT_TRUE(EnsureDirectory(base + "new"));
}
