// The demo record service answers a server search with what it asks for (file type by sub type, one channel or
// all, the span of the day), and its devices' files are named and numbered as their kind and sub-type write
// them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoRecordings.h"
#include "Fleet.h"
#include "RecordServer.h"
#include "netcommon/Wire.h"

namespace {

using netcommon::ReadU32;
using platsim::CFleet;
using platsim::CRecordServer;

constexpr int kYear = 2026, kMonth = 3, kDay = 9;

// A server search body: IDNO, channel, begin on the demo day and end on endDay (hour, minute, second).
std::vector<uint8_t> SearchBody(const std::string& idno, int channel, const int (&begin)[3], const int (&end)[3],
                                int endDay) {
    std::vector<uint8_t> body(88, 0);
    netcommon::WriteText(body.data(), 32, idno, 31);
    netcommon::WriteU32(&body[32], static_cast<uint32_t>(channel));
    auto time = [&](size_t at, int day, const int(&t)[3]) {
        const int words[8] = {kYear, kMonth, 0, day, t[0], t[1], t[2], 0};
        for (int i = 0; i < 8; ++i) netcommon::WriteU16(&body[at + 2 * i], static_cast<uint16_t>(words[i]));
    };
    time(40, kDay, begin);
    time(56, endDay, end);
    return body;
}

struct Found {
    std::string name;
    uint32_t begin, end, channel, recordType;
};

class DemoRecordingsTest : public ::testing::Test {
protected:
    DemoRecordingsTest() : m_fleet(CFleet::Showcase()) {
        platsim::AddDemoRecordings(m_server, m_fleet, kYear, kMonth, kDay);
    }

    std::string Idno(const std::string& vehicle) const {
        for (const platsim::Vehicle& v : m_fleet.vehicles)
            if (v.idno == vehicle) return v.devices.front().idno;
        return {};
    }

    std::vector<Found> Search(uint16_t sub, const std::string& vehicle, int channel = -1,
                              const int (&begin)[3] = {0, 0, 0}, const int (&end)[3] = {23, 59, 59},
                              int endDay = kDay) const {
        std::vector<Found> found;
        for (const auto& r : m_server.ServerSearchRecords(sub, SearchBody(Idno(vehicle), channel, begin, end, endDay)))
            found.push_back({netcommon::ReadText(r.data(), 252), ReadU32(&r[256]), ReadU32(&r[260]), ReadU32(&r[296]),
                             ReadU32(&r[304])});
        return found;
    }

    CFleet m_fleet;
    CRecordServer m_server;
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(DemoRecordingsTest, ServerSearchesAnswerTheFileTypeChannelAndSpanAsked) {
    // Storage server: 7 pictures, 9 recordings; download server: 16 pictures, 5 recordings.
    for (const uint16_t sub : {uint16_t{7}, uint16_t{16}}) {
        const auto pictures = Search(sub, "Bus 102");
        ASSERT_EQ(pictures.size(), 8u) << sub;  // two per channel
        for (const Found& f : pictures) EXPECT_TRUE(EndsWith(f.name, ".jpg")) << f.name;
    }
    for (const uint16_t sub : {uint16_t{9}, uint16_t{5}}) {
        const auto recordings = Search(sub, "Bus 102");
        ASSERT_EQ(recordings.size(), 16u) << sub;  // four per channel
        for (const Found& f : recordings) EXPECT_TRUE(EndsWith(f.name, ".mdvx")) << f.name;
    }
    const auto third = Search(9, "Bus 102", 2);
    ASSERT_EQ(third.size(), 4u);
    for (const Found& f : third) EXPECT_EQ(f.channel, 2u) << f.name;
    // 08:40 to 12:10 overlaps the 08:00-09:30 file and the 12:00 alarm file of each channel.
    const auto span = Search(9, "Bus 102", 0, {8, 40, 0}, {12, 10, 0});
    ASSERT_EQ(span.size(), 2u);
    EXPECT_EQ(span[0].begin, 8u * 3600);
    EXPECT_EQ(span[1].recordType, 1u);
    EXPECT_TRUE(Search(9, "Bus 102", 0, {23, 0, 0}, {23, 59, 59}).empty());
    EXPECT_EQ(Search(9, "Bus 102", 0, {18, 30, 0}, {1, 0, 0}, kDay + 1).size(), 1u) << "the rest of the day";
    EXPECT_TRUE(Search(9, "Courier 21").empty()) << "a GPS terminal records nothing";
}

TEST_F(DemoRecordingsTest, FilesFollowTheRecordersKindAndSubType) {
    // Sub-type 6: one file per span for every channel, channel 98, the channel byte at characters 21-22.
    const auto sub6 = Search(9, "Coach 61");
    ASSERT_EQ(sub6.size(), 4u);
    for (const Found& f : sub6) {
        EXPECT_EQ(f.channel, 98u);
        const std::string file = f.name.substr(f.name.rfind('/') + 1);
        ASSERT_EQ(file.size(), 27u) << file;
        EXPECT_EQ(file[0], 'H');
        EXPECT_EQ(file[9], '-');
        EXPECT_EQ(file.substr(20, 2), f.recordType == 1 ? "03" : "0F") << file;
        EXPECT_TRUE(EndsWith(file, ".mdvx"));
    }
    EXPECT_EQ(Search(9, "Coach 61", 3).size(), 3u) << "channel 3 is not in the alarm file";
    // Sub-type 14: the channel field is a mask of the file's channels, for pictures too.
    const auto sub14 = Search(5, "Van 32");
    ASSERT_EQ(sub14.size(), 4u);
    for (const Found& f : sub14) EXPECT_EQ(f.channel, f.recordType == 1 ? 0x05u : 0x0Fu) << f.name;
    for (const Found& f : Search(7, "Van 32", 3)) EXPECT_EQ(f.channel, 1u << 3) << f.name;
    // An 808 terminal's names carry ";" and more after the path.
    const auto taxi = Search(9, "Taxi 808", 0);
    ASSERT_EQ(taxi.size(), 4u);
    for (const Found& f : taxi) EXPECT_NE(f.name.find(".mp4;"), std::string::npos) << f.name;
}

}  // namespace
