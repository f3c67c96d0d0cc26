// The control lines for device parameters and configuration files against a running demo platform: a device's
// scripted 2/46 answers (a block of its own, a delay, silence; the others' unchanged), its configuration file, its
// download error and held transfers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ControlCommands.h"
#include "PlatSim.h"
#include "netcommon/NetRequest.h"
#include "netcommon/NetTiming.h"
#include "netcommon/Wire.h"

using namespace platsim;
using namespace netcommon;

namespace {

// The 2/46 answer body for a request of the device carrying text; empty when none came.
std::vector<uint8_t> ParamAnswer(CPlatSim& sim, const char* idno, const std::string& text) {
    // The body is the IDNO in 32 bytes, an integer left at zero, then a 1028-byte block: the text
    // length at 36 and up to 1024 bytes of text at 40. The copy below does not check the size, so
    // text must not be longer than that.
    std::vector<uint8_t> body(32 + 4 + 1028, 0);
    WriteText(body.data(), 32, idno, 31);
    WriteU32(&body[36], static_cast<uint32_t>(text.size()));
    std::memcpy(&body[40], text.data(), text.size());
    NetRequest request;
    request.mainType = 2;
    request.subType = 46;
    request.sequence = 9;
    request.body = body.data();
    request.bodyLength = static_cast<uint32_t>(body.size());
    request.replySubType = 47;
    // Preset to a failure value, so a result that was never filled in cannot pass for success.
    uint8_t result = 0xFF;
    std::vector<uint8_t> reply;
    // A request that got no reply and one refused with a nonzero result both come back as an empty
    // vector.
    if (NetRequestUdp(request, &result, &reply, "127.0.0.1", sim.Directory().UserPort()) != 0 || result != 0) return {};
    return reply;
}

// Turns a malformed block into a description instead of failing, so a test can expect it and a
// mismatch prints the reason. The length is checked before the text is built, because the block
// holds 1024 bytes of text at most.
std::string ParamText(const std::vector<uint8_t>& block) {
    if (block.size() != 1028) return "size " + std::to_string(block.size());
    const uint32_t length = ReadU32(block.data());
    if (length > 1024) return "length " + std::to_string(length);
    return std::string(reinterpret_cast<const char*>(&block[4]), length);
}

}  // namespace

// Each step compares with the plain echo seen first, and D30001 serves as the device that has no
// script.
TEST(ParamControlCommandsTest, ADevicesScriptedAnswersLeaveTheOthersAlone) {
    CPlatSim sim;
    ASSERT_TRUE(sim.Start(CPlatSim::Options{}));
    ASSERT_EQ(ParamText(ParamAnswer(sim, "D20001", "ask")), "ask") << "a plain device echoes";

    EXPECT_EQ(RunControlCommand(sim, "paramreply D20001 text from-device"), "ok");
    EXPECT_EQ(ParamText(ParamAnswer(sim, "D20001", "ask")), "from-device");
    EXPECT_EQ(ParamText(ParamAnswer(sim, "D30001", "ask")), "ask");
    // The block keeps its 1028 bytes but its length field claims 5000, so ParamText reports the
    // length and reads no text.
    EXPECT_EQ(RunControlCommand(sim, "paramreply D20001 length 5000"), "ok");
    EXPECT_EQ(ParamText(ParamAnswer(sim, "D20001", "ask")), "length 5000");
    EXPECT_EQ(RunControlCommand(sim, "paramreply D20001 off"), "ok");
    EXPECT_EQ(ParamText(ParamAnswer(sim, "D20001", "ask")), "ask");

    // Delays and silence against a shortened reply wait: the kind's answer, later or never.
    const NetTiming saved = GetNetTiming();
    // The timing is shared by the whole process. A wait of 600 ms lies between the two delays used
    // below, so 50 ms arrives in time and 5000 ms does not.
    NetTiming shortWait = saved;
    shortWait.oneShotUdpReplyMs = 600;
    SetNetTiming(shortWait);
    EXPECT_EQ(RunControlCommand(sim, "paramreply D20001 delay 50"), "ok");
    EXPECT_EQ(ParamText(ParamAnswer(sim, "D20001", "ask")), "ask");
    EXPECT_EQ(RunControlCommand(sim, "paramreply D20001 delay 5000"), "ok");
    EXPECT_TRUE(ParamAnswer(sim, "D20001", "ask").empty());
    EXPECT_EQ(RunControlCommand(sim, "paramreply D20001 silent"), "ok");
    EXPECT_TRUE(ParamAnswer(sim, "D20001", "ask").empty());
    EXPECT_EQ(ParamText(ParamAnswer(sim, "D30001", "ask")), "ask");
    // Later tests would inherit the short wait without this. The checks since the change are
    // EXPECTs, which do not leave the test early, so this line is reached even when one fails.
    SetNetTiming(saved);
}

TEST(ParamControlCommandsTest, ConfigurationFilesErrorsAndHeldTransfers) {
    CPlatSim sim;
    ASSERT_TRUE(sim.Start(CPlatSim::Options{}));
    // The space after "ok" stays when the file is empty, as the content is printed behind it.
    EXPECT_EQ(RunControlCommand(sim, "cfgfile D20001"), "ok ");
    EXPECT_EQ(RunControlCommand(sim, "cfgfile D20001 a=1"), "ok");
    // The content comes back in hexadecimal: "a" is 61, "=" is 3D and "1" is 31.
    EXPECT_EQ(RunControlCommand(sim, "cfgfile D20001"), "ok 613D31");
    EXPECT_TRUE(sim.Data().Content(4, "D30001").empty());

    // Returns a copy of the data server's current script, taken inside the update callback. Call
    // it again after each command, as an earlier copy does not follow later changes.
    const auto script = [&sim] {
        CDataServer::Script copy;
        sim.Data().UpdateScript([&copy](CDataServer::Script& s) { copy = s; });
        return copy;
    };
    EXPECT_EQ(RunControlCommand(sim, "cfgerror D20001 36"), "ok");
    // The key joins the content kind and the device, so an error set for D20001 touches no other
    // device's file.
    EXPECT_EQ(script().recvErrorsByContent, (std::map<std::string, int>{{"4/D20001", 36}}));
    // An error of 0 removes the entry rather than storing a zero.
    EXPECT_EQ(RunControlCommand(sim, "cfgerror D20001 0"), "ok");
    EXPECT_TRUE(script().recvErrorsByContent.empty());
    EXPECT_EQ(RunControlCommand(sim, "holdtransfers 1"), "ok");
    EXPECT_TRUE(script().holdResult);
    EXPECT_EQ(RunControlCommand(sim, "holdtransfers 0"), "ok");
    EXPECT_FALSE(script().holdResult);

    // The list covers missing, surplus, non-numeric and out-of-range arguments and unknown
    // devices. The length limit is exact: 5000 was accepted in the test above, 5001 is refused
    // here.
    for (const char* bad :
         {"cfgfile", "cfgfile NOPE", "cfgfile D20001 a b", "cfgerror D20001", "cfgerror D20001 x", "cfgerror NOPE 36",
          "paramreply D20001", "paramreply D20001 length 5001", "paramreply D20001 length x", "paramreply NOPE off",
          "paramreply D20001 text", "paramreply D20001 delay 0", "paramreply D20001 silent x", "holdtransfers",
          "holdtransfers 2"})
        EXPECT_EQ(RunControlCommand(sim, bad).rfind("error: ", 0), 0u) << bad;
}
