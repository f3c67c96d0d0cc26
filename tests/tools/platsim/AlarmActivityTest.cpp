// The demo fleet's alarms: the rotation's records (a start and its end share a key, positions from the
// device's loop, type-38 picture paths that the web server answers with JPEG files).

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "AlarmActivity.h"
#include "HttpGet.h"
#include "PlatSim.h"
#include "netcommon/Wire.h"

using namespace platsim;

namespace {

std::string Text(const std::vector<uint8_t>& r, size_t at, size_t width) {
    return std::string(reinterpret_cast<const char*>(&r[at]), strnlen(reinterpret_cast<const char*>(&r[at]), width));
}

}  // namespace

TEST(AlarmActivity, OneRoundCoversTheTypesAndPairsEndsWithTheirStarts) {
    CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    CAlarmActivity alarms(sim.Fleet(), sim.State(), sim.Subs());
    std::map<int, std::vector<uint8_t>> byType;
    std::string device;
    for (size_t i = 0; i < CAlarmActivity::Rotation().size(); ++i) {
        const std::vector<uint8_t> record = alarms.NextRecord();
        const int type = static_cast<int16_t>(netcommon::ReadU16(&record[144]));
        ASSERT_EQ(record.size(), type == 132 ? 1180u : 748u);
        if (device.empty()) device = Text(record, 0, 32);
        EXPECT_EQ(Text(record, 0, 32), device);
        byType[type == 113 ? 1000 + record[146] : type] = record;
    }
    for (int type : {2, 4, 9, 11, 19, 26, 35, 36, 38, 123, 129, 130, 116, 132, 17, 67, 127, 162}) {
        EXPECT_TRUE(byType.count(type)) << type;
    }
    for (int sub : {1, 6, 15}) EXPECT_TRUE(byType.count(1000 + sub)) << sub;
    for (auto [start, end] : {std::pair{2, 52}, {4, 54}, {19, 69}, {162, 163}}) {
        EXPECT_EQ(Text(byType[start], 32, 36), Text(byType[end], 32, 36)) << start;
    }
    EXPECT_NE(Text(byType[2], 32, 36), Text(byType[4], 32, 36));
    EXPECT_EQ(netcommon::ReadU16(&byType[4][146]), 0x5);
    // Area alarms carry the device's position.
    EXPECT_NE(netcommon::ReadU32(&byType[35][68 + 40]), 0u);
    EXPECT_NE(netcommon::ReadU32(&byType[35][68 + 44]), 0u);

    // Two pictures of the type-38 alarm on the web server, each a JPEG with its length.
    const std::string list = Text(byType[38], 428, 320);
    const size_t split = list.find(';');
    ASSERT_NE(split, std::string::npos);
    for (const std::string& path : {list.substr(0, split), list.substr(split + 1)}) {
        const std::string answer = platsimtest::HttpGet(sim.Http().Port(), path);
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << path;
        EXPECT_NE(answer.find("Content-Length:"), std::string::npos);
        const size_t body = answer.find("\r\n\r\n");
        ASSERT_NE(body, std::string::npos);
        EXPECT_EQ(answer.substr(body + 4, 3), "\xFF\xD8\xFF");
    }
    EXPECT_EQ(platsimtest::HttpGet(sim.Http().Port(), "/alarmpic/none.txt").rfind("HTTP/1.1 404", 0), 0u);
    sim.Stop();
}

// The run command's mix: the ordinary alarms go round the fleet, each start from the next device and each end with
// its start; a type that opens a window by itself comes once in about a hundred records; no online changes.
TEST(AlarmActivity, TheDemoMixSpreadsOverTheFleetAndRarelyOpensAWindow) {
    CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    CAlarmActivity alarms(sim.Fleet(), sim.State(), sim.Subs(), CAlarmActivity::Mix::Demo);
    const size_t round = CAlarmActivity::Rotation(CAlarmActivity::Mix::Demo).size();
    std::map<std::string, int> openers;  // "type/sub-type" of the window-opening records
    std::map<std::string, std::string> deviceOfKey;
    std::set<std::string> devices;
    std::string lastStartDevice;
    for (size_t i = 0; i < 2 * round; ++i) {
        const std::vector<uint8_t> record = alarms.NextRecord();
        const int type = static_cast<int16_t>(netcommon::ReadU16(&record[144]));
        const int subType = netcommon::ReadU16(&record[146]);
        const std::string device = Text(record, 0, 32);
        const std::string key = Text(record, 32, 36);
        EXPECT_NE(type, 17);
        EXPECT_NE(type, 67);
        if (type == 130 || type == 127 || type == 162 || (type == 113 && subType == 6))
            ++openers[std::to_string(type) + "/" + std::to_string(subType)];
        if (deviceOfKey.count(key)) {
            EXPECT_EQ(deviceOfKey[key], device) << "the end of " << key;  // an end, with its start
        } else {
            EXPECT_NE(device, lastStartDevice) << i;
            lastStartDevice = device;
        }
        deviceOfKey[key] = device;
        devices.insert(device);
    }
    EXPECT_EQ(openers, (std::map<std::string, int>{{"113/6", 2}, {"127/0", 2}, {"130/0", 2}, {"162/0", 2}}));
    EXPECT_GE(round, 100u);
    EXPECT_GE(devices.size(), std::min<size_t>(sim.Fleet().vehicles.size(), 20));
    sim.Stop();
}

// A type-129 alarm names a picture on its device, which the record service's download answers as a JPEG; the
// control input's pushes name the channel asked for.
TEST(AlarmActivity, PictureAlarmsNameDevicePicturesThatAreJpegs) {
    CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    const std::string device = sim.Fleet().vehicles.at(0).devices.at(0).idno;
    const std::vector<uint8_t> record = CAlarmActivity::PictureAlarm(sim.State(), device, 2, 7);
    ASSERT_EQ(record.size(), 748u);
    EXPECT_EQ(netcommon::ReadU16(&record[144]), 129);
    EXPECT_EQ(netcommon::ReadU32(&record[148]), 2u);
    EXPECT_EQ(netcommon::ReadU32(&record[156]), 1u);
    const std::string path = Text(record, 428, 251);
    EXPECT_EQ(path, CAlarmActivity::DevicePicturePath(device, "7"));
    const std::optional<std::string> jpeg = CAlarmActivity::DevicePicture(path);
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_EQ(jpeg->substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_NE(*jpeg, *CAlarmActivity::DevicePicture(CAlarmActivity::DevicePicturePath(device, "8")));
    for (const char* other : {"/rec/x.mdvx", "D:\\picture\\.jpg", "D:\\picture\\a\\b.txt"})
        EXPECT_FALSE(CAlarmActivity::DevicePicture(other).has_value()) << other;
    sim.Stop();
}
