#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "foundation/FormatText.h"
#include "foundation/StringUtil.h"
#include "foundation/TimeUtil.h"
#include "platform/CodePage.h"
#include "platform/Time.h"

namespace {

SYSTEMTIME Make(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

// What a conversion must give: mktime with daylight saving time off.
int64_t MktimeReference(const SYSTEMTIME& t) {
    std::tm tm{};
    tm.tm_year = t.wYear - 1900;
    tm.tm_mon = t.wMonth - 1;
    tm.tm_mday = t.wDay;
    tm.tm_hour = t.wHour;
    tm.tm_min = t.wMinute;
    tm.tm_sec = t.wSecond;
    tm.tm_isdst = 0;
    return static_cast<int64_t>(std::mktime(&tm));
}

DWORD g_fakeTick = 0;
DWORD FakeTick() {
    return g_fakeTick;
}

}  // namespace

TEST(StringUtilTest, SplitRulesDifferOnTheTrailingPiece) {
    std::vector<std::string> a;
    SplitStringA("a,b,", ',', a);
    EXPECT_EQ(a, (std::vector<std::string>{"a", "b", ""}));
    SplitStringA("", ',', a);
    EXPECT_EQ(a, (std::vector<std::string>{""}));
    EXPECT_EQ(SplitString("1,,2", ',', a), 3);

    QStringList w;
    SplitStringW("a,b,", ',', w);
    EXPECT_EQ(w, (QStringList{"a", "b"}));
    SplitStringW("a,,b", ',', w);
    EXPECT_EQ(w, (QStringList{"a", "", "b"}));
    SplitStringW("", ',', w);
    EXPECT_TRUE(w.isEmpty());
}

TEST(StringUtilTest, InputChecks) {
    struct Case {
        const char* text;
        bool bPort;
    };
    const Case cases[] = {{"0", false},     {"65536", false}, {"80a", false},  {"", false},
                          {" 8080 ", true}, {"1", true},      {"65535", true}, {"99999999999999999999", false}};
    for (const Case& c : cases) EXPECT_EQ(CheckPortText(c.text), c.bPort) << c.text;
    EXPECT_TRUE(IsDigitString(""));
    EXPECT_FALSE(CheckDigitsText("  "));
    EXPECT_TRUE(CheckRangeText("5", 5, 5));
    EXPECT_FALSE(IsDigitString("１２"));  // full-width digits are not digits here
    EXPECT_TRUE(IsResolvableHost("127.0.0.1"));
    EXPECT_FALSE(IsResolvableHost("0.0.0.0"));
    EXPECT_FALSE(CheckHostText("   "));
}

TEST(StringUtilTest, ConversionsReportUnitsAndRefuseShortBuffers) {
    platform::SetAnsiCodePage("GBK");
    char16_t wide[8];
    EXPECT_EQ(Utf8ToWide("中文", wide, 8), 3);
    EXPECT_EQ(std::u16string(wide), u"中文");
    char ansi[8];
    EXPECT_EQ(WideToAnsi(u"中文", ansi, 8), 5);  // two GBK characters and the NUL
    EXPECT_EQ(AnsiToQString(ansi), QStringLiteral("中文"));
    EXPECT_EQ(WideToAnsi(u"中文", ansi, 4), 0);
    EXPECT_EQ(ansi[0], '\0');
    EXPECT_EQ(Utf8ToWide(nullptr, wide, 8), 0);
    EXPECT_EQ(Utf8ToAnsi("ab", ansi, 8), 3);
    std::string longText(3000, 'x');
    std::vector<char> big(4000);
    EXPECT_EQ(Utf8ToAnsi(longText.c_str(), big.data(), 4000), 1024);  // cut at the 1024-unit buffer
}

TEST(StringUtilTest, NumbersGuidAndFormat) {
    EXPECT_EQ(Int64ToString(-9007199254740993LL), "-9007199254740993");
    EXPECT_EQ(Int64ToWString(42), "42");
    const QString guid = MakeGuidString();
    EXPECT_EQ(guid.size(), 32);
    EXPECT_EQ(guid, guid.toUpper());
    EXPECT_NE(guid, MakeGuidString());
    CFormatText text;
    EXPECT_EQ(text.Format("%s-%d", std::string(5000, 'y').c_str(), 7), 5002);
    EXPECT_EQ(text.Str().size(), 5002u);
    EXPECT_EQ(text.Format(nullptr), -1);
    EXPECT_EQ(text.Str().size(), 5002u);
}

TEST(StringUtilTest, RunProcessStartsWithoutAShell) {
    EXPECT_TRUE(RunProcess("/bin/true", "true --ignored"));
    EXPECT_TRUE(RunProcess("", "/bin/true"));
    EXPECT_FALSE(RunProcess("/nonexistent/program", ""));
    EXPECT_FALSE(RunProcess("", ""));
}

TEST(TimeUtilTest, PackedTimeDecodesToLocalTime) {
    const uint32_t packed = 0x15E438DA;
    const SYSTEMTIME t = DecodePackedTime(packed);
    EXPECT_STREQ(FormatSystemTime(t).GetText(), "2026-03-14 08:30:05");
    EXPECT_EQ(EncodePackedTime(t), packed);
    std::tm tm{};
    tm.tm_year = 126;
    tm.tm_mon = 2;
    tm.tm_mday = 14;
    tm.tm_hour = 8;
    tm.tm_min = 30;
    tm.tm_sec = 5;
    tm.tm_isdst = 0;
    EXPECT_EQ(PackedTimeToTime(&packed), static_cast<int32_t>(std::mktime(&tm)));
}

TEST(TimeUtilTest, LocalTimesConvertAsTheCLibraryDoesInEveryZoneAndAcrossItsClockChanges) {
    // Each zone's clock changes, every quarter of an hour of the days around them, and the fields a packed
    // time may carry out of range.
    const char* saved = std::getenv("TZ");
    const std::string before = saved != nullptr ? saved : "";
    struct Zone {
        const char* tz;
        std::vector<SYSTEMTIME> days;  // the first of two days each
    };
    const std::vector<Zone> zones = {
        {"Europe/Berlin", {Make(2026, 3, 28, 0, 0, 0), Make(2026, 10, 24, 0, 0, 0)}},
        {"America/New_York", {Make(2026, 3, 7, 0, 0, 0), Make(2026, 10, 31, 0, 0, 0)}},
        {"Australia/Lord_Howe", {Make(2026, 4, 4, 0, 0, 0), Make(2026, 10, 3, 0, 0, 0)}},  // half-hour change
        {"Asia/Shanghai", {Make(2026, 3, 28, 0, 0, 0)}},
        {"UTC", {Make(2024, 2, 28, 0, 0, 0)}},
    };
    const std::vector<SYSTEMTIME> odd = {Make(2026, 13, 1, 0, 0, 0), Make(2026, 0, 0, 0, 0, 0),
                                         Make(2026, 3, 29, 31, 63, 63), Make(2063, 15, 31, 31, 63, 63),
                                         Make(2000, 1, 1, 0, 0, 0)};
    for (const Zone& zone : zones) {
        setenv("TZ", zone.tz, 1);
        tzset();
        for (const SYSTEMTIME& day : zone.days) {
            for (int quarter = 0; quarter < 2 * 24 * 4; ++quarter) {
                SYSTEMTIME t;
                AddSecondsToSystemTime(&t, day, quarter * 900LL + 7);
                ASSERT_EQ(SystemTimeToTime(t), MktimeReference(t)) << zone.tz << ' ' << FormatSystemTime(t).GetText();
            }
        }
        for (const SYSTEMTIME& t : odd)
            ASSERT_EQ(SystemTimeToTime(t), MktimeReference(t)) << zone.tz << ' ' << t.wMonth;
    }
    if (saved != nullptr) {
        setenv("TZ", before.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// The zone the C library converts with changes while the program runs: the hours converted before take the new
// zone's offset as well as those after. With TZ unset the C library follows the system's zone file; here TZ names
// a zone file that is replaced and read again (as a changed system file is) while TZ keeps its text. The cache
// notices such a change within a second (the tick count is the test's), a change of TZ at once.
TEST(TimeUtilTest, HoursConvertedBeforeAZoneChangeTakeTheNewZone) {
    const char* saved = std::getenv("TZ");
    const std::string before = saved != nullptr ? saved : "";
    platform::SetTickSource(&FakeTick);
    g_fakeTick = 5000;
    testsupport::TempDir dir;
    const std::filesystem::path zone = dir / "localtime";
    const auto install = [&](const char* name) {
        // A new file in the old one's place, as a zone tool writes it.
        const std::filesystem::path fresh = dir / "fresh";
        std::filesystem::copy_file(std::filesystem::path("/usr/share/zoneinfo") / name, fresh,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(fresh, zone);
    };
    const std::string zoneTz = ":" + zone.string();
    struct Case {
        const char* name;
        std::function<void()> before;  // the zone of the first conversion
        std::function<void()> change;  // the zone changes
        DWORD ticks;                   // then this much time passes
    };
    const Case cases[] = {
        {"the zone file under an unchanged TZ",
         [&] {
             install("Etc/UTC");
             setenv("TZ", zoneTz.c_str(), 1);
             tzset();
         },
         [&] {
             install("Asia/Tokyo");
             // The C library reads a file named by an unchanged TZ only once: another zone in between makes it
             // read the new one, as it reads a changed system file while TZ is unset.
             setenv("TZ", "UTC", 1);
             tzset();
             setenv("TZ", zoneTz.c_str(), 1);
             tzset();
         },
         1000},
        {"TZ",
         [] {
             setenv("TZ", "UTC", 1);
             tzset();
         },
         [] {
             setenv("TZ", "Asia/Tokyo", 1);
             tzset();
         },
         0},
    };
    const SYSTEMTIME halfPast = Make(2026, 5, 1, 12, 30, 0);
    const SYSTEMTIME oneOClock = Make(2026, 5, 1, 13, 0, 0);
    for (const Case& c : cases) {
        c.before();
        ASSERT_EQ(SystemTimeToTime(halfPast), MktimeReference(halfPast)) << c.name;
        const int64_t utc = SystemTimeToTime(halfPast);
        c.change();
        g_fakeTick += c.ticks;
        EXPECT_EQ(MktimeReference(halfPast), utc - 9 * 3600) << c.name;  // the C library has the new zone
        EXPECT_EQ(SystemTimeToTime(halfPast), MktimeReference(halfPast)) << c.name;
        EXPECT_EQ(SystemTimeToTime(oneOClock), MktimeReference(oneOClock)) << c.name;
        g_fakeTick += 1000;
    }
    if (saved != nullptr) {
        setenv("TZ", before.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    platform::SetTickSource(nullptr);
}

TEST(TimeUtilTest, SecondArithmeticAndComparison) {
    EXPECT_EQ(CompareSystemTime(Make(2026, 1, 1, 10, 0, 0, 100), Make(2026, 1, 1, 10, 0, 0, 900)), 0);
    EXPECT_EQ(CompareSystemTime(Make(2026, 1, 1, 10, 0, 1, 100), Make(2026, 1, 1, 10, 0, 0, 0)), 1);
    EXPECT_EQ(DiffSystemTimeSeconds(Make(2026, 1, 1, 10, 0, 0, 100), Make(2026, 1, 1, 10, 0, 1, 900)), -1);
    SYSTEMTIME out;
    AddSecondsToSystemTime(&out, Make(2024, 2, 28, 23, 59, 30), 31);
    EXPECT_STREQ(FormatSystemTime(out).GetText(), "2024-02-29 00:00:01");
    AddSecondsToSystemTime(&out, Make(2026, 1, 1, 0, 0, 0), -1);
    EXPECT_STREQ(FormatSystemTime(out).GetText(), "2025-12-31 23:59:59");
    EXPECT_EQ(out.wDayOfWeek, 3);  // a Wednesday
}

TEST(TimeUtilTest, TickElapsedAcrossTheWrap) {
    platform::SetTickSource(&FakeTick);
    struct Case {
        DWORD start, now, ms;
        bool elapsed;
    };
    const Case cases[] = {
        {0xFFFFFF00u, 256, 511, true},
        {0xFFFFFF00u, 256, 512, false},
        {1000, 1500, 500, true},
        {1000, 1499, 500, false},
        {5, 5, 0, true},
    };
    for (const Case& c : cases) {
        g_fakeTick = c.now;
        EXPECT_EQ(HasTickElapsed(&c.start, c.ms), c.elapsed) << c.start << " " << c.now << " " << c.ms;
    }
    platform::SetTickSource(nullptr);
}
