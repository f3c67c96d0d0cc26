// Request bodies, result words and kept answers of the command classes.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HexDump.h"
#include "IMngCmdAlarmShield.h"
#include "IMngCmdChangePwd.h"
#include "IMngCmdCheckCtrlUsr.h"
#include "IMngCmdCtrl.h"
#include "IMngCmdFixed.h"
#include "IMngCmdSMS.h"
#include "IMngCmdText.h"
#include "IMngCmdTransConfig.h"
#include "IMngCmdTransPort.h"
#include "RetryCount.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/Md5.h"
#include "netcommon/Wire.h"

using namespace linkara;
using namespace netcommon;

namespace {

// Drops the header, so offsets in the tests count from the start of the body. The bytes are copied
// out, and the result stays valid after the command builds again or is destroyed. EXPECT is used
// because ASSERT cannot return from a function that gives a value.
std::vector<uint8_t> Body(CIMngCmd& command) {
    EXPECT_TRUE(command.BuildPacket("S", 7));
    const auto& packet = command.Packet();
    return std::vector<uint8_t>(packet.begin() + kCtrlHeaderSize, packet.end());
}

// Checks the half-open range from..to, where to must not pass the end of bytes. An empty range
// counts as zero, which lets callers test the padding behind a field that is completely filled.
bool AllZero(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

// Reads a text field at most field bytes wide; at must lie inside the body, since the byte there
// is addressed directly.
std::string TextAt(const std::vector<uint8_t>& body, size_t at, size_t field) {
    return ReadText(&body[at], field);
}

}  // namespace

// The total length counts the header as well as the 32-byte body, which is just the device id.
// Sequence 513 needs two bytes: cut to one, it would read back as 1.
TEST(CommandBodyTest, HeaderCarriesTypesLengthSessionAndSequence) {
    CIMngCmdFixed command(kCmdReadFlow, "dev1", {}, nullptr);
    ASSERT_TRUE(command.BuildPacket("session-x", 513));
    const auto header = CCtrlHeader::Parse(command.Packet());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->m_mainType, 6);
    EXPECT_EQ(header->m_subType, 38);
    EXPECT_EQ(header->m_sequence, 513);
    EXPECT_EQ(header->m_totalLength, kCtrlHeaderSize + 32);
    EXPECT_EQ(command.Packet().size(), kCtrlHeaderSize + 32);
    EXPECT_EQ(header->m_session, "session-x");
}

// The body is 4 zero bytes, the id at 4, the phone at 36 and the text at 68, 216 bytes in all. Id
// and phone keep 31 characters of their 32-byte fields. The text stops at 140 although its field
// has 148 bytes, so the last 8 stay zero.
TEST(CommandBodyTest, SmsCutsDeviceIdPhoneAndText) {
    const std::string dev(40, 'd');
    const std::string text(200, 't');
    CIMngCmdSMS command(3, dev.c_str(), 9, "0123456789012345678901234567890123456789", text.c_str());
    const auto body = Body(command);
    ASSERT_EQ(body.size(), 216u);
    EXPECT_TRUE(AllZero(body, 0, 4));
    EXPECT_EQ(TextAt(body, 4, 32), std::string(31, 'd'));
    // Byte 35 is the last of the id field (4 + 31) and must stay zero to end the text.
    EXPECT_EQ(body[35], 0);
    EXPECT_EQ(TextAt(body, 36, 32), std::string("0123456789012345678901234567890"));
    EXPECT_EQ(TextAt(body, 68, 148), std::string(140, 't'));
    EXPECT_TRUE(AllZero(body, 68 + 140, 216));
    EXPECT_EQ(command.Kind(), 1);
    EXPECT_EQ(command.ResultWord(1), 9);
    // Words 0 and 3 are addresses of text carried as integers, while word 1 is the plain number.
    // The text behind them is already cut, so it is the command's copy and not the caller's
    // string.
    EXPECT_STREQ(reinterpret_cast<const char*>(command.ResultWord(0)), std::string(31, 'd').c_str());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(command.ResultWord(3))), std::string(140, 't'));
}

