/*
 * Checks how alarm records become display text: a name with a start or end word, a flag for an
 * ended alarm, and a detail line built from the record's parameters. The fixture prepares one
 * video device, and most tests send a record through FormatAlarmText with it, while others call a
 * single formatter directly or use a GPS device. Bracketed numbers in the expected strings are
 * text ids, so a test shows which texts were chosen and in what order. The remaining tests cover
 * the pairing of start and end codes, the byte layout of the records, durations, and texts loaded
 * from a language file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "FleetTextTestSupport.h"
#include "TempDir.h"
#include "foundation/Language.h"
#include "model/AlarmText.h"
#include "model/DevMDVR.h"

using namespace model;
using namespace modeltest;

namespace {

// Gathers what one formatting call produces; the detail travels in a string of the caller, apart
// from the result.
struct Formatted {
    QString text;
    int32_t ended = 0;
    QString detail;
};

}  // namespace

class AlarmTextTest : public FleetTextTest {
protected:
    void SetUp() override {
        FleetTextTest::SetUp();
        DevListDevice record = MakeDevice({.id = 7, .idno = "D7", .devType = 1, .channels = "1,2"});
        // Each input name takes 16 bytes, so the second starts at offset 16. Codes 20 and 70 show
        // this name, and it has to be in the record before SetDevInfo receives it.
        record.SetText(dev::kIoNames1To8 + 16, 16, "Door");  // input 2
        m_device.SetDevInfo(record);
    }

    // Starts with an empty result and detail each time, because the formatters leave untouched
    // what they have nothing for and old text would show through.
    Formatted Video(const VehiAlarmRecord& record) {
        AlarmTextResult result;
        Formatted out;
        FormatAlarmText(record, result, out.detail, m_device);
        out.text = result.text;
        out.ended = result.ended;
        return out;
    }
    Formatted Video(int16_t type) { return Video(VehiAlarmRecord::Make(type)); }

    CDevMDVR m_device;
};

TEST_F(AlarmTextTest, StartAndEndCodesTakeTheirWordAndFlag) {
    // The blank between name and word is part of the expectation: some codes have one and others
    // do not. Codes 101 and 132 give an empty text, whereas unlisted codes give [31001] with the
    // number in parentheses.
    const std::tuple<int, QString, int> cases[] = {
        {303, "[31151] [31019]", 0},
        {353, "[31151] [31020]", 1},
        {27, "[31027][31019]", 0},
        {77, "[31027][31020]", 1},
        {29, "[31029][31019]", 0},
        {79, "[31029][31020]", 1},
        {153, "[30049] [31019]", 0},
        {1, "[31003] [31019]", 0},
        {51, "[31003] [31020]", 1},
        {16, "[31021]", 0},
        {66, "[31022]", 1},
        {17, "[31016]", 0},
        {67, "[31017]", 1},
        {46, "[30046][31019]", 0},
        {86, "[30046][31020]", 1},
        {20, "Door [31019]", 0},
        {70, "Door [31020]", 1},
        {163, "[31157] [31020]", 1},
        {161, "[31156]", 0},
        {201, "[84101] [31019]", 0},
        {269, "[84119] [31020]", 1},
        {211, "[84111] [31019]", 0},
        {101, "", 0},
        {132, "", 0},
        // 212, 261 and 262 follow the other pairs: 212 starts, 261 and 262 end their alarms.
        {212, "[84112] [31019]", 0},
        {261, "[84111] [31020]", 1},
        {262, "[84112] [31020]", 1},
        // Unlisted codes.
        {0, "[31001](0)", 0},
        {358, "[31001](358)", 0},
        {131, "[31001](131)", 0},
        {-4, "[31001](-4)", 0},
        {230, "[31001](230)", 0},
        {85, "[31001](85)", 0},
    };
    for (const auto& [code, text, ended] : cases) {
        // The type is a signed 16-bit value, so -4 arrives as -4 and is shown that way.
        const Formatted f = Video(static_cast<int16_t>(code));
        EXPECT_EQ(f.text, text) << code;
        EXPECT_EQ(f.ended, ended) << code;
    }
}

TEST_F(AlarmTextTest, PairingOfCodes) {
    // The distance between start and end is not fixed: most pairs are 50 apart, but 46 and 47 end
    // 40 higher, and 151 and 162 end with the next code.
    const std::pair<int, int> pairs[] = {{1, 51},    {15, 65},   {18, 68},   {34, 84},  {44, 94},
                                         {49, 99},   {46, 86},   {47, 87},   {16, 66},  {151, 152},
                                         {162, 163}, {219, 269}, {300, 350}, {307, 357}};
    for (auto [start, end] : pairs) {
        EXPECT_EQ(AlarmEndCodeOf(start), end) << start;
        EXPECT_EQ(AlarmStartCodeOf(end), start) << end;
    }
    // A result of 0 means that there is no partner. Codes 17 and 67 have texts of their own and 67
    // sets the ended flag, yet they are not a pair.
    for (int single : {17, 35, 45, 50, 100, 161, 164, 220, 308, 0, -1}) EXPECT_EQ(AlarmEndCodeOf(single), 0) << single;
    for (int notEnd : {67, 85, 95, 100, 161, 270}) EXPECT_EQ(AlarmStartCodeOf(notEnd), 0) << notEnd;
}

TEST_F(AlarmTextTest, DetailsBuiltFromParameters) {
    auto r = VehiAlarmRecord::Make(211);
    // The detail puts the second parameter first, as a plain number. The first and third select
    // texts: 2 gives [84125] and 1 gives [84132].
    r.SetI32(alarm::kParam1, 2);
    r.SetI32(alarm::kParam2, 7);
    r.SetI32(alarm::kParam3, 1);
    EXPECT_EQ(Video(r).detail, "[84121](7),[84120]([84125]),[84130]([84132])");

    auto over = VehiAlarmRecord::Make(11);
    over.SetI16(alarm::kSubType, 2);
    // The value is in hundredths, so 12345 reads as 123.45 km/h.
    over.SetI32(alarm::kParam1, 12345);
    const Formatted f = Video(over);
    EXPECT_EQ(f.text, "");  // no name for sub-type 2, but the speeds are shown
    EXPECT_EQ(f.detail, "[31110]:123.45 km/h");
    // A third parameter above zero brings in the other two speeds as well, including the second
    // one, which is still 0.
    over.SetI32(alarm::kParam3, 100);
    EXPECT_EQ(Video(over).detail, "[31110]:123.45 km/h, [31111]:0.00 km/h, [31112]:1.00 km/h");

    auto duration = VehiAlarmRecord::Make(14);
    // Here the sub-type carries a duration too: 61 seconds are 1:1, and the 3725 seconds below are
    // 1 hour, 2 minutes and 5 seconds.
    duration.SetI16(alarm::kSubType, 61);
    duration.SetI32(alarm::kParam1, 3725);
    EXPECT_EQ(Video(duration).detail, "[63005](1:1) [63006](1:2:5)");

    auto list = VehiAlarmRecord::Make(116);
    // Two parts for four labels: the last part stays in the list when no separator is left, so b
    // is repeated.
    list.SetText(alarm::kText1, alarm::kText1Size, "a;b");
    EXPECT_EQ(Video(list).detail, "[84209](a);[84210](b);[84211](b);[84212](b)");

    auto disk = VehiAlarmRecord::Make(162);
    disk.SetI16(alarm::kSubType, 1);
    disk.SetI32(alarm::kParam1, 2);
    disk.SetI32(alarm::kParam2, 10);
    disk.SetI32(alarm::kParam3, 20);
    EXPECT_EQ(Video(disk).detail, "[63028]2,[31146]([63028]),[39799](10MB),[39800](20MB)");
}

TEST_F(AlarmTextTest, AreaAlarmsShowTheMapObjectAndSpeedsInTheUserUnit) {
    // The first parameter of an area alarm is the key of this map object.
    State().mapNames[5] = "Depot";
    auto area = VehiAlarmRecord::Make(33);
    area.SetI32(alarm::kParam1, 5);
    EXPECT_EQ(Video(area).detail, "Depot");

    State().speedUnit = 2;
    auto speed = VehiAlarmRecord::Make(80);
    speed.SetI32(alarm::kParam1, 5);
    // In knots the raw values are divided by 18.52: 1852 gives 100.00, 926 gives 50.00 and the
    // 3704 of the position gives 200.00. The position's speed is shown first, then the second and
    // third parameters.
    speed.SetI32(alarm::kParam2, 1852);
    speed.SetI32(alarm::kParam3, 926);
    GpsRecord gps;
    gps.speedWord = 3704;
    speed.SetGps(gps);
    const Formatted f = Video(speed);
    EXPECT_EQ(f.ended, 1);
    EXPECT_EQ(f.detail, "Depot [31110]:200.00 kn, [31111]:100.00 kn, [31112]:50.00 kn");
    State().speedUnit = 9;  // unknown unit: the caller's detail stays
    AlarmTextResult result;
    QString detail = "mine";
    // Called directly because Video would pass in an empty detail, and an untouched one could not
    // be told from a cleared one.
    FormatVideoAlarmText(speed, result, detail, m_device);
    EXPECT_EQ(detail, "mine");
}

TEST_F(AlarmTextTest, FormattersLeaveWhatTheyHaveNothingFor) {
    // With only its type set, this alarm has nothing to show, so both strings must survive the
    // call.
    auto r = VehiAlarmRecord::Make(110);
    AlarmTextResult result;
    result.text = "keep";
    QString detail = "keep";
    FormatVideoAlarmText(r, result, detail, m_device);
    EXPECT_EQ(result.text, "keep");
    EXPECT_EQ(detail, "keep");
    EXPECT_EQ(result.ended, 0);

    r.SetI32(alarm::kParam1, 3);
    r.SetI32(alarm::kParam2, 9);
    r.SetI32(alarm::kParam4, 1);
    r.SetText(alarm::kText1, alarm::kText1Size, "t1");
    r.SetText(alarm::kText2, alarm::kText2Size, "t2");
    // The same strings go in again and must now be replaced, not added to. The second text is
    // shown ahead of the first.
    FormatVideoAlarmText(r, result, detail, m_device);
    EXPECT_EQ(result.text, "[31096]");
    EXPECT_EQ(detail, "[31079](t2), [31098](t1), BSM(9), \t\t[31092], [31081]([31095]), [31082](0)");
}

TEST_F(AlarmTextTest, PluginAndClientHandledType113) {
    // Long enough to reach the limit of the result, which cuts the name at kMaxTextChars.
    State().pluginType = QString(300, u'x');
    State().pluginInfo = "plugin info";
    auto r = VehiAlarmRecord::Make(113);
    // Sub-type 40 is answered by the plugin texts, while 17 and 16 below get texts of the client's
    // own.
    r.SetI16(alarm::kSubType, 40);
    Formatted f = Video(r);
    EXPECT_EQ(f.text.size(), AlarmTextResult::kMaxTextChars);
    EXPECT_EQ(f.detail, "plugin info");

    r.SetI16(alarm::kSubType, 17);
    // For sub-type 17 this is the number of characters to take from the second text, so abcdef
    // becomes abc.
    r.SetI32(alarm::kParam1, 3);
    r.SetText(alarm::kText2, alarm::kText2Size, "abcdef");
    f = Video(r);
    EXPECT_EQ(f.text, "[84202]");
    EXPECT_EQ(f.detail, "abc");

    // The first parameter is still 3 from above, but for this sub-type it is a number shown after
    // the name.
    r.SetI16(alarm::kSubType, 16);
    r.SetI32(alarm::kParam2, 1);
    f = Video(r);
    EXPECT_EQ(f.text, "[84201](3)");
    EXPECT_EQ(f.detail, "[84205]([84206])");
}

TEST_F(AlarmTextTest, GpsDevicesUseTheirOwnSet) {
    CDevMDVR gpsDevice;
    gpsDevice.SetDevInfo(MakeDevice({.id = 8, .idno = "G8", .devType = 2, .kind = 2}));
    // Without this the checks below could run against the video set, which also knows type 77 and
    // gives it the same text.
    ASSERT_TRUE(gpsDevice.IsGpsProtocol());
    auto r = VehiAlarmRecord::Make(35);
    r.SetText(alarm::kText1, alarm::kText1Size, "over the line");
    AlarmTextResult result;
    QString detail;
    FormatAlarmText(r, result, detail, gpsDevice);
    EXPECT_EQ(result.text, "[31037]");
    EXPECT_EQ(detail, "over the line");

    auto end = VehiAlarmRecord::Make(77);
    result = {};
    FormatAlarmText(end, result, detail, gpsDevice);
    EXPECT_EQ(result.text, "[31027][31020]");
    EXPECT_EQ(result.ended, 0);  // the GPS set never ends an alarm

    // With both the name and the word empty, the formatter falls back to [31001] and takes the
    // detail from the record's first text.
    State().texts[31027] = "";
    State().texts[31020] = "";
    result = {};
    detail.clear();
    end.SetText(alarm::kText1, alarm::kText1Size, "fallback");
    FormatGpsAlarmText(end, result, detail);
    EXPECT_EQ(result.text, "[31001]");
    EXPECT_EQ(detail, "fallback");
}

TEST_F(AlarmTextTest, RecordLayoutAndForms) {
    std::vector<uint8_t> bytes(kVehiAlarmRecordSize, 0);
    WriteI16(bytes, alarm::kAlarmType, 9);
    // Fills the field to its last byte, so there is no terminator inside it and only the field's
    // size can stop the reading.
    std::fill(bytes.begin() + alarm::kText1, bytes.begin() + alarm::kText1 + alarm::kText1Size, 'A');
    WriteI16(bytes, alarm::kSubType2, 0x4242);
    EXPECT_FALSE(VehiAlarmRecord::Parse(std::span<const uint8_t>(bytes).first(747)));
    auto r = VehiAlarmRecord::Parse(bytes);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Text1().size(), 256u);  // a full field without terminator stops at the field's end
    EXPECT_EQ(r->Body().size(), kVehiAlarmRecordSize - 32);

    WriteI16(bytes, alarm::kAlarmType, alarmtype::kLongText);
    EXPECT_FALSE(VehiAlarmRecord::Parse(bytes));  // type 132 needs 1180 bytes
    bytes.resize(kVehiAlarmRecordSize132, 'L');
    // The long text begins inside the normal record. This fill covers the part up to the old end,
    // and the resize has filled the rest.
    std::fill(bytes.begin() + alarm::kLongText, bytes.begin() + kVehiAlarmRecordSize, 'L');
    // Written after the fill, which could otherwise overwrite it.
    WriteI32(bytes, alarm::kParam2, 77);
    r = VehiAlarmRecord::Parse(bytes);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Param2(), 77);
    EXPECT_EQ(r->Param3(), 0);
    // The bytes at this place are letters, but a record of type 132 has no such field, so the
    // accessor answers with an empty text.
    EXPECT_TRUE(r->Text1().empty());
    EXPECT_EQ(r->LongText().size(), alarm::kLongTextSize);

    std::vector<uint8_t> change(kVehiAlarmRecordSize131, 0);
    WriteI16(change, alarm::kAlarmType, alarmtype::kVehicleChange);
    // The vehicle change follows the normal record, so its offsets count from the end of that
    // record.
    WriteText(change, kVehiAlarmRecordSize + chg::kIdno, 32, "V9");
    r = VehiAlarmRecord::Parse(change);
    ASSERT_TRUE(r && r->VehicleChange());
    EXPECT_EQ(r->VehicleChange()->Idno(), "V9");
    // A record of type 131 with only 800 bytes still parses; it just has no vehicle change to
    // offer.
    EXPECT_FALSE(VehiAlarmRecord::Parse(std::span<const uint8_t>(change).first(800))->VehicleChange());
}

TEST(AlarmDurationText, JoinsTheNonZeroParts) {
    // Zero parts are left out together with their colon: 7205 seconds are 2 hours, 0 minutes and 5
    // seconds and read 2:5. Zero and negative durations give an empty text.
    const std::pair<int, QString> cases[] = {{3725, "1:2:5"}, {3600, "1"}, {61, "1:1"},
                                             {0, ""},         {-5, ""},    {7205, "2:5"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatDurationText(seconds), text) << seconds;
    QString label = "L";
    QString rest = "no separator";
    // Without a separator the whole rest goes into the label and also stays in place, which is why
    // a short list repeats its last part.
    TakeListPart(label, rest);
    EXPECT_EQ(label, "L(no separator)");
    EXPECT_EQ(rest, "no separator");
}

TEST_F(AlarmTextTest, TextsFromARealLanguageFile) {
    testsupport::TempDir dir;
    const auto path = dir / "lang";
    {
        // The stream closes at the end of this block, so the file is complete before the language
        // table reads it.
        std::ofstream file(path);
        file << "[STRING]\n";
        // 31003 is left out on purpose: it is the name of code 1, whose text is checked below
        // without it.
        for (int id : {31001, 31019, 31020, 31027, 31151}) file << id << "=[" << id << "]\n";
    }
    CLanguage* table = CLanguage::GetInstance();
    // The table is shared by the whole process, so the earlier file is remembered and set again at
    // the end.
    const QString previous = table->GetLangFile();
    ASSERT_EQ(table->SetLangFile(QString::fromStdString(path.string())), 1);
    SetModelServices({});  // texts from the language table itself
    EXPECT_EQ(Video(303).text, "[31151] [31019]");
    EXPECT_EQ(Video(353).ended, 1);
    EXPECT_EQ(Video(27).text, "[31027][31019]");
    EXPECT_EQ(Video(358).text, "[31001](358)");
    EXPECT_EQ(Video(1).text, " [31019]");  // a missing name leaves the blank and the word
    table->SetLangFile(previous);
}
