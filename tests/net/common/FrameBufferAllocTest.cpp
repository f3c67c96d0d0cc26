// The frame buffer when memory runs out: a failed Allocate leaves the old block and its capacity together, so
// an Append can never be admitted into room the block does not have.

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "FailingNew.h"
#include "netcommon/FrameBuffer.h"

namespace {

using netcommon::CFrameBuffer;
using netcommon::kFrameBufferMinCapacity;

TEST(FrameBufferAllocation, FailedAllocateKeepsTheOldBlockAndCapacity) {
    CFrameBuffer buffer;
    buffer.Allocate(10240);
    ASSERT_EQ(buffer.Capacity(), kFrameBufferMinCapacity);
    const std::vector<uint8_t> held(100, 0x40);
    ASSERT_EQ(buffer.Append(held.data(), static_cast<int>(held.size())), 0);

    testsupport::FailNthAllocation(1);
    EXPECT_THROW(buffer.Allocate(4 * kFrameBufferMinCapacity), std::bad_alloc);
    EXPECT_TRUE(testsupport::AllocationFailed());
    EXPECT_EQ(buffer.Capacity(), kFrameBufferMinCapacity);
    EXPECT_EQ(buffer.Fill(), 100);
    // What the larger block would have taken does not fit the one that exists (the sanitizer would see it).
    const std::vector<uint8_t> more(static_cast<size_t>(2 * kFrameBufferMinCapacity), 0);
    EXPECT_EQ(buffer.Append(more.data(), static_cast<int>(more.size())), 1);
    EXPECT_EQ(buffer.Append(held.data(), static_cast<int>(held.size())), 0);

    // Allocating again works once memory is back.
    buffer.Allocate(4 * kFrameBufferMinCapacity);
    EXPECT_EQ(buffer.Capacity(), 4 * kFrameBufferMinCapacity);
    EXPECT_EQ(buffer.Fill(), 0);
}

}  // namespace
