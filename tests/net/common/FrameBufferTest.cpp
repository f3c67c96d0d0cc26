/*
 * Drives the stream reader the way a receive loop does: append a read, take frames with NextFrame
 * and Consume each until none is left, then Compact to free the room. A frame is an 8-byte head,
 * made of the marker "@@@dc", a type byte and a 16-bit length that counts the head, followed by
 * its payload. Bytes that belong to no frame are skipped, but up to seven at the end are kept,
 * since a head may have begun in them. The tests share one fixture buffer, and those that loop
 * over cases call Reset between them.
 */
#include "netcommon/FrameBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "netcommon/StreamFrame.h"

using namespace netcommon;

namespace {

// The length field is 16 bits and includes the head, so a payload can have at most 65527 bytes. An
// empty payload skips the memcpy, as data() of an empty vector may be null.
std::vector<uint8_t> Frame(int type, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> f(kStreamFrameHeadSize + payload.size());
    CStreamFrame::Build(f.data(), type, static_cast<uint16_t>(f.size()));
    if (!payload.empty()) std::memcpy(f.data() + kStreamFrameHeadSize, payload.data(), payload.size());
    return f;
}

class FrameBufferTest : public ::testing::Test {
protected:
    void SetUp() override { m_buffer.Allocate(10240); }
    // A failed ASSERT here leaves only this helper, and the test goes on after the call. Append
    // returns 0 when the bytes were taken.
    void Append(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(m_buffer.Append(bytes.data(), static_cast<int>(bytes.size())), 0);
    }
    CFrameBuffer m_buffer;
};

}  // namespace

TEST(StreamFrameTest, BuildsHeartbeatAndDataHeads) {
    uint8_t head[8];
    CStreamFrame::Build(head, kFrameHeartbeat, 8);
    // The type is stored as 0x40 plus its value, so heartbeat, 6, gives 0x46; the length 8 follows
    // with its low byte first.
    const uint8_t expected[] = {0x40, 0x40, 0x40, 0x64, 0x63, 0x46, 0x08, 0x00};
    EXPECT_EQ(std::memcmp(head, expected, 8), 0);

    uint8_t data[16];
    // The returned length is the 16-byte data head plus the 100 payload bytes. The two words are
    // stored in the reverse order of the arguments: the last one at offset 8, the one before it at
    // offset 12, each low byte first.
    EXPECT_EQ(CStreamFrame::BuildData(data, 100, 0x11223344, 0x55667788), 116u);
    EXPECT_EQ(data[5], 0x50);
    EXPECT_EQ(data[6] | (data[7] << 8), 116);
    EXPECT_EQ(data[8], 0x88);   // word at offset 8
    EXPECT_EQ(data[12], 0x44);  // word at offset 12
    // Type 33 does not survive the type byte: it reads back as 33 - 64 = -31.
    EXPECT_EQ(CStreamFrame::TypeOf(0x40 + 33), -31);
}

// Seven bytes are one short of a head, so nothing can be ruled out yet and all of them stay.
TEST_F(FrameBufferTest, SevenBytesWithoutMarkerWait) {
    Append(std::vector<uint8_t>(7, 'x'));
    EXPECT_FALSE(m_buffer.NextFrame());
    EXPECT_EQ(m_buffer.Fill(), 7);
}

// Of 20 bytes the first 13 can't start a head and are dropped; the last seven move to the front.
// The letters all differ, so the comparison shows which bytes were kept.
TEST_F(FrameBufferTest, GarbageKeepsTheLastSevenBytes) {
    std::vector<uint8_t> garbage(20);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>('a' + i);
    Append(garbage);
    EXPECT_FALSE(m_buffer.NextFrame());
    ASSERT_EQ(m_buffer.Fill(), 7);
    EXPECT_EQ(std::memcmp(m_buffer.Data(), garbage.data() + 13, 7), 0);
    EXPECT_EQ(m_buffer.Consumed(), 0);
}

// NextFrame itself drops the 3 garbage bytes though it returns no frame, so the 20 bytes of the
// 48-byte frame lie at the front and the rest is appended right behind them.
TEST_F(FrameBufferTest, IncompleteFrameAfterGarbageMovesToTheFront) {
    const std::vector<uint8_t> frame = Frame(kFrameData, std::vector<uint8_t>(40, 7));
    std::vector<uint8_t> bytes = {1, 2, 3};
    bytes.insert(bytes.end(), frame.begin(), frame.begin() + 20);
    Append(bytes);
    EXPECT_FALSE(m_buffer.NextFrame());
    EXPECT_EQ(m_buffer.Fill(), 20);
    EXPECT_TRUE(CStreamFrame::HasMarker(m_buffer.Data()));

    Append(std::vector<uint8_t>(frame.begin() + 20, frame.end()));
    const auto got = m_buffer.NextFrame();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->position, 0);
    EXPECT_EQ(got->length, frame.size());
    EXPECT_EQ(got->type, kFrameData);
}

