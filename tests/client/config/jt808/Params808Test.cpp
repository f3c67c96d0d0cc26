// The list encoders, the bounded reply reader, ValueToText and the box checks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Params808.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An empty text passes all four checks, so an empty box counts as acceptable here. A host address
// needs a dot with letters or digits on both sides: a.b2c style texts pass, while abc, .a.b and
// a.b. fail, as do a dash or a port.
TEST(Params808Test, ChecksAcceptAndRefuseTheTexts) {
    struct Case {
        const char* text;
        bool digits;
        // The sense is turned round: true means the text is refused, as with 007, which is all
        // digits but not how 7 is written.
        bool notCanonical;
        bool host;
        bool decimal;
    };
    const Case cases[] = {
        {"", true, false, true, true},
        {"0", true, false, false, true},
        {"4294967295", true, false, false, true},
        {"8589934591", true, false, false, true},  // wraps to 4294967295
        {"4294967296", true, true, false, true},
        {"007", true, true, false, true},
        {"-1", false, true, false, false},
        {"192.168.1.10", false, true, true, true},
        {"abc.def2", false, true, true, false},
        {"a1.b2c", false, true, true, false},
        {"abc", false, true, false, false},
        {".a.b", false, true, false, false},
        {"a.b.", false, true, false, false},
        {"a-b.c", false, true, false, false},
        {"a.b:80", false, true, false, false},
        {"\xe4\xb8\xad.cn", false, true, false, false},  // a double-byte character
        {"1.5", false, true, true, true},
        {".5", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(jt808::IsDigits(c.text), c.digits);
        EXPECT_EQ(jt808::IsNotCanonicalU32(c.text), c.notCanonical);
        EXPECT_EQ(jt808::IsHostAddress(c.text), c.host);
        EXPECT_EQ(jt808::IsDecimal(c.text), c.decimal);
    }
}

// Values of one, two or four bytes are read as big-endian numbers unless the item is a string: 01
// 2C gives 1 * 256 + 44 = 300. The same four bytes 61 62 63 64 give a number or "abcd" depending
// on the flag alone. Text ends at the first zero byte.
TEST(Params808Test, ValueToTextFollowsTheLengthForNumbersAndShowsStringsAsText) {
    struct Case {
        Bytes value;
        bool isString;
        QString text;
    };
    // The Chinese literal is split in two because the B and the digits after it are hex digits too
    // and would be taken into the \xa4 escape.
    const Case cases[] = {
        {{0x09}, false, "9"},
        {{0x01, 0x2C}, false, "300"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, false, "4294967295"},
        {{0x61, 0x62, 0x63, 0x64}, false, "1633837924"},
        {{0x61, 0x62, 0x63, 0x64}, true, "abcd"},
        {{0x41}, true, "A"},
        {{0x31, 0x32, 0x33}, false, "123"},  // three bytes: text whatever the item
        {{0x61, 0x00, 0x62}, true, "a"},
        {{0xD4, 0xC1, 0x42, 0x31, 0x32, 0x33, 0x34, 0x35},
         true,
         QString::fromUtf8("\xe7\xb2\xa4"
                           "B12345")},
        {{}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(jt808::ValueToText(c.value, c.isString), c.text);
    }
}

// A reply is a count byte, then items of a four-byte big-endian id, a length byte and the value.
// Both the count and the end of the bytes bound the reading: with a length of 4 and two bytes
// left, item 0x81 is dropped whole, and 0x80 before it stays delivered.
TEST(Params808Test, ReaderStopsAtTheEndOfTheReply) {
    struct Case {
        const char* what;
        Bytes reply;
        std::vector<uint32_t> ids;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"count 0", {0x00, 0, 0, 0, 0x80, 1, 5}, {}},
        {"two whole items", {0x02, 0, 0, 0, 0x80, 2, 1, 0x2C, 0, 0, 0, 0x81, 0}, {0x80, 0x81}},
        {"count beyond the items", {0x05, 0, 0, 0, 0x80, 1, 7}, {0x80}},
        {"value runs past the end", {0x02, 0, 0, 0, 0x80, 1, 7, 0, 0, 0, 0x81, 4, 1, 2}, {0x80}},
        {"header cut short", {0x02, 0, 0, 0, 0x80, 1, 7, 0, 0, 0}, {0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> seen;
        const int read = jt808::ReadParamList(c.reply, [&](const jt808::ReplyItem& item) { seen.push_back(item.id); });
        EXPECT_EQ(seen, c.ids);
        // The result is the number of items handed to the callback, not the count the reply
        // announces.
        EXPECT_EQ(read, static_cast<int>(c.ids.size()));
    }
}

TEST(Params808Test, WriterEncodesBigEndianAndRefusesWhatDoesNotFit) {
    jt808::CParamWriter writer;
    EXPECT_TRUE(writer.AddByte(0x84, 1));
    EXPECT_TRUE(writer.AddWord(0x81, 0xFFFF));
    EXPECT_TRUE(writer.AddDword(0x46, 0x01020304));
    EXPECT_TRUE(writer.AddString(0x83, "ab"));
    // Four items take 1 + 6 + 7 + 9 + 7 = 30 bytes: the count, then five bytes of id and length
    // before each value.
    EXPECT_EQ(writer.Bytes(), (Bytes{4, 0, 0,    0, 0x84, 1, 1, 0, 0, 0, 0x81, 2,    0xFF, 0xFF, 0,
                                     0, 0, 0x46, 4, 1,    2, 3, 4, 0, 0, 0,    0x83, 2,    'a',  'b'}));

    // The length is a single byte, so 255 is the longest string. A refused item must leave the
    // writer as it was, which the size and count below confirm.
    EXPECT_FALSE(writer.AddString(0x10, std::string(256, 'x')));
    EXPECT_TRUE(writer.AddString(0x10, std::string(255, 'x')));
    EXPECT_TRUE(writer.AddString(0x11, std::string(255, 'x')));
    EXPECT_TRUE(writer.AddString(0x12, std::string(255, 'x')));
    // Each 255-byte string takes 260 bytes, so the list now holds 810; one more would make 1070.
    EXPECT_EQ(writer.Bytes().size(), 30u + 3 * 260u);
    EXPECT_FALSE(writer.AddString(0x14, std::string(255, 'x')));  // would pass 1024 bytes
    EXPECT_EQ(writer.Count(), 7);
    EXPECT_LE(writer.Bytes().size(), jt808::kParamBytes);
}

// Unlike the parameter list, ids follow each other without length bytes: 1 + 4 * 4 = 17 bytes.
TEST(Params808Test, IdentifierListIsCountAndBigEndianIds) {
    const uint32_t ids[] = {0x81, 0x82, 0x83, 0x84};
    EXPECT_EQ(jt808::EncodeIdList(ids), (Bytes{4, 0, 0, 0, 0x81, 0, 0, 0, 0x82, 0, 0, 0, 0x83, 0, 0, 0, 0x84}));
}

}  // namespace
