// The H.264 depacketizer: the platform's own packet order (parameter sets alone, IDR in FU-A fragments) and
// what standard servers send (STAP-A, delimiters, parameter sets out of band, a whole IDR in one packet).

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "RtpH264Depack.h"
#include "RtspServer.h"

namespace {

using streamora::CRtpH264Depack;
using Bytes = std::vector<uint8_t>;

constexpr int kKey = kFrameTypeKey;
constexpr int kOther = kFrameTypeOther;

// In H.264 the low five bits of a unit's first byte are its type: 0x67 gives 7 (SPS), 0x68 gives 8
// (PPS), 0x65 gives 5 (IDR), 0x41 gives 1 (a non-IDR slice) and 0x09 gives 9 (delimiter). A change
// to a first byte turns the unit into another kind.
const Bytes kSps = {0x67, 0x42, 0xC0, 0x1E, 0xDA, 0x02};
const Bytes kPps = {0x68, 0xCE, 0x3C, 0x80};
const Bytes kIdr = {0x65, 0x88, 0x84, 0x00, 0x33, 0xFF, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
const Bytes kP = {0x41, 0x9A, 0x22, 0x11};
const Bytes kAud = {0x09, 0xF0};

// One delivered frame. The bytes are copied out of the callback's buffer so that a test can
// compare them after Input has returned; low and high are the two halves of the 64-bit stamp.
struct Frame {
    Bytes bytes;
    int type = 0;
    uint32_t low = 0;
    uint32_t high = 0;
};

// The expected form of a frame: each unit behind a four-byte start code, in the order given.
Bytes AnnexB(std::initializer_list<Bytes> units) {
    Bytes out;
    for (const auto& u : units) {
        out.insert(out.end(), {0, 0, 0, 1});
        out.insert(out.end(), u.begin(), u.end());
    }
    return out;
}

class Depack : public ::testing::Test {
public:
    // Each packet takes the next sequence number when it is built, not when it is fed, so a packet
    // that is built and left out makes a gap.
    Bytes Packet(const Bytes& payload, bool marker, uint64_t stamp) {
        return platsim::CRtspServer::RtpPacket(96, marker, m_seq++, stamp, payload.data(), payload.size());
    }
    // FU-A fragments of a unit, `pieces` of them.
    std::vector<Bytes> Fragments(const Bytes& unit, size_t pieces, bool marker, uint64_t stamp) {
        std::vector<Bytes> out;
        const size_t body = unit.size() - 1;
        // Rounded up, so that at most `pieces` fragments come out. For kIdr the body is 11 bytes
        // without its header; in three pieces the step is (11 + 2) / 3 = 4 and the fragments carry
        // 4, 4 and 3 bytes.
        const size_t step = (body + pieces - 1) / pieces;
        for (size_t pos = 1; pos < unit.size(); pos += step) {
            const size_t n = std::min(step, unit.size() - pos);
            // The unit's header byte is not sent but split over two: 0x65 gives the indicator 0x60
            // | 28 = 0x7C, which keeps the top three bits, and the FU header 0x05, which keeps the
            // type. The first fragment adds the start bit (0x85), the last the end bit (0x45).
            Bytes payload = {static_cast<uint8_t>((unit[0] & 0xE0) | 28), static_cast<uint8_t>(unit[0] & 0x1F)};
            if (pos == 1) payload[1] |= 0x80;
            const bool last = pos + n == unit.size();
            if (last) payload[1] |= 0x40;
            payload.insert(payload.end(), unit.begin() + pos, unit.begin() + pos + n);
            out.push_back(Packet(payload, marker && last, stamp));
        }
        return out;
    }
    void Feed(const Bytes& packet) {
        m_depack.Input(packet.data(), packet.size(),
                       [this](const uint8_t* p, size_t n, int type, uint32_t lo, uint32_t hi) {
                           m_frames.push_back(Frame{Bytes(p, p + n), type, lo, hi});
                       });
    }
    // The platform's order: SPS and PPS alone, the IDR in three fragments, one frame apart a P slice.
    void FeedKeyAndP(uint64_t stamp) {
        // The parameter sets go unmarked and share the IDR's stamp; a marker here would end the
        // frame before its picture.
        Feed(Packet(kSps, false, stamp));
        Feed(Packet(kPps, false, stamp));
        for (const auto& f : Fragments(kIdr, 3, true, stamp)) Feed(f);
        Feed(Packet(kP, true, stamp + 40));
    }

    CRtpH264Depack m_depack;
    std::vector<Frame> m_frames;
    uint16_t m_seq = 100;
};

TEST_F(Depack, ParameterSetsAndFragmentedIdrMakeOneKeyFrameThenOther) {
    // The stamp has something in both halves, so swapped halves would show: high 5, low 0x10. The
    // P slice comes 40 later, at 0x38.
    FeedKeyAndP(0x0000000500000010ull);
    ASSERT_EQ(m_frames.size(), 2u);
    EXPECT_EQ(m_frames[0].type, kKey);
    EXPECT_EQ(m_frames[0].bytes, AnnexB({kSps, kPps, kIdr}));  // the IDR's unit header rebuilt from the FU bytes
    EXPECT_EQ(m_frames[0].low, 0x10u);
    EXPECT_EQ(m_frames[0].high, 5u);
    EXPECT_EQ(m_frames[1].type, kOther);
    EXPECT_EQ(m_frames[1].bytes, AnnexB({kP}));
    EXPECT_EQ(m_frames[1].low, 0x38u);
}

TEST_F(Depack, LostFragmentDropsFramesUntilTheNextSpsAndIdr) {
    FeedKeyAndP(0);
    m_frames.clear();
    // Key frame whose middle fragment is lost.
    Feed(Packet(kSps, false, 80));
    Feed(Packet(kPps, false, 80));
    // All three packets get their numbers here, so feeding only the first and the last leaves a
    // hole inside the unit.
    auto fragments = Fragments(kIdr, 3, true, 80);
    Feed(fragments[0]);
    ++m_seq;  // the lost one
    Feed(fragments[2]);
    Feed(Packet(kP, true, 120));
    Feed(Packet(kP, true, 160));
    EXPECT_TRUE(m_frames.empty());
    FeedKeyAndP(200);
    ASSERT_EQ(m_frames.size(), 2u);
    EXPECT_EQ(m_frames[0].type, kKey);
    EXPECT_EQ(m_frames[1].type, kOther);
    // The broken key frame and the two P slices after it, which have nothing whole to refer to.
    EXPECT_GE(m_depack.DroppedFrames(), 3u);
}

TEST_F(Depack, StandardServerShapes) {
    struct Case {
        const char* name;
        std::function<void(Depack&)> feed;
        std::vector<std::pair<int, Bytes>> expected;
    };
    // Type 24 (0x18), then each unit behind its 16-bit length, high byte first: kSps goes in as 00
    // 06 and its six bytes.
    auto stap = [](std::initializer_list<Bytes> units) {
        Bytes payload = {0x18};
        for (const auto& u : units) {
            payload.push_back(static_cast<uint8_t>(u.size() >> 8));
            payload.push_back(static_cast<uint8_t>(u.size()));
            payload.insert(payload.end(), u.begin(), u.end());
        }
        return payload;
    };
    const Case cases[] = {
        {"STAP-A parameter sets, IDR in one marked packet",
         [&](Depack& t) {
             t.Feed(t.Packet(stap({kSps, kPps}), false, 0));
             t.Feed(t.Packet(kIdr, true, 0));
             t.Feed(t.Packet(kP, true, 40));
         },
         {{kKey, AnnexB({kSps, kPps, kIdr})}, {kOther, AnnexB({kP})}}},
        {"delimiters dropped; a marked packet of parameter sets alone is no frame",
         [&](Depack& t) {
             // The marker ends a stamp that holds no picture. The parameter sets must outlast it,
             // since they are expected in front of the IDR at stamp 40.
             t.Feed(t.Packet(stap({kAud, kSps, kPps}), true, 0));
             t.Feed(t.Packet(kAud, false, 40));
             t.Feed(t.Packet(kIdr, true, 40));
             t.Feed(t.Packet(kAud, false, 80));
             t.Feed(t.Packet(kP, true, 80));
         },
         {{kKey, AnnexB({kSps, kPps, kIdr})}, {kOther, AnnexB({kP})}}},
        {"a frame ends at a new time stamp without a marker",
         [&](Depack& t) {
             // The step from 0 to 40 ends the key frame and the step from 40 to 80 the first P
             // slice; only the last frame is ended by a marker.
             t.Feed(t.Packet(kSps, false, 0));
             t.Feed(t.Packet(kPps, false, 0));
             t.Feed(t.Packet(kIdr, false, 0));
             t.Feed(t.Packet(kP, false, 40));
             t.Feed(t.Packet(kP, true, 80));
         },
         {{kKey, AnnexB({kSps, kPps, kIdr})}, {kOther, AnnexB({kP})}, {kOther, AnnexB({kP})}}},
        {"no key frame yet: other frames are dropped",
         [&](Depack& t) {
             t.Feed(t.Packet(kP, true, 0));
             t.Feed(t.Packet(kIdr, true, 40));  // no parameter sets known either
             t.Feed(t.Packet(kSps, false, 80));
             t.Feed(t.Packet(kPps, false, 80));
             t.Feed(t.Packet(kIdr, true, 80));
         },
         {{kKey, AnnexB({kSps, kPps, kIdr})}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new depacketizer, so that parameter sets of one case cannot help the next. m_seq runs
        // on, so a stream may begin at whatever number.
        m_depack = CRtpH264Depack();
        m_frames.clear();
        c.feed(*this);
        ASSERT_EQ(m_frames.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(m_frames[i].type, c.expected[i].first) << i;
            EXPECT_EQ(m_frames[i].bytes, c.expected[i].second) << i;
        }
    }
}

TEST_F(Depack, OutOfBandParameterSetsGoInFrontOfAKeyFrameWithoutThem) {
    m_depack.SetParameterSets({kSps, kPps});
    Feed(Packet(kIdr, true, 0));
    Feed(Packet(kP, true, 40));
    ASSERT_EQ(m_frames.size(), 2u);
    EXPECT_EQ(m_frames[0].bytes, AnnexB({kSps, kPps, kIdr}));
}

TEST_F(Depack, ForeignAndBrokenPacketsGiveNothingAndNeverReadOutside) {
    Bytes packet = Packet(kIdr, true, 0);
    Bytes wrongVersion = packet;
    // The top two bits are the RTP version: 0x40 says 1 where 2 is required.
    wrongVersion[0] = 0x40;
    Bytes wrongType = packet;
    wrongType[1] = 0x80 | 97;
    Feed(wrongVersion);
    Feed(wrongType);
    // Twelve bytes are the fixed RTP header alone, with no payload behind it.
    Feed(Bytes(packet.begin(), packet.begin() + 12));
    Bytes badStap = Packet({0x18, 0x00, 0x40, 0x67}, true, 0);  // unit longer than the packet
    Feed(badStap);
    EXPECT_TRUE(m_frames.empty());

    // A fixed seed gives the same packets on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        Bytes bytes(random() % 64);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        if (bytes.size() > 2) {
            // Version 2 and payload type 96 are forced so that the bytes get past the header
            // checks; padding, extension and source count stay random, as does the payload.
            bytes[0] = 0x80 | (bytes[0] & 0x3F);
            bytes[1] = (bytes[1] & 0x80) | 96;
        }
        Feed(bytes);
    }
    SUCCEED();
}

}  // namespace
