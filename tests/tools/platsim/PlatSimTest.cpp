/*
 * Checks the simulated platform from its fleet description up to its answers on the wire. The
 * fleet tests work in memory and on files: JSON must survive a round trip, and status records are
 * built from the fleet that was read. The server tests start a whole platform on a fleet and send
 * it real UDP requests, where a client first asks the directory port, is pointed to the user port
 * and logs in or sends commands there. What the platform counted and recorded is compared
 * afterwards, so the number of requests a test sends matters.
 */
#include "PlatSim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fleet.h"
#include "FleetState.h"
#include "TempDir.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/Md5.h"
#include "netcommon/NetRequest.h"
#include "netcommon/NetTiming.h"
#include "netcommon/ServerAddrRecord.h"
#include "netcommon/Wire.h"

using namespace platsim;
using namespace netcommon;

namespace {

// The user name sits at 96 in 32 bytes and the password's digest, not the password, at 128 in 256
// bytes. The other bytes of the 420 stay zero.
std::vector<uint8_t> LoginBody(const std::string& user, const std::string& password) {
    std::vector<uint8_t> body(420, 0);
    WriteText(&body[96], 32, user, 31);
    WriteText(&body[128], 256, PasswordDigest(password), 255);
    return body;
}

// Returns the server's result byte, or -1 when the request itself failed, so a refused login and a
// missing answer stay distinct.
int Login(unsigned short port, const std::string& user, const std::string& password, std::vector<uint8_t>* reply) {
    const std::vector<uint8_t> body = LoginBody(user, password);
    NetRequest request;
    request.mainType = 1;
    request.subType = 1;
    request.sequence = 3;
    request.body = body.data();
    request.bodyLength = static_cast<uint32_t>(body.size());
    request.replySubType = 2;
    uint8_t result = 0xFF;
    if (NetRequestUdp(request, &result, reply, "127.0.0.1", port) != 0) return -1;
    return result;
}

}  // namespace

TEST(FleetTest, JsonRoundTripAndErrors) {
    const CFleet demo = CFleet::Demo();
    const auto back = CFleet::FromJson(demo.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->vehicles.size(), demo.vehicles.size());
    // Compares the third vehicle's second device, so a loss in nested lists shows even when the
    // vehicle counts agree.
    EXPECT_EQ(back->vehicles[2].devices[1].channels, demo.vehicles[2].devices[1].channels);
    ASSERT_NE(back->FindUser("demo"), nullptr);
    std::string error;
    EXPECT_FALSE(CFleet::FromJson("{\"vehicles\": [{\"name\": 1}]}", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(CFleet::FromJson("not json"));
}

// The devices of a generated vehicle report on their own (the first one's fix a second older, the others with an input
// on and no disk), and keep that through a fleet file; a vehicle of one device, and the demo's, report the plain way.
TEST(FleetTest, TheDevicesOfAGeneratedVehicleReportTheirOwnTimesAndBits) {
    // Goes through JSON first, so the per-device differences are tested as a fleet file would
    // carry them.
    const auto read = CFleet::FromJson(CFleet::Generated(3, 2).ToJson());
    ASSERT_TRUE(read);
    // Unpacks the time word at 32: the hour in bits 15 to 19, the minute in bits 20 to 25, the
    // second in bits 26 to 31. 10:02:05 gives 36000 + 120 + 5 = 36125.
    const auto secondOfDay = [](const std::vector<uint8_t>& status) {
        const uint32_t packed = ReadU32(status.data() + 32);
        return ((packed >> 15) & 0x1F) * 3600 + ((packed >> 20) & 0x3F) * 60 + ((packed >> 26) & 0x3F);
    };
    const auto status1 = [](const std::vector<uint8_t>& status) { return ReadU32(status.data() + 32 + 16); };
    struct Case {
        const char* name;
        CFleet fleet;
        const char* first;
        const char* second;  // another device of the first one's vehicle, or of another vehicle
        // How many seconds the second device's fix is ahead of the first's.
        uint32_t lagSeconds;
        // Bits 20 and 31 of the status word that the second device has set and the first has not.
        uint32_t ownBits;
    };
    const Case cases[] = {
        {"generated, two devices", *read, "D100001", "D100001-1", 1, (1u << 20) | (1u << 31)},
        {"generated, one device", CFleet::Generated(3, 1), "D100001", "D100002", 0, 0},
        {"demo", CFleet::Showcase(), "D20001", "D20002", 0, 0},
    };
    for (const Case& c : cases) {
        const CFleetState state(c.fleet);
        std::vector<uint8_t> first;
        std::vector<uint8_t> second;
        // Both read within one second of the clock.
        do {
            // The first device is read again after the second. If its time has moved on, the clock
            // ticked between the reads and the lag could be off by one, so the pair is taken anew.
            first = state.StatusRecord(c.first);
            second = state.StatusRecord(c.second);
        } while (secondOfDay(state.StatusRecord(c.first)) != secondOfDay(first));
        // Adding a day before subtracting keeps the unsigned difference right across midnight: 0 +
        // 86400 - 86399 is 1.
        EXPECT_EQ((secondOfDay(second) + 86400 - secondOfDay(first)) % 86400, c.lagSeconds) << c.name;
        EXPECT_EQ(status1(second) & ~status1(first) & ((1u << 20) | (1u << 31)), c.ownBits) << c.name;
    }
}

// The three failures come from different stages: opening the path, finding that it is a directory,
// and parsing what was read.
TEST(FleetTest, FileErrorsSayWhatIsWrong) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "fleet.json", CFleet::Demo().ToJson());
    testsupport::WriteFile(dir / "bad.json", "{\"vehicles\": [");
    std::string error;
    EXPECT_EQ(CFleet::FromFile((dir / "fleet.json").string(), &error)->vehicles.size(), CFleet::Demo().vehicles.size());
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {(dir / "missing.json").string(), "cannot read the file: No such file or directory"},
        {dir.Path().string(), "not a regular file"},
        {(dir / "bad.json").string(), "parse error"},
    };
    for (const auto& c : cases) {
        // Cleared so that a reason left by the previous case cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(CFleet::FromFile(c.path, &error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(DirectoryServerTest, RedirectsAndJudgesLogins) {
    CFleet fleet = CFleet::Demo();
    // The third value is the result a login of this user gets even with the right password, as the
    // check for 4 below shows.
    fleet.users.push_back({"locked", "x", 4});
    CPlatSim sim(fleet);
    ASSERT_TRUE(sim.Start({}));

    std::vector<uint8_t> reply;
    // The directory port answers 8 with an address in place of a login. The reply handed back has
    // no 48-byte header, hence 294 - 48 = 246 bytes.
    ASSERT_EQ(Login(sim.Directory().DirPort(), "demo", "demo", &reply), 8);
    ASSERT_EQ(reply.size(), 294u - 48);
    // The address record starts 48 bytes into the reply body, and its port leads to the user port
    // used for the real logins.
    const auto record = ServerAddrRecord::Parse(std::span<const uint8_t>(reply).subspan(48));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->port, sim.Directory().UserPort());
    EXPECT_EQ(ReadU16(&reply[244]), 2);

    const unsigned short user = sim.Directory().UserPort();
    EXPECT_EQ(Login(user, "demo", "demo", &reply), 0);
    EXPECT_EQ(ReadText(&reply[4], 44), sim.Directory().ClientSession());
    EXPECT_EQ(Login(user, "nobody", "demo", &reply), 1);
    EXPECT_EQ(Login(user, "demo", "wrong", &reply), 2);
    EXPECT_EQ(Login(user, "locked", "x", &reply), 4);
    // Of the five requests just the accepted login counts, while the recorder keeps all five, the
    // redirect and the refusals included.
    EXPECT_EQ(sim.Directory().LoginCount(), 1);
    EXPECT_EQ(sim.Recorder().Snapshot().size(), 5u);
}

