// The JT/T 808 terminal behind 2/46: a get answers the asked identifiers it holds, a set stores its items,
// and its knobs spoil the answers as faulty terminals do.

#include <gtest/gtest.h>

#include <cstring>

#include "ConfigDevice808.h"
#include "netcommon/Wire.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Body(uint32_t type, const Bytes& list) {
    Bytes body(32 + 4 + 1028, 0);
    std::memcpy(body.data(), "D30014", 6);
    netcommon::WriteU32(&body[32], type);
    netcommon::WriteU32(&body[36], static_cast<uint32_t>(list.size()));
    std::memcpy(&body[40], list.data(), list.size());
    return body;
}

Bytes ListOf(const Bytes& answerBody) {
    const uint32_t n = netcommon::ReadU32(answerBody.data());
    return Bytes(answerBody.begin() + 4, answerBody.begin() + 4 + n);
}

TEST(ConfigDevice808Test, GetAnswersTheAskedIdentifiersItHolds) {
    platsim::CConfigDevice808 device;
    // 0x0083 the plate in GBK, 0x0099 unknown to the terminal, 0x0084 the colour.
    const auto answer = device.AnswerBody(Body(0, {3, 0, 0, 0, 0x83, 0, 0, 0, 0x99, 0, 0, 0, 0x84}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->size(), 1028u);
    EXPECT_EQ(ListOf(*answer),
              (Bytes{2, 0, 0, 0, 0x83, 8, 0xD4, 0xC1, 'B', '8', '0', '8', '0', '8', 0, 0, 0, 0x84, 1, 2}));
    // An identifier list cut short is read as far as it goes.
    EXPECT_EQ(device.Answer(0, Bytes{2, 0, 0, 0, 0x81, 0, 0}), (Bytes{1, 0, 0, 0, 0x81, 2, 0, 44}));
    EXPECT_FALSE(device.AnswerBody(Bytes(30, 0)));
}

TEST(ConfigDevice808Test, SetStoresItsItemsAsFarAsTheyGo) {
    platsim::CConfigDevice808 device;
    const Bytes set{3, 0, 0, 0, 0x81, 2, 0, 45, 0, 0, 0, 0x10, 3, 'a', 'p', 'n', 0, 0, 0, 0x82, 2, 0};
    const auto answer = device.AnswerBody(Body(1, set));
    ASSERT_TRUE(answer);
    EXPECT_EQ(ListOf(*answer), Bytes{0});
    EXPECT_EQ(device.Value(0x81), (Bytes{0, 45}));
    EXPECT_EQ(device.Value(0x10), (Bytes{'a', 'p', 'n'}));
    EXPECT_EQ(device.Value(0x82), (Bytes{0, 100}));  // its value ran past the list: not stored
    EXPECT_EQ(device.SetCount(), 1);
}

TEST(ConfigDevice808Test, KnobsPromiseMoreItemsAndAddUnknownIds) {
    platsim::CConfigDevice808 device;
    device.SetExtraCount(3);
    EXPECT_EQ(device.Answer(0, Bytes{1, 0, 0, 0, 0x84}), (Bytes{4, 0, 0, 0, 0x84, 1, 2}));
    device.SetExtraCount(0);
    device.SetUnknownIds(true);
    EXPECT_EQ(device.Answer(0, Bytes{1, 0, 0, 0, 0x84}),
              (Bytes{3, 0, 0, 0, 0x99, 4, 0, 0, 0, 7, 0, 0, 0xF0, 0x01, 1, 'x', 0, 0, 0, 0x84, 1, 2}));
}

}  // namespace
