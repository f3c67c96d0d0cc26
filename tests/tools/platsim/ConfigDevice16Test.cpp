// The type-16 configuration device: GET answers in the request's order, SET stores, knobs, the 2/46 body.

#include <gtest/gtest.h>

#include <cstring>

#include "ConfigDevice16.h"
#include "netcommon/Wire.h"

namespace {

using platsim::CConfigDevice16;

// Each "?" marks a value for the device to fill in; the other attributes come back as sent.
const std::string kTimeoutGet = "<Parameter><TIMEOUT_GET Action=\"get\" Enable=\"?\" TimeOut=\"?\" ></Parameter>";

TEST(ConfigDevice16Test, GetAnswersStoredValuesInRequestOrderAndSetStores) {
    CConfigDevice16 device;
    EXPECT_EQ(device.Answer(kTimeoutGet),
              "<Parameter><TIMEOUT_GET Action=\"get\" Enable=\"1\" TimeOut=\"30\" ></Parameter>");
    // A SET is answered with Result alone, so whether the values were stored shows only in the
    // checks that follow.
    EXPECT_EQ(device.Answer("<Parameter><TIMEOUT_SET Action=\"set\" Enable=\"0\" TimeOut=\"45\" ></Parameter>"),
              "<Parameter><TIMEOUT_SET Result=\"1\" ></Parameter>");
    // Values are looked up by the name without _GET or _SET, which lets both requests reach the
    // same one.
    EXPECT_EQ(device.Value("TIMEOUT", "TimeOut"), "45");
    // The attributes are swapped against the first GET: their order must come from the request,
    // the values from the SET.
    EXPECT_EQ(device.Answer("<Parameter><TIMEOUT_GET Action=\"get\" TimeOut=\"?\" Enable=\"?\" ></Parameter>"),
              "<Parameter><TIMEOUT_GET Action=\"get\" TimeOut=\"45\" Enable=\"0\" ></Parameter>");
    const auto init =
        device.Answer("<Parameter><GET_INITPARAM Action=\"get\"  ChannelCount=\"?\" Standard=\"?\"  ></Parameter>");
    EXPECT_EQ(init, "<Parameter><GET_INITPARAM Action=\"get\" ChannelCount=\"8\" Standard=\"0\" ></Parameter>");
    // Blanks around '=' as the mobile-network texts write them.
    const auto other = device.Answer(
        "<Parameter><NET3G4G_OTHER_GET Action=\"get\" Other = \"2\"  NetType=\"?\" Password =\"?\" ></Parameter>");
    // Other was sent with a value instead of "?" and is returned unchanged, while the blanks
    // around '=' are gone.
    EXPECT_EQ(other,
              "<Parameter><NET3G4G_OTHER_GET Action=\"get\" Other=\"2\" NetType=\"0\" Password=\"0\" ></Parameter>");
    EXPECT_FALSE(device.Answer("hello"));
}

// The key holds the name, channel and stream, as in VIDEO/2/1. The SET gives both StreamType and
// CodeStream as 1, so this test does not tell which of them picks the stream.
TEST(ConfigDevice16Test, VideoValuesAreKeptPerChannelAndStream) {
    CConfigDevice16 device;
    device.Answer(
        "<Parameter><VIDEO_SET Action=\"set\" Channel=\"2\" StreamType=\"1\" Resolution=\"3\" \t\t\t\t  "
        "CodeStream=\"1\" CodeRateType=\"0\" CodeRate=\"9\" VideoFrame=\"25\" ></Parameter>");
    EXPECT_EQ(device.Value("VIDEO/2/1", "CodeRate"), "9");
    // CodeRate is asked for before CodeStream names the stream, so the device has to take in the
    // whole request before it fills in a value.
    EXPECT_EQ(
        device.Answer(
            "<Parameter><VIDEO_GET Action=\"get\" Channel=\"2\" CodeRate=\"?\"\t\t\t\tCodeStream=\"1\" ></Parameter>"),
        "<Parameter><VIDEO_GET Action=\"get\" Channel=\"2\" CodeRate=\"9\" CodeStream=\"1\" ></Parameter>");
    // Stream 0 of this channel was never set and still has rate 0; a 9 here would mean that the
    // streams share their values.
    EXPECT_EQ(device.Answer(
                  "<Parameter><VIDEO_GET Action=\"get\" Channel=\"2\" CodeRate=\"?\" CodeStream=\"0\" ></Parameter>"),
              "<Parameter><VIDEO_GET Action=\"get\" Channel=\"2\" CodeRate=\"0\" CodeStream=\"0\" ></Parameter>");
}

// One device goes through all the knobs, so a knob that would change the next GET is put back
// first.
TEST(ConfigDevice16Test, KnobsChangeTheAnswers) {
    CConfigDevice16 device;
    device.SetReversedOrder(true);
    EXPECT_EQ(device.Answer(kTimeoutGet),
              "<Parameter><TIMEOUT_GET Action=\"get\" TimeOut=\"30\" Enable=\"1\" ></Parameter>");
    device.SetReversedOrder(false);
    device.SetLeftOut("TimeOut");
    EXPECT_EQ(device.Answer(kTimeoutGet), "<Parameter><TIMEOUT_GET Action=\"get\" Enable=\"1\" ></Parameter>");
    device.SetLeftOut("");
    device.SetEmptied("Enable");
    EXPECT_EQ(device.Answer(kTimeoutGet),
              "<Parameter><TIMEOUT_GET Action=\"get\" Enable=\"\" TimeOut=\"30\" ></Parameter>");
    // Enable is still emptied at this point, which does not show, because the answer to a SET
    // carries no parameter values.
    device.SetResult("0");
    EXPECT_EQ(device.Answer("<Parameter><TIMEOUT_SET Action=\"set\" Enable=\"1\" TimeOut=\"5\" ></Parameter>"),
              "<Parameter><TIMEOUT_SET Result=\"0\" ></Parameter>");
}

TEST(ConfigDevice16Test, AnswerBodyReadsAndWritesTheParameterBlock) {
    CConfigDevice16 device;
    // The parameter block starts at offset 36 with a 4-byte length, and its text follows at 40
    // with room for 1024 bytes; the answer is such a block alone, its length at 0 and its text at
    // 4.
    std::vector<uint8_t> request(32 + 4 + 1028 + 4, 0);
    std::memcpy(request.data(), "Q16", 3);
    netcommon::WriteU32(&request[36], static_cast<uint32_t>(kTimeoutGet.size()));
    std::memcpy(&request[40], kTimeoutGet.data(), kTimeoutGet.size());
    const auto body = device.AnswerBody(request);
    ASSERT_TRUE(body);
    ASSERT_EQ(body->size(), 1028u);
    const uint32_t length = netcommon::ReadU32(body->data());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body->data() + 4), length), *device.Answer(kTimeoutGet));

    // A short body or an overstated length never reads past the request.
    EXPECT_FALSE(device.AnswerBody(std::span<const uint8_t>(request.data(), 100)));
    netcommon::WriteU32(&request[36], 0xFFFFFFFFu);
    EXPECT_FALSE(device.AnswerBody(request));
    // 5000 also exceeds the 1024 text bytes, yet here an answer is expected, unlike for
    // 0xFFFFFFFF; what it says is not checked.
    netcommon::WriteU32(&request[36], 5000);
    EXPECT_TRUE(device.AnswerBody(request));
}

}  // namespace
