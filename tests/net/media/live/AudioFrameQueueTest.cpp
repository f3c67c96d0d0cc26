// The talk-back audio queue: frames that wrap around the byte ring come back whole, and both limits hold.

#include <gtest/gtest.h>

#include <vector>

#include "AudioFrameQueue.h"

namespace {

using streamora::CAudioFrameQueue;

TEST(AudioFrameQueue, WrappedFramesComeBackWholeInOrder) {
    CAudioFrameQueue queue;
    queue.Init(4, 100);
    std::vector<uint8_t> out(100);
    CAudioFrameQueue::Desc desc;
    for (int round = 0; round < 20; ++round) {  // 30-byte frames walk around the 100-byte ring
        std::vector<uint8_t> frame(30, static_cast<uint8_t>(round));
        frame[29] = 0xEE;
        ASSERT_EQ(queue.Put(CAudioFrameQueue::Desc{0, 30, static_cast<uint32_t>(round), 0}, frame.data()), 1);
        ASSERT_EQ(queue.Get(&desc, out.data(), out.size()), 1);
        EXPECT_EQ(desc.nStampLow, static_cast<uint32_t>(round));
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 30), frame);
    }
    EXPECT_EQ(queue.Get(&desc, out.data(), out.size()), 0);
}

TEST(AudioFrameQueue, FrameAndByteLimitsRefuseAndResetEmpties) {
    CAudioFrameQueue queue;
    queue.Init(3, 100);
    const std::vector<uint8_t> frame(40, 1);
    EXPECT_EQ(queue.Put(CAudioFrameQueue::Desc{0, 40, 0, 0}, frame.data()), 1);
    EXPECT_EQ(queue.Put(CAudioFrameQueue::Desc{0, 40, 0, 0}, frame.data()), 1);
    EXPECT_EQ(queue.Put(CAudioFrameQueue::Desc{0, 40, 0, 0}, frame.data()), 0);  // 20 bytes free
    EXPECT_EQ(queue.Put(CAudioFrameQueue::Desc{0, 20, 0, 0}, frame.data()), 1);
    EXPECT_EQ(queue.Put(CAudioFrameQueue::Desc{0, 0, 0, 0}, frame.data()), 0);  // three frames
    EXPECT_EQ(queue.Count(), 3);
    std::vector<uint8_t> small(10);
    CAudioFrameQueue::Desc desc;
    EXPECT_EQ(queue.Get(&desc, small.data(), small.size()), 0);  // does not fit the caller: dropped
    EXPECT_EQ(queue.Count(), 2);
    queue.Reset();
    EXPECT_EQ(queue.Count(), 0);
}

}  // namespace