// Sub types 5 and 64 have a 256-byte text field (288 - 32) and send 255 characters. Sub type 68
// has 1036 bytes but sends 1027, so its limit cannot be derived from the field size. The cut
// applies to the body alone: the result still shows all 2000 characters.
TEST(CommandBodyTest, TextFormsSendTheirLimits) {
    const std::string text(2000, 'x');
    struct Case {
        uint16_t sub;
        size_t bodySize;
        size_t chars;
    } cases[] = {{5, 288, 255}, {64, 288, 255}, {68, 1068, 1027}};
    for (const auto& c : cases) {
        CIMngCmdText command(c.sub, "dev", text.c_str());
        const auto body = Body(command);
        ASSERT_EQ(body.size(), c.bodySize) << c.sub;
        EXPECT_EQ(TextAt(body, 0, 32), "dev");
        EXPECT_EQ(TextAt(body, 32, c.bodySize - 32), std::string(c.chars, 'x')) << c.sub;
        // The result carries the kept text, up to 2047 characters.
        EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(command.ResultWord(1))), 2000u);
    }
}

// The body is the id (32), a number (4), the user (256) and the digest field (256), 548 bytes. The
// digest fills 32 characters of its field and the rest is zero.
TEST(CommandBodyTest, ControlSendsUpperCaseDigestAndNoPasswordText) {
    CIMngCmdCtrl command("dev", 5, "admin", "secret");
    const auto body = Body(command);
    ASSERT_EQ(body.size(), 548u);
    EXPECT_EQ(ReadU32(&body[32]), 5u);
    EXPECT_EQ(TextAt(body, 36, 256), "admin");
    std::string digest = PasswordDigest("secret");
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(TextAt(body, 292, 256), digest);
    EXPECT_TRUE(AllZero(body, 292 + 32, 548));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(command.ResultWord(3))), digest);

    // An empty password leaves the field all zero; it is not replaced by the digest of an empty
    // string.
    CIMngCmdCtrl empty("dev", 5, "admin", "");
    EXPECT_TRUE(AllZero(Body(empty), 292, 548));
}

// These commands send the digest exactly as PasswordDigest gives it, unlike CIMngCmdCtrl, which
// turns it to upper case. An empty new password again gives a zero field, here bytes 256 to 511.
TEST(CommandBodyTest, PasswordCommandsSendLowerCaseDigests) {
    CIMngCmdChangePwd change("old", "");
    const auto body = Body(change);
    ASSERT_EQ(body.size(), 512u);
    EXPECT_EQ(TextAt(body, 0, 256), PasswordDigest("old"));
    EXPECT_TRUE(AllZero(body, 256, 512));
    EXPECT_EQ(change.MainType(), 1);
    EXPECT_EQ(change.SubType(), 9);

    CIMngCmdCheckCtrlUsr check(std::string(40, 'u').c_str(), "pw");
    const auto checkBody = Body(check);
    ASSERT_EQ(checkBody.size(), 288u);
    EXPECT_EQ(TextAt(checkBody, 0, 32), std::string(31, 'u'));
    EXPECT_EQ(TextAt(checkBody, 32, 256), PasswordDigest("pw"));
}

// The length word sits behind the fixed 256-byte data field, at 32 + 4 + 256 = 292, and holds the
// count after cutting: 300 becomes 256 and -4 becomes 0. With 10 bytes sent, bytes 46 to 291 must
// be zero. Result word 0 leads to the same 296 bytes as the body.
TEST(CommandBodyTest, TransparentPortDataIsCutAt256) {
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i + 1);
    struct Case {
        int length;
        uint32_t sent;
    } cases[] = {{300, 256}, {256, 256}, {10, 10}, {-4, 0}};
    for (const auto& c : cases) {
        CIMngCmdTransPort command("dev", 3, data.data(), c.length);
        const auto body = Body(command);
        ASSERT_EQ(body.size(), 296u);
        EXPECT_EQ(ReadU32(&body[32]), 3u);
        EXPECT_EQ(ReadU32(&body[292]), c.sent) << c.length;
        EXPECT_EQ(std::memcmp(&body[36], data.data(), c.sent), 0);
        EXPECT_TRUE(AllZero(body, 36 + c.sent, 292));
        EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(command.ResultWord(0)), body.data(), 296), 0);
    }
}

