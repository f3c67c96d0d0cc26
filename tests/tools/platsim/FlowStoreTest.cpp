// The flow records behind 6/38, 6/40, 6/27 and 2/29: a write keeps the device's usage, usage grows after each
// read of an online device, and short requests change nothing.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "CommandResponder.h"
#include "FlowStore.h"
#include "netcommon/Wire.h"

namespace {

using platsim::CFlowStore;

std::vector<uint8_t> Id(const char* idno) {
    std::vector<uint8_t> body(32, 0);
    std::memcpy(body.data(), idno, std::strlen(idno));
    return body;
}

float FloatAt(const CFlowStore::Record& r, size_t offset) {
    return std::bit_cast<float>(netcommon::ReadU32(&r[offset]));
}

TEST(FlowStoreTest, WritesKeepUsageAndReadsOfOnlineDevicesLetItGrow) {
    CFlowStore store;
    CFlowStore::Record demo = store.Stored("D1");
    EXPECT_EQ(FloatAt(demo, 64), 12.5f);
    EXPECT_EQ(FloatAt(demo, 68), 100.25f);
    EXPECT_EQ(netcommon::ReadU32(&demo[28]), 15u);

    // A write with other usage figures: the settings and opaque bytes are taken, the usage stays.
    std::vector<uint8_t> write = Id("D1");
    CFlowStore::Record sent{};
    sent.fill(0x11);
    write.insert(write.end(), sent.begin(), sent.end());
    ASSERT_TRUE(store.Write(write));
    const CFlowStore::Record stored = store.Stored("D1");
    EXPECT_EQ(stored[0], 0x11);
    EXPECT_EQ(stored[107], 0x11);
    EXPECT_EQ(FloatAt(stored, 68), 100.25f);

    // Without an online test nothing grows; short requests are refused.
    store.Read(Id("D1"));
    EXPECT_EQ(FloatAt(store.Stored("D1"), 68), 100.25f);
    EXPECT_FALSE(store.Read(std::vector<uint8_t>(31)));
    EXPECT_FALSE(store.Write(Id("D1")));
    EXPECT_FALSE(store.Adjust(Id("D1")));

    std::vector<uint8_t> adjust = Id("D1");
    adjust.insert(adjust.end(), {12, 0, 0, 0});
    ASSERT_TRUE(store.Adjust(adjust));
    EXPECT_EQ(FloatAt(store.Stored("D1"), 68), 12.0f);
    ASSERT_TRUE(store.Clear(Id("D1")));
    EXPECT_EQ(FloatAt(store.Stored("D1"), 64), 0.0f);
    EXPECT_EQ(FloatAt(store.Stored("D1"), 68), 0.0f);

    // Online: the answer is the usage before the read, the store holds it grown.
    platsim::CCommandResponder commands;
    store.Install(commands, [](const std::string& idno) { return idno == "D1"; });
    const auto answer = store.Read(Id("D1"));
    ASSERT_TRUE(answer && answer->size() == CFlowStore::kRecordBytes);
    EXPECT_EQ(std::bit_cast<float>(netcommon::ReadU32(&(*answer)[68])), 0.0f);
    EXPECT_EQ(FloatAt(store.Stored("D1"), 68), 0.25f);
    store.Read(Id("D2"));
    EXPECT_EQ(FloatAt(store.Stored("D2"), 68), 110.25f) << "offline: the second device's demo usage";
}

}  // namespace
