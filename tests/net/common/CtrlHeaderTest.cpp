/*
 * Checks the 48-byte control header, the address record carried behind it in a server's reply, and
 * the candidate address list built from that record. Headers are built into a buffer, then read
 * back by offset or through the recognisers, which judge the announced total at offset 8 as well
 * as the leading bytes. The last test runs the chain a received datagram takes: recognise it,
 * parse the record at offset 96, build the list.
 */
#include "netcommon/CtrlHeader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "netcommon/ServerAddrRecord.h"
#include "netcommon/Wire.h"

using namespace netcommon;

TEST(CtrlHeaderTest, ShortSessionIsZeroFilled) {
    // The 0xCC filling exposes a byte that Build leaves unwritten: the loop below finds it in the
    // rest of the session field or in its terminator at offset 44.
    std::vector<uint8_t> h(48, 0xCC);
    CCtrlHeader::Build(h.data(), 1, 5, 48, "abc", 0x1234);
    EXPECT_EQ(h[0], '#');
    EXPECT_EQ(h[1], 8);
    EXPECT_EQ(ReadU16(&h[2]), 0x1234);
    EXPECT_EQ(h[4], 0);
    EXPECT_EQ(h[5], 1);
    EXPECT_EQ(ReadU16(&h[6]), 5);
    EXPECT_EQ(ReadU32(&h[8]), 48u);
    EXPECT_EQ(std::string(h.begin() + 12, h.begin() + 15), "abc");
    for (int i = 15; i <= 44; ++i) EXPECT_EQ(h[i], 0) << i;
}

// The field takes 32 characters, offsets 12 to 43, so 7 of the 39 are dropped and offset 44 still
// holds the zero that ends the text for Parse.
TEST(CtrlHeaderTest, LongSessionFillsTheFieldAndStaysTerminated) {
    std::vector<uint8_t> h(48, 0xCC);
    const std::string session(39, 'S');
    CCtrlHeader::Build(h.data(), 2, 7, 100, session.c_str(), 0);
    for (int i = 12; i < 44; ++i) EXPECT_EQ(h[i], 'S') << i;
    EXPECT_EQ(h[44], 0);
    const auto parsed = CCtrlHeader::Parse(h);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->m_session, std::string(32, 'S'));
}

TEST(CtrlHeaderTest, RecognisersCheckLengths) {
    std::vector<uint8_t> reply(60, 0);
    CCtrlHeader::Build(reply.data(), 1, 2, 60, "", 1);
    EXPECT_TRUE(CCtrlHeader::IsReply(reply, 1, 2));
    EXPECT_TRUE(CCtrlHeader::IsReplyDatagram(reply, 1, 2));
    EXPECT_FALSE(CCtrlHeader::IsReply(reply, 1, 3));
    EXPECT_TRUE(CCtrlHeader::IsPush(reply));

    struct Case {
        uint32_t total;
        bool reply;
        bool datagram;
    };
    // The buffer holds 60 bytes throughout. IsReply accepts totals of 48 and 61 because it checks
    // only the range, while IsReplyDatagram and IsPush want the total to equal the bytes held.
    for (const Case c : {Case{0, false, false}, Case{47, false, false}, Case{48, true, false}, Case{61, true, false},
                         Case{kMaxReplyLength + 1, false, false}}) {
        SCOPED_TRACE(c.total);
        WriteU32(&reply[8], c.total);
        EXPECT_EQ(CCtrlHeader::IsReply(reply, 1, 2), c.reply);
        EXPECT_EQ(CCtrlHeader::IsReplyDatagram(reply, 1, 2), c.datagram);
        EXPECT_FALSE(CCtrlHeader::IsPush(reply));
    }
    EXPECT_FALSE(CCtrlHeader::IsReply(std::span<const uint8_t>(reply.data(), 47), 1, 2));
    // The total goes back to 60, so the changed second byte is what makes IsPush refuse.
    reply[1] = 7;
    WriteU32(&reply[8], 60);
    EXPECT_FALSE(CCtrlHeader::IsPush(reply));
}