TEST(CommandResponderTest, CameraCommandsAnsweredZeroButOneDeviceRefuses) {
    CPlatSim sim(CFleet::Demo());
    CPlatSim::Options options;
    // Refusal is set per device, so D20001 answers 1 to both kinds of command while the others get
    // 0.
    options.cameraRefusingDevice = "D20001";
    ASSERT_TRUE(sim.Start(options));
    // PTZ: IDNO then three integers; colour: IDNO, channel, 20-byte colour record.
    struct Case {
        uint16_t subType;
        const char* idno;
        size_t bodySize;
        int result;
    };
    // The last case is a body of 8 bytes, too short to hold an IDNO field, and must be refused
    // rather than ignored.
    const Case cases[] = {{9, "D10001", 32 + 12, 0},
                          {9, "D20001", 32 + 12, 1},
                          {50, "D10002", 32 + 4 + 20, 0},
                          {50, "D20001", 32 + 4 + 20, 1},
                          {9, "D1", 8, 1}};
    for (const Case& c : cases) {
        std::vector<uint8_t> body(c.bodySize, 0);
        // The field size and text limit shrink with the body, to 8 and 7 for the short case, so
        // the write stays inside the vector.
        WriteText(body.data(), std::min<size_t>(32, c.bodySize), c.idno, std::min<size_t>(31, c.bodySize - 1));
        NetRequest request;
        request.mainType = 2;
        request.subType = c.subType;
        request.sequence = 5;
        request.body = body.data();
        request.bodyLength = static_cast<uint32_t>(body.size());
        request.replySubType = static_cast<uint16_t>(c.subType + 1);
        uint8_t result = 0xFF;
        std::vector<uint8_t> reply;
        // A refusal is still a delivered answer: the request returns 0 and the refusal shows in
        // result alone.
        ASSERT_EQ(NetRequestUdp(request, &result, &reply, "127.0.0.1", sim.Directory().UserPort()), 0)
            << c.subType << ' ' << c.idno;
        EXPECT_EQ(result, c.result) << c.subType << ' ' << c.idno;
    }
    // Refused and too-short commands are counted as well: three of 2/9 and two of 2/50.
    EXPECT_EQ(sim.Commands().Count(2, 9), 3);
    EXPECT_EQ(sim.Commands().Count(2, 50), 2);
}
