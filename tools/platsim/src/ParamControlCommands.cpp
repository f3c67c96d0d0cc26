/*
 * Parses one control line into words and turns it into a change to the simulator's data server
 * script, its stored contents or its scripted parameter replies. Apart from holdtransfers, the
 * verbs check that the device exists before they change something, and errors come back as text. A
 * verb that is not handled here gives no value, which differs from an error answer.
 */
#include "ParamControlCommands.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "ControlCommands.h"
#include "PlatSim.h"

namespace platsim {

namespace {

// The configuration file's transfer kind.
constexpr int32_t kConfigFileKind = 4;
constexpr long kLongestScriptedLength = 5000;
constexpr long kLongestDelayMs = 60000;

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Two hex digits and the terminating zero, so byte 10 becomes "0A".
    char hex[3];
    for (uint8_t byte : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", byte);
        out += hex;
    }
    return out;
}

}  // namespace

// Words are split at white space, so a text argument is a single word. The words are read before
// the verb is known, and a non-empty word past a verb's last argument is how surplus input is
// detected.
std::optional<std::string> RunParamControlCommand(CPlatSim& sim, const std::string& line) {
    std::istringstream in(line);
    std::string verb, device, first, second, extra;
    in >> verb >> device >> first >> second >> extra;
    long value = 0;
    if (verb == "cfgfile") {
        if (device.empty() || !second.empty()) return "error: usage: cfgfile <device> [<text>]";
        if (sim.State().FindDevice(device) == nullptr) return "error: no device " + device;
        if (first.empty()) return "ok " + Hex(sim.Data().Content(kConfigFileKind, device));
        sim.Data().SetContent(kConfigFileKind, device, std::vector<uint8_t>(first.begin(), first.end()));
        return "ok";
    }
    if (verb == "cfgerror") {
        if (device.empty() || !second.empty() || !ParseInt(first, 0, 65535, &value))
            return "error: usage: cfgerror <device> <code>";
        if (sim.State().FindDevice(device) == nullptr) return "error: no device " + device;
        // The script's error table is keyed by transfer kind and device, so device D1 gives "4/D1"
        // and its other transfer kinds are untouched. Code 0 removes the entry instead of storing
        // a zero.
        const std::string key = std::to_string(kConfigFileKind) + '/' + device;
        sim.Data().UpdateScript([&key, value](CDataServer::Script& script) {
            if (value == 0) {
                script.recvErrorsByContent.erase(key);
            } else {
                script.recvErrorsByContent[key] = static_cast<int>(value);
            }
        });
        return "ok";
    }
    if (verb == "paramreply") {
        const char* usage = "error: usage: paramreply <device> text <text> | length <n> | delay <ms> | silent | off";
        if (device.empty() || !extra.empty()) return usage;
        if (sim.State().FindDevice(device) == nullptr) return "error: no device " + device;
        // Each form checks its own argument, and whatever matches none of them falls through to
        // the usage text. The text form stops at 1024 bytes, while the length form deliberately
        // accepts values that do not fit the block, such as -1 or 5000.
        if (first == "off" && second.empty()) {
            sim.ParamReplies().Clear(device);
        } else if (first == "text" && !second.empty() && second.size() <= 1024) {
            sim.ParamReplies().Set(device, CCommandResponder::Answer::WithBody(
                                               CParamReplyStore::Block(static_cast<int32_t>(second.size()), second)));
        } else if (first == "length" && ParseInt(second, -1, kLongestScriptedLength, &value)) {
            sim.ParamReplies().Set(device, CCommandResponder::Answer::WithBody(
                                               CParamReplyStore::Block(static_cast<int32_t>(value), std::string())));
        } else if (first == "delay" && ParseInt(second, 1, kLongestDelayMs, &value)) {
            sim.ParamReplies().Set(device, CCommandResponder::Answer::Delayed(static_cast<DWORD>(value)));
        } else if (first == "silent" && second.empty()) {
            sim.ParamReplies().Set(device, CCommandResponder::Answer::Dropped());
        } else {
            return usage;
        }
        return "ok";
    }
    if (verb == "holdtransfers") {
        // This verb has no device, so its 0 or 1 arrives in the second word, which is held in the
        // variable named device.
        if (!first.empty() || !ParseInt(device, 0, 1, &value)) return "error: usage: holdtransfers 0|1";
        sim.Data().UpdateScript([value](CDataServer::Script& script) { script.holdResult = value != 0; });
        return "ok";
    }
    return std::nullopt;
}

}  // namespace platsim