TEST_F(FrameBufferTest, TwoFramesInOneAppendComeOutInOrder) {
    std::vector<uint8_t> bytes = Frame(kFrameHeartbeat, {});
    const std::vector<uint8_t> second = Frame(kFrameError, {26, 0, 0, 0});
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.push_back(0xEE);  // start of the next block
    Append(bytes);

    auto first = m_buffer.NextFrame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, kFrameHeartbeat);
    m_buffer.Consume(*first);
    auto next = m_buffer.NextFrame();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->type, kFrameError);
    // Consume only marks the heartbeat's 8 bytes as read; they stay in place until Compact, so the
    // second frame is at position 8. Its data starts at the head, which puts the first payload
    // byte at index 8.
    EXPECT_EQ(next->position, 8);
    EXPECT_EQ(next->data[8], 26);
    m_buffer.Consume(*next);
    EXPECT_FALSE(m_buffer.NextFrame());
    m_buffer.Compact();
    EXPECT_EQ(m_buffer.Fill(), 1);
}

TEST_F(FrameBufferTest, ImpossibleLengthsAreSkippedAndTheScanResynchronises) {
    struct Case {
        int type;
        uint16_t length;
    };
    // Each length is below the least for its type: 8 for a heartbeat, 16 for data. If the data
    // length of 15 were believed, the frame would swallow 7 bytes of the good head behind it. Only
    // the bogus head is skipped, so the good frame is found at position 8.
    for (const Case c :
         {Case{kFrameHeartbeat, 0}, Case{kFrameHeartbeat, 5}, Case{kFrameData, 8}, Case{kFrameData, 15}}) {
        SCOPED_TRACE(c.length);
        m_buffer.Reset();
        std::vector<uint8_t> bogus(8);
        CStreamFrame::Build(bogus.data(), c.type, c.length);
        const std::vector<uint8_t> good = Frame(kFrameAllSent, {});
        std::vector<uint8_t> bytes = bogus;
        bytes.insert(bytes.end(), good.begin(), good.end());
        Append(bytes);
        auto got = m_buffer.NextFrame();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->type, kFrameAllSent);
        EXPECT_EQ(got->position, 8);
    }
}

// The stream is 2 + 65535 + 8 = 65545 bytes. Eleven reads of 5840 give 64240, so the big frame is
// completed only by the twelfth, which brings the heartbeat too; the buffer has to hold nearly all
// of it until then.
TEST_F(FrameBufferTest, MaximalFrameArrivesInReadsWithoutLoss) {
    const std::vector<uint8_t> big = Frame(kFrameData, std::vector<uint8_t>(65535 - 8, 0x5A));
    std::vector<uint8_t> stream = {9, 9};
    stream.insert(stream.end(), big.begin(), big.end());
    const std::vector<uint8_t> tail = Frame(kFrameHeartbeat, {});
    stream.insert(stream.end(), tail.begin(), tail.end());

    int frames = 0;
    for (size_t at = 0; at < stream.size(); at += 5840) {
        const size_t n = std::min<size_t>(5840, stream.size() - at);
        ASSERT_EQ(m_buffer.Append(stream.data() + at, static_cast<int>(n)), 0);
        while (auto f = m_buffer.NextFrame()) {
            ++frames;
            if (frames == 1) {
                EXPECT_EQ(f->length, 65535);
            }
            m_buffer.Consume(*f);
        }
        m_buffer.Compact();
    }
    EXPECT_EQ(frames, 2);
}

// A stream cut into two reads at every position: garbage with '@' runs, a heartbeat, one '@', an error frame.
// Whatever the cut (inside a marker, a head or a payload), the reader gets both frames, in order, and the bytes
// skipped are counted once each, for the reader's log.
TEST_F(FrameBufferTest, FramesCutAcrossTwoReadsAtEveryPositionComeOutWhole) {
    // The garbage holds near misses: two '@' and a 'y', then "@@@d" without its 'c'. Its last four
    // '@' run into the heartbeat's own three, so the marker starts inside a run of seven.
    std::vector<uint8_t> stream = {'x', '@', '@', 'y', '@', '@', '@', 'd', '@', '@', '@', '@'};
    const std::vector<uint8_t> heartbeat = Frame(kFrameHeartbeat, {});
    stream.insert(stream.end(), heartbeat.begin(), heartbeat.end());
    stream.push_back('@');
    const std::vector<uint8_t> error = Frame(kFrameError, {26, 0, 0, 0});
    stream.insert(stream.end(), error.begin(), error.end());

    for (size_t cut = 1; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        m_buffer.Reset();
        std::vector<int> types;
        size_t skipped = 0;
        for (const auto& [from, to] : {std::pair{size_t{0}, cut}, std::pair{cut, stream.size()}}) {
            ASSERT_EQ(m_buffer.Append(stream.data() + from, static_cast<int>(to - from)), 0);
            while (auto f = m_buffer.NextFrame()) {
                types.push_back(f->type);
                m_buffer.Consume(*f);
            }
            // Bytes kept at the end of the first read may turn out to be a head, so they count
            // only once they are dropped. Each call must give just what was skipped since the last
            // one, or the sum would pass 13 for some cuts.
            skipped += m_buffer.TakeSkippedBytes();
            m_buffer.Compact();
        }
        EXPECT_EQ(types, (std::vector<int>{kFrameHeartbeat, kFrameError}));
        EXPECT_EQ(m_buffer.Fill(), 0);
        EXPECT_EQ(skipped, 13u);  // the 12 bytes before the heartbeat and the '@' after it
    }
}

