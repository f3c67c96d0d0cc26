/*
 * Checks text conversion between UTF-8, UTF-16 and the process's ANSI code page, and the helpers
 * that move text into and out of fixed-size char fields. Conversions never fail here: what cannot
 * be converted is replaced, by U+FFFD on the way to Unicode and by '?' on the way to ANSI. The
 * bounded copies drop a character that does not fit whole, since half of one would be unreadable.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

// "车辆监控中文" in UTF-8 and in GBK.
const std::string kUtf8Text = "\xE8\xBD\xA6\xE8\xBE\x86\xE7\x9B\x91\xE6\x8E\xA7\xE4\xB8\xAD\xE6\x96\x87";
// Six characters of two bytes each, against three bytes each in UTF-8: 12 bytes and 18.
const std::string kGbkText = "\xB3\xB5\xC1\xBE\xBC\xE0\xBF\xD8\xD6\xD0\xCE\xC4";

// The code page is shared by the whole process, so it is set to GBK on both sides of each test, as
// one of them changes it.
class CodePage : public ::testing::Test {
protected:
    void SetUp() override { platform::SetAnsiCodePage("GBK"); }
    void TearDown() override { platform::SetAnsiCodePage("GBK"); }
};

}  // namespace

TEST_F(CodePage, ChineseRoundTripsThroughGbk) {
    EXPECT_EQ(platform::AnsiCodePage(), "GBK");
    EXPECT_EQ(platform::Utf8ToAnsi(kUtf8Text), kGbkText);
    EXPECT_EQ(platform::AnsiToUtf8(kGbkText), kUtf8Text);
    const std::u16string utf16 = u"车辆监控中文";
    EXPECT_EQ(platform::AnsiToUtf16(kGbkText), utf16);
    EXPECT_EQ(platform::Utf16ToAnsi(utf16), kGbkText);
    EXPECT_EQ(platform::Utf8ToUtf16(kUtf8Text), utf16);
    EXPECT_EQ(platform::Utf16ToUtf8(utf16), kUtf8Text);
    EXPECT_EQ(platform::AnsiToUtf8("plain ascii 123"), "plain ascii 123");
    // A character above U+FFFF: four bytes in UTF-8, a surrogate pair in UTF-16.
    EXPECT_EQ(platform::Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(platform::AnsiToUtf8(""), "");
}

TEST_F(CodePage, BytesThatDoNotConvertAreReplaced) {
    // Some literals are split because a hex escape takes every hex digit after it: "\xFFb" would
    // be one escape, not a byte and a 'b'.
    struct Case {
        std::string ansi;
        std::string utf8;
    } toUtf8[] = {
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},                         // no GBK character starts with 0xFF
        {"ab\xD6", "ab\xEF\xBF\xBD"},  // cut in the middle of a character
        {"\xFF"
         "\xD6\xD0",
         "\xEF\xBF\xBD\xE4\xB8\xAD"},
    };
    for (const Case& c : toUtf8) EXPECT_EQ(platform::AnsiToUtf8(c.ansi), c.utf8);

    // Text without a GBK form, and broken UTF-8, become one '?' per character.
    EXPECT_EQ(platform::Utf8ToAnsi("x\xF0\x9F\x98\x80y"), "x?y");
    // 0xC3 announces a second byte that does not come; it alone becomes '?', and the 'a' after it
    // is kept.
    EXPECT_EQ(platform::Utf8ToAnsi("\xC3"
                                   "a\xE4\xB8\xAD"),
              "?a\xD6\xD0");
    EXPECT_EQ(platform::Utf16ToAnsi(u"\U0001F600z"), "?z");
    // A high surrogate without its low half.
    const char16_t lone[] = {0xD800, u'a', 0};
    EXPECT_EQ(platform::Utf16ToUtf8(lone),
              "\xEF\xBF\xBD"
              "a");
}

TEST_F(CodePage, CodePageIsASetting) {
    platform::SetAnsiCodePage("CP1252");
    EXPECT_EQ(platform::AnsiCodePage(), "CP1252");
    EXPECT_EQ(platform::Utf8ToAnsi("caf\xC3\xA9"), "caf\xE9");
    EXPECT_EQ(platform::AnsiToUtf16("caf\xE9"), u"café");
    // An unknown name is ignored and the previous code page stays in force.
    platform::SetAnsiCodePage("NO-SUCH-CODEPAGE");
    EXPECT_EQ(platform::AnsiCodePage(), "CP1252");
    platform::SetAnsiCodePage("UTF-8");
    EXPECT_EQ(platform::Utf8ToAnsi(kUtf8Text), kUtf8Text);
}

TEST_F(CodePage, BoundedCopyNeverSplitsACharacter) {
    // "ab" then two GBK characters: a b D6 D0 CE C4.
    const std::string gbk = "ab\xD6\xD0\xCE\xC4";
    // The capacity includes the closing NUL. With 4 there is room for 3 bytes: "ab" fits, but only
    // half of the next character, so 2 are copied; with 5 it fits whole and 4 are copied.
    struct Case {
        size_t capacity;
        size_t copied;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {6, 4}, {7, 6}, {20, 6}};
    for (const Case& c : cases) {
        char field[32];
        std::memset(field, '#', sizeof field);
        EXPECT_EQ(platform::CopyAnsiBounded(field, c.capacity, gbk), c.copied) << c.capacity;
        EXPECT_EQ(std::string(field, c.copied), gbk.substr(0, c.copied));
        EXPECT_EQ(field[c.copied], '\0');
        EXPECT_EQ(field[c.capacity], '#');  // nothing written past the field
    }
    char field[8] = "xxxxxxx";
    // Capacity 0 has no room even for the NUL, so the field must stay untouched.
    EXPECT_EQ(platform::CopyAnsiBounded(field, 0, gbk), 0u);
    EXPECT_EQ(field[0], 'x');
    // A stray byte that starts no character counts as one byte.
    EXPECT_EQ(platform::CopyAnsiBounded(field, 4, "\xFF\xD6\xD0z"), 3u);
    // The source ends at its embedded NUL although the string holds five bytes.
    EXPECT_EQ(platform::CopyAnsiBounded(field, 8, std::string("ab\0cd", 5)), 2u);

    // "a", then characters of 2, 3 and 4 bytes in UTF-8.
    const std::string utf8 = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    // With 6 there is room for 5 bytes: 'a' and the two-byte character take 3, and the next would
    // need 6 in total.
    const Case utf8Cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 3}, {6, 3}, {7, 6}, {10, 6}, {11, 10}};
    for (const Case& c : utf8Cases) {
        char out[32];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(platform::CopyUtf8Bounded(out, c.capacity, utf8), c.copied) << c.capacity;
        EXPECT_EQ(std::string(out, c.copied), utf8.substr(0, c.copied));
        EXPECT_EQ(out[c.copied], '\0');
    }
}

TEST_F(CodePage, FieldTextStopsAtNulOrFieldEnd) {
    const char withNul[8] = {'a', 'b', '\0', 'c', 'd', 'e', 'f', 'g'};
    const char full[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(platform::FieldText(withNul, sizeof withNul), "ab");
    EXPECT_EQ(platform::FieldText(full, sizeof full), "wxyz");
    EXPECT_EQ(platform::FieldText(nullptr, 4), "");
}