// The parameter record begins at 36 with its length, its text follows at 40, and the last 4 bytes
// of the body stay zero.
TEST(CommandBodyTest, TransparentConfigCarriesParamBufAndKeepsExactAnswer) {
    ParamBuf request{};
    request.nLength = 11;
    std::memcpy(request.szParam, "key=value;x", 11);
    CIMngCmdTransConfig command("dev", 7, &request);
    const auto body = Body(command);
    ASSERT_EQ(body.size(), 1068u);
    EXPECT_EQ(ReadU32(&body[32]), 7u);
    EXPECT_EQ(ReadU32(&body[36]), 11u);
    EXPECT_EQ(std::memcmp(&body[40], "key=value;x", 11), 0);
    EXPECT_TRUE(AllZero(body, 1064, 1068));

    // The address is taken before any answer arrives and read again after each one, so the answer
    // storage must not move during the command's life.
    const auto* kept = reinterpret_cast<const uint8_t*>(command.ResultWord(0));
    std::vector<uint8_t> answer(1027, 0xAB);
    // One byte short of 1028, this answer must be dropped whole and not copied in part. The
    // different last byte added next shows that the full answer is copied to its end.
    command.TakeAnswer(answer);
    EXPECT_TRUE(AllZero(std::vector<uint8_t>(kept, kept + 1028), 0, 1028));
    answer.push_back(0xCD);
    command.TakeAnswer(answer);
    EXPECT_TRUE(testsupport::BytesEqual(std::vector<uint8_t>(kept, kept + 1028), answer));
}

TEST(CommandBodyTest, FixedLayoutsBuildTheirBodies) {
    // 672 bytes is the largest record a row copies (kCmdAddMapMarker), so the comparison below
    // stays inside the buffer. The stepping pattern makes a shifted record show up as a mismatch.
    std::vector<uint8_t> record(672);
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7 + 1);
    struct Case {
        const FixedCmdLayout* layout;
        std::initializer_list<int32_t> ints;
        size_t bodySize;
        size_t recordAt;  // where the record begins (bodySize when none)
    } cases[] = {
        {&kCmdPtz, {1, 2, 3, 4}, 48, 48},   {&kCmdGpsInterval, {1, 2, 3, 4}, 48, 48},
        {&kCmdReadDevStatus, {}, 32, 32},   {&kCmdReadMotion, {2}, 36, 36},
        {&kCmdSetMotion, {2}, 80, 36},      {&kCmdReadFlow, {}, 32, 32},
        {&kCmdSetFlowParam, {}, 140, 32},   {&kCmdClearFlow, {}, 32, 32},
        {&kCmdAdjustFlow, {9}, 36, 36},     {&kCmdAddMapMarker, {}, 672, 0},
        {&kCmdDelMapMarker, {77, 0}, 8, 8}, {&kCmdDispatch, {}, 340, 32},
        {&kCmdAddMapMarkerInfo, {}, 36, 0}, {&kCmdSetUsrMapConfig, {}, 144, 0},
        {&kCmdFreePreset, {4}, 36, 36},     {&kCmdSetVideoColor, {1}, 56, 36},
        {&kCmdGetVideoColor, {1}, 36, 36},  {&kCmdLatestSnapshot, {1}, 36, 36},
        {&kCmdSetFixGps, {}, 44, 0},        {&kCmdHandleAlarm, {}, 464, 0},
        {&kCmdAck809, {}, 556, 0},
    };
    for (const auto& c : cases) {
        CIMngCmdFixed command(*c.layout, "dev-9", c.ints, record.data());
        const auto body = Body(command);
        SCOPED_TRACE(std::to_string(c.layout->mainType) + "/" + std::to_string(c.layout->subType));
        // Stops the test before the offsets below are used on a body of the wrong size; the
        // remaining rows are then not run.
        ASSERT_EQ(body.size(), c.bodySize);
        if (c.layout->hasDev) {
            EXPECT_EQ(TextAt(body, 0, 32), "dev-9");
        }
        size_t at = c.layout->hasDev ? 32 : 0;
        int i = 0;
        for (int32_t v : c.ints) {
            if (i == c.layout->intCount) break;
            EXPECT_EQ(ReadU32(&body[at]), static_cast<uint32_t>(v));
            at += 4;
            ++i;
        }
        // The offset has passed the id and 4 bytes for each integer, which is where the record
        // must begin. For kCmdSetMotion that is 32 + 4 = 36, leaving 44 record bytes of 80. A row
        // that lists more integers than intCount ends too early and fails here.
        EXPECT_EQ(at, c.recordAt);
        if (c.recordAt < c.bodySize) {
            EXPECT_EQ(std::memcmp(&body[c.recordAt], record.data(), c.bodySize - c.recordAt), 0);
        }
    }
}