// A run of '@' in front of a marker: the marker is the last three '@' of the run and "dc".
TEST_F(FrameBufferTest, MarkerAfterAnAtRunIsFoundAtTheRunsEnd) {
    // With a run of 2 the bytes are "@@@@@dc": a match tried at position 0 fails at the fourth
    // byte, yet the marker starts at 2. A scan that jumped past the whole failed match would miss
    // it.
    for (const size_t run : {1, 2, 3, 4, 7, 8, 64}) {
        SCOPED_TRACE(run);
        m_buffer.Reset();
        std::vector<uint8_t> bytes(run, '@');
        const std::vector<uint8_t> frame = Frame(kFrameAllSent, {});
        bytes.insert(bytes.end(), frame.begin(), frame.end());
        Append(bytes);
        const auto got = m_buffer.NextFrame();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->position, static_cast<int>(run));
        EXPECT_EQ(got->type, kFrameAllSent);
    }
}

// A head that ends with the held bytes is found; an '@' run at the end without a marker keeps its last seven
// bytes, and the next read completes the marker inside them.
TEST_F(FrameBufferTest, MarkerAtTheVeryEnd) {
    std::vector<uint8_t> bytes(20, '@');
    bytes[19] = 'x';
    const std::vector<uint8_t> frame = Frame(kFrameHeartbeat, {});
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    Append(bytes);
    // Exactly eight bytes remain from position 20, so the scan has to try the last place where a
    // head still fits.
    auto got = m_buffer.NextFrame();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->position, 20);

    m_buffer.Reset();
    Append(std::vector<uint8_t>(20, '@'));
    EXPECT_FALSE(m_buffer.NextFrame());
    EXPECT_EQ(m_buffer.Fill(), 7);
    // The seven '@' held and these five bytes make 12. The marker uses the last three '@', at 4 to
    // 6, so the frame starts at position 4.
    Append({'d', 'c', 0x40 + kFrameHeartbeat, 8, 0});
    got = m_buffer.NextFrame();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->position, 4);
    EXPECT_EQ(got->type, kFrameHeartbeat);
}

// Filling the buffer to its exact capacity is allowed; one byte more returns 1, and the buffer
// does not grow by itself.
TEST_F(FrameBufferTest, OverflowIsRefused) {
    std::vector<uint8_t> block(kFrameBufferMinCapacity, 'z');
    EXPECT_EQ(m_buffer.Append(block.data(), static_cast<int>(block.size())), 0);
    EXPECT_EQ(m_buffer.Append(block.data(), 1), 1);
}

// Seeded random streams of frames, garbage and bogus markers: the scanner never reads outside the held bytes,
// never hangs and every frame it returns is whole.
TEST_F(FrameBufferTest, RandomStreamsNeverHang) {
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        m_buffer.Reset();
        for (int step = 0; step < 40; ++step) {
            std::vector<uint8_t> block;
            const int kind = static_cast<int>(random() % 4);
            if (kind == 0) {
                block = Frame(static_cast<int>(random() % 64), std::vector<uint8_t>(random() % 300, 0x33));
            } else if (kind == 1) {
                block.resize(8);
                // A bare head with a random length may announce far more than follows, so the
                // scanner must wait for it or take later blocks as its payload.
                CStreamFrame::Build(block.data(), static_cast<int>(random() % 64), static_cast<uint16_t>(random()));
            } else {
                block.resize(random() % 200);
                for (auto& b : block) b = static_cast<uint8_t>(random() % 3 == 0 ? '@' : random());
            }
            if (m_buffer.Append(block.data(), static_cast<int>(block.size())) != 0) break;
            int guard = 0;
            while (auto f = m_buffer.NextFrame()) {
                ASSERT_GE(f->length, CStreamFrame::MinLength(f->type));
                ASSERT_LE(f->position + f->length, m_buffer.Fill());
                m_buffer.Consume(*f);
                // A round appends at most 40 blocks of 307 bytes, 12,280 in all, which is room for
                // 1,535 frames of 8 bytes. Reaching 10,000 therefore means that Consume no longer
                // moves forward.
                ASSERT_LT(++guard, 10000);
            }
            m_buffer.Compact();
        }
    }
}
