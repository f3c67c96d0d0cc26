// The type-14 configuration device: its own answer to a custom text, Result="0" to an empty request.

#include <gtest/gtest.h>

#include <cstring>

#include "ConfigDevice14.h"
#include "netcommon/Wire.h"

namespace {

TEST(ConfigDevice14Test, AnswersCustomTextsAndRefusesEmptyRequests) {
    platsim::CConfigDevice14 device;
    std::vector<uint8_t> body(32 + 4 + 1028, 0);
    netcommon::WriteU32(&body[36], 5);
    std::memcpy(&body[40], "hello", 5);
    const auto answer = device.AnswerBody(body);
    ASSERT_TRUE(answer);
    const std::string expected = "VKT-14 received 5 bytes: hello";
    EXPECT_EQ(netcommon::ReadU32(answer->data()), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer->data() + 4), expected.size()), expected);
    EXPECT_EQ(answer->size(), 1028u);

    netcommon::WriteU32(&body[36], 0);
    const auto empty = device.AnswerBody(body);
    ASSERT_TRUE(empty);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(empty->data() + 4)).find("Result=\"0\""), std::string::npos);
    EXPECT_EQ(device.Received(), (std::vector<std::string>{"hello", ""}));
    // A body too short for the parameter block is not a request.
    EXPECT_FALSE(device.AnswerBody(std::span<const uint8_t>(body.data(), 100)));
}

}  // namespace