// A status answer of 200 bytes leaves the 380 kept bytes zero. The preset answer is ignored at 35
// bytes and taken at 36.
TEST(CommandBodyTest, KeptAnswersNeedTheirExactSize) {
    CIMngCmdFixed status(kCmdReadDevStatus, "dev", {}, nullptr);
    status.TakeAnswer(std::vector<uint8_t>(200, 0xFF));
    const auto* kept = reinterpret_cast<const uint8_t*>(status.ResultWord(1));
    EXPECT_TRUE(AllZero(std::vector<uint8_t>(kept, kept + 380), 0, 380));

    CIMngCmdFixed preset(kCmdFreePreset, "dev", {1}, nullptr);
    const auto* word = reinterpret_cast<const int32_t*>(preset.ResultWord(0));
    std::vector<uint8_t> answer(35, 0);
    WriteU32(answer.data(), 42);
    preset.TakeAnswer(answer);
    EXPECT_EQ(*word, 0);
    answer.push_back(0);
    preset.TakeAnswer(answer);
    EXPECT_EQ(*word, 42);

    CIMngCmdFixed marker(kCmdAddMapMarker, nullptr, {}, nullptr);
    // The first four bytes are little-endian, 0x2710 = 10000; the fifth does not enter the number.
    // This result word is the value itself, not an address.
    marker.TakeAnswer(std::vector<uint8_t>{0x10, 0x27, 0, 0, 9});
    EXPECT_EQ(marker.ResultWord(1), 10000);
    EXPECT_STREQ(marker.DevIdno(), "");
}

// No id is passed, so it must come from the record. The record holds no zero byte, which shows
// that the id is cut to 31 characters and ended by the command.
TEST(CommandBodyTest, FixedPositionTakesDeviceIdFromRecord) {
    std::vector<uint8_t> record(44, 'g');
    CIMngCmdFixed command(kCmdSetFixGps, nullptr, {}, record.data());
    EXPECT_STREQ(reinterpret_cast<const char*>(command.ResultWord(0)), std::string(31, 'g').c_str());
}

// The body is a count followed by 4 bytes per value. A null list or a negative count gives the
// count 0 and nothing more.
TEST(CommandBodyTest, AlarmShieldListsValuesAndRefusesWhatNoDatagramHolds) {
    CIMngCmdAlarmShield none(nullptr, 0);
    EXPECT_EQ(Body(none), std::vector<uint8_t>(4, 0));
    CIMngCmdAlarmShield negative(nullptr, -3);
    EXPECT_EQ(Body(negative).size(), 4u);

    // A list longer than the 1460-byte packet still goes out whole as one datagram.
    std::vector<int> values(1000);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i) - 500;
    CIMngCmdAlarmShield many(values.data(), static_cast<int>(values.size()));
    const auto body = Body(many);
    ASSERT_EQ(body.size(), 4004u);
    EXPECT_EQ(ReadU32(&body[0]), 1000u);
    EXPECT_EQ(static_cast<int32_t>(ReadU32(&body[4])), -500);
    // The last of 1000 values lies at 4 + 999 * 4 = 4000 and is 999 - 500 = 499.
    EXPECT_EQ(static_cast<int32_t>(ReadU32(&body[4000])), 499);
    EXPECT_EQ(many.ResultWord(1), 1000);

    // 20000 values need 80004 bytes, more than the 16-bit length of a UDP datagram can express, so
    // building must report failure.
    std::vector<int> tooMany(20000);
    CIMngCmdAlarmShield huge(tooMany.data(), static_cast<int>(tooMany.size()));
    EXPECT_FALSE(huge.BuildPacket("", 1));
}

// The count is changed to 2 after construction, yet ptz still has 4: a later setting does not
// reach existing commands. Both ptz and map are CIMngCmdFixed, so sending once depends on the
// layout there, not on the class.
TEST(CommandBodyTest, RetryCountIsCopiedAtConstructionAndThreeKindsSendOnce) {
    SetRetryCount(4);
    CIMngCmdFixed ptz(kCmdPtz, "d", {}, nullptr);
    CIMngCmdChangePwd pwd("a", "b");
    CIMngCmdAlarmShield shield(nullptr, 0);
    CIMngCmdFixed map(kCmdSetUsrMapConfig, nullptr, {}, nullptr);
    SetRetryCount(2);
    EXPECT_EQ(ptz.m_retryCount, 4);
    EXPECT_EQ(pwd.m_retryCount, 1);
    EXPECT_EQ(shield.m_retryCount, 1);
    EXPECT_EQ(map.m_retryCount, 1);
}