// The device list's bound takes the largest fleet and every list that loaded before the fleet bound was set: 350,000
// vehicles of two devices, each in a company of its own, announce 1.01 GB.
TEST(CtrlHeaderTest, TheDeviceListBoundTakesTheFleetBoundAndTheListsItTookBefore) {
    constexpr uint64_t kTwoDeviceVehicles = 350000;
    constexpr uint64_t kTwoDeviceList =
        kCtrlHeaderSize + 12 + (104 + 856) * kTwoDeviceVehicles + kDevListDeviceBytes * 2 * kTwoDeviceVehicles;
    // Only the header is held here: IsReply must decide from the announced total, before the list
    // itself has arrived.
    std::vector<uint8_t> head(kCtrlHeaderSize, 0);
    for (const uint64_t total : {kMaxFleetDevListBytes, kTwoDeviceList}) {
        SCOPED_TRACE(total);
        CCtrlHeader::Build(head.data(), 2, 11, static_cast<uint32_t>(total), "", 1);
        EXPECT_TRUE(CCtrlHeader::IsReply(head, 2, 11, kMaxDevListReplyLength));
    }
    CCtrlHeader::Build(head.data(), 2, 11, kMaxDevListReplyLength + 1, "", 1);
    EXPECT_FALSE(CCtrlHeader::IsReply(head, 2, 11, kMaxDevListReplyLength));
}

TEST(ServerAddrRecordTest, CandidateListOrder) {
    struct Case {
        ServerAddrRecord record;
        std::string preferred;
        std::vector<std::string> expected;
    };
    // The preferred address comes first if the record has it, and is not added if it doesn't
    // ("other"). The second address goes before the first, empty and repeated ones are left out,
    // and the "stale" entry shows that the old list is replaced.
    const Case cases[] = {
        {{"host-a", "10.0.0.5", "", 1}, "host-a", {"host-a", "10.0.0.5"}},
        {{"host-a", "10.0.0.5", "", 1}, "other", {"10.0.0.5", "host-a"}},
        {{"10.0.0.5", "10.0.0.5", "10.0.0.5", 1}, "x", {"10.0.0.5"}},
        {{"a", "b", "c", 1}, "c", {"c", "b", "a"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> list = {"stale"};
        BuildServerAddrList(list, c.record, c.preferred);
        EXPECT_EQ(list, c.expected) << c.preferred;
    }
}

// Long texts are cut to leave room for their terminator: 200 characters become 127, and 40 become
// 31.
TEST(ServerAddrRecordTest, RoundTripWithLongTexts) {
    ServerAddrRecord r{std::string(200, 'h'), std::string(40, '1'), "10.1.1.1", 6605};
    uint8_t bytes[kServerAddrRecordSize];
    r.Write(bytes);
    EXPECT_EQ(ReadU16(bytes + 194), 6605);
    const auto back = ServerAddrRecord::Parse(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->first, std::string(127, 'h'));
    EXPECT_EQ(back->second, std::string(31, '1'));
    EXPECT_EQ(back->third, "10.1.1.1");
    EXPECT_EQ(back->port, 6605);
}

// Seeded random datagrams, many of them near-valid replies: the readers never read outside the bytes given.
TEST(CtrlHeaderTest, RandomDatagramsAreReadSafely) {
    std::mt19937 random(99);
    for (int round = 0; round < 20000; ++round) {
        std::vector<uint8_t> d(random() % 400);
        for (auto& b : d) b = static_cast<uint8_t>(random());
        if (d.size() >= 48 && random() % 2 == 0) {
            d[0] = '#';
            d[1] = 8;
            d[5] = 1;
            d[6] = 2;
            d[7] = 0;
            // One patched datagram in three announces its true size, so that IsReplyDatagram
            // accepts it and the record behind the header gets read too.
            WriteU32(&d[8], random() % 3 == 0 ? static_cast<uint32_t>(d.size()) : static_cast<uint32_t>(random()));
        }
        const auto header = CCtrlHeader::Parse(d);
        if (header) {
            EXPECT_LE(header->m_session.size(), 32u);
        }
        if (CCtrlHeader::IsReplyDatagram(d, 1, 2)) {
            EXPECT_EQ(ReadU32(&d[8]), d.size());
            // The record starts at offset 96 and its port ends 196 bytes later, hence 292.
            if (d.size() >= 292) {
                const auto record = ServerAddrRecord::Parse(std::span<const uint8_t>(d).subspan(96));
                ASSERT_TRUE(record);
                std::vector<std::string> list;
                BuildServerAddrList(list, *record, "x");
                EXPECT_LE(list.size(), 3u);
            }
        }
    }
}
