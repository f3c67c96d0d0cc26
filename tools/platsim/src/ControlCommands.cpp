/*
 * Turns one text line into one action on the running simulator and one answer line.
 * RunControlCommand splits off up to four words, offers the line to the parameter commands, then
 * compares the verb with its own commands, with the statistics commands tried near the end. Each
 * branch checks its words before it acts and answers with its usage when they do not fit. Fleet
 * edits go to EditFleet, which splits the line again because a vehicle name may hold blanks.
 */
#include "ControlCommands.h"

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "AlarmActivity.h"
#include "ParamControlCommands.h"
#include "PlatSim.h"
#include "StatisticsControl.h"
#include "TransferLog.h"

namespace platsim {

// The alarm subscription's record kind.
constexpr uint32_t kAlarmSubscription = 3;
// The user's alarm shield command (6/1).
constexpr uint8_t kShieldMain = 6;
constexpr uint16_t kShieldSub = 1;

// strtol stops at the first character it cannot use, so "12x" leaves end on the x and is refused.
// On failure *out keeps its old value, which lets callers pass a variable that already has a
// default.
bool ParseInt(const std::string& text, long low, long high, long* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < low || v > high) return false;
    *out = v;
    return true;
}

namespace {

// Each edit checks its own words and returns through run when they fit. A line that does not fit
// drops out of its branch to the usage text at the end, so no branch needs an error of its own.
std::string EditFleet(CPlatSim& sim, const std::string& line) {
    // A vehicle IDNO may hold blanks: it comes last and takes the rest of the line.
    std::istringstream in(line);
    std::string verb, edit, device, number;
    in >> verb >> edit;
    // Takes what the >> reads have left, so it must be called after them. Blanks are trimmed at
    // both ends but kept inside, and an exhausted line gives an empty text, which the checks below
    // treat as a missing argument.
    const auto rest = [&in] {
        std::string text;
        std::getline(in >> std::ws, text);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        return text;
    };
    // The simulator's EditFleet takes the change as a function and reports by text: empty means
    // done, anything else becomes the reason in the answer line.
    const auto run = [&](const std::function<std::string(CFleetEdits&)>& change) {
        const std::string error = sim.EditFleet(change);
        return error.empty() ? std::string("ok") : "error: " + error;
    };
    long company = 0;
    if (edit == "renumber" || edit == "removedevice") {
        in >> device;
        const std::string next = rest();
        // The new IDNO takes the rest of the line too, so that a blank inside it is noticed and
        // refused instead of the second word being dropped in silence.
        if (edit == "renumber" && !device.empty() && !next.empty() && next.find(' ') == std::string::npos)
            return run([&](CFleetEdits& e) { return e.RenumberDevice(device, next); });
        // Here the rest of the line must be empty: a second word makes the edit invalid.
        if (edit == "removedevice" && !device.empty() && next.empty())
            return run([&](CFleetEdits& e) { return e.RemoveDevice(device); });
    } else if (edit == "movedevice" || edit == "adddevice") {
        in >> device;
        // "fleet movedevice D1 Bus 7" gives device D1 and vehicle "Bus 7".
        const std::string vehicle = rest();
        if (!device.empty() && !vehicle.empty() && edit == "movedevice")
            return run([&](CFleetEdits& e) { return e.MoveDevice(device, vehicle); });
        // With both arguments present a movedevice has returned above, so this is adddevice.
        // AddDevice takes the vehicle first, the other way round from MoveDevice.
        if (!device.empty() && !vehicle.empty())
            return run([&](CFleetEdits& e) { return e.AddDevice(vehicle, device); });
    } else if (edit == "movevehicle") {
        in >> number;
        const std::string vehicle = rest();
        // The upper limit of INT_MAX makes the later cast to int lossless; negative company ids
        // are refused.
        if (ParseInt(number, 0, INT_MAX, &company) && !vehicle.empty())
            return run([&](CFleetEdits& e) { return e.MoveVehicle(vehicle, static_cast<int>(company)); });
    } else if (edit == "addvehicle") {
        in >> number >> device;
        const std::string vehicle = rest();
        if (ParseInt(number, 0, INT_MAX, &company) && !device.empty() && !vehicle.empty())
            return run([&](CFleetEdits& e) { return e.AddVehicle(vehicle, static_cast<int>(company), device); });
    } else if (edit == "removevehicle") {
        const std::string vehicle = rest();
        if (!vehicle.empty()) return run([&](CFleetEdits& e) { return e.RemoveVehicle(vehicle); });
    }
    return std::string(
        "error: usage: fleet renumber <device> <idno> | removedevice <device> | movedevice <device> <vehicle> | "
        "adddevice <device> <vehicle> | movevehicle <company> <vehicle> | addvehicle <company> <device> <vehicle> | "
        "removevehicle <vehicle>");
}

}  // namespace

// Words that are absent stay empty, and the branches use this both ways: an empty word means too
// few arguments, a filled one further on means too many.
std::string RunControlCommand(CPlatSim& sim, const std::string& line) {
    std::istringstream in(line);
    std::string verb, first, second, extra;
    in >> verb >> first >> second >> extra;
    long value = 0;
    // Goes first, so a verb handled there never reaches the comparisons below; no value means the
    // line was not one of its commands.
    if (auto answer = RunParamControlCommand(sim, line)) return *answer;
    if (verb == "push") {
        // The range is that of the 16-bit code passed to SendPush, so the cast below loses
        // nothing.
        if (second.empty() || !extra.empty() || !ParseInt(first, 0, 65535, &value))
            return "error: usage: push <code> <user>";
        // SendPush takes no user, so the name is compared with the logged-in client before
        // anything goes out.
        if (sim.Directory().ClientUser() != second) return "error: " + second + " is not logged in";
        if (!sim.Directory().SendPush(static_cast<uint16_t>(value))) return "error: the push was not sent";
        return "ok";
    }
    if (verb == "link") {
        // down: the directory and user servers answer nothing (a lost link); up: they answer again.
        if ((first != "down" && first != "up") || !second.empty()) return "error: usage: link down|up";
        // Both silence flags are switched together, so one word covers both servers.
        sim.Directory().SetSilent(first == "down", first == "down");
        return "ok";
    }
    if (verb == "version") {
        if (!second.empty() || !ParseInt(first, INT_MIN, INT_MAX, &value)) return "error: usage: version <n>";
        sim.SetClientVersion(static_cast<int32_t>(value));
        return "ok";
    }
    if (verb == "online") {
        if (first.empty() || !extra.empty() || !ParseInt(second, 0, 1, &value))
            return "error: usage: online <device> 0|1";
        if (!sim.State().SetOnline(first, value != 0)) return "error: no device " + first;
        return "ok";
    }
    if (verb == "devchange") {
        if (!first.empty()) return "error: usage: devchange";
        // Unlike push, no user is named: whoever is logged in gets the message.
        if (sim.Directory().ClientUser().empty()) return "error: nobody is logged in";
        if (!sim.Directory().SendPush(13)) return "error: the push was not sent";
        return "ok";
    }
    // The whole line is passed on, since the four words split above would break up a vehicle name
    // with blanks.
    if (verb == "fleet") return EditFleet(sim, line);
    if (verb == "controls") {
        if (!first.empty()) return "error: usage: controls";
        std::string out = "ok";
        // "0x" and eight digits with the terminator take 11 bytes. This buffer hides the outer
        // number of the same name within the branch.
        char value[16];
        for (const CCommandResponder::DeviceControl& control : sim.Commands().Controls()) {
            std::snprintf(value, sizeof value, "0x%08X", control.value);
            out += ' ' + control.devIdno + ',' + value + ',' + control.digest;
        }
        return out;
    }
    if (verb == "texts") {
        if (!first.empty()) return "error: usage: texts";
        std::string out = "ok";
        for (const CTextCommands::Entry& entry : sim.TextCommands().Received()) {
            // Works on a copy, so the received entry keeps its real text. Blanks and commas
            // separate the fields of the answer and must not occur inside one: "Stop, now" is
            // listed as "Stop__now".
            std::string text = entry.text;
            for (char& ch : text)
                if (ch == ' ' || ch == ',' || ch == '\n' || ch == '\r') ch = '_';
            out += ' ' + entry.form + ',' + entry.devIdno + ',' + text;
        }
        return out;
    }
    if (verb == "pwdresult") {
        if (!second.empty() || !ParseInt(first, 0, 255, &value)) return "error: usage: pwdresult <n>";
        // Queued for a single password change, whereas shieldresult below sets a default that
        // stays.
        sim.Commands().Queue(1, 9, CCommandResponder::Answer::WithResult(static_cast<uint8_t>(value)));
        return "ok";
    }
    if (verb == "voice") {
        if (!first.empty()) return "error: usage: voice";
        const CVoiceServer::Counts c = sim.LiveVideo().Voice().GetCounts();
        return "ok talkback " + std::to_string(c.talkbacks) + " echoed " + std::to_string(c.echoed) + " audio " +
               std::to_string(c.audios) + " tone " + std::to_string(c.toneFrames) + " broadcast " +
               std::to_string(c.broadcasts) + " devices " + std::to_string(c.broadcastDevices);
    }
    if (verb == "live") {
        // The live video connections playing now, how many of them asked for the audio, and the audio packets
        // sent to them.
        if (!first.empty()) return "error: usage: live";
        size_t playing = 0, asked = 0, audio = 0;
        for (const CRtspServer::Connection& c : sim.LiveVideo().Rtsp().Connections()) {
            // Connections that are closed or not playing are left out of all three totals, so the
            // audio count can fall when a client leaves.
            if (!c.playing || c.closed) continue;
            ++playing;
            asked += c.audioAsked ? 1 : 0;
            audio += c.audioSent;
        }
        return "ok playing " + std::to_string(playing) + " audio " + std::to_string(asked) + " audioframes " +
               std::to_string(audio);
    }
    if (verb == "shieldresult") {
        if (!second.empty() || !ParseInt(first, 0, 255, &value)) return "error: usage: shieldresult <n>";
        sim.Commands().SetDefault(kShieldMain, kShieldSub,
                                  CCommandResponder::Answer::WithResult(static_cast<uint8_t>(value)));
        return "ok";
    }
    if (verb == "silent") {
        // <main>/<sub> 0|1
        const size_t slash = first.find('/');
        long mainType = 0;
        long subType = 0;
        // The test for the slash comes first, so the substr calls run only with a real position.
        // "6/1" splits into main type 6 and sub type 1.
        if (slash == std::string::npos || !extra.empty() || !ParseInt(first.substr(0, slash), 0, 255, &mainType) ||
            !ParseInt(first.substr(slash + 1), 0, 65535, &subType) || !ParseInt(second, 0, 1, &value))
            return "error: usage: silent <main>/<sub> 0|1";
        sim.UserData().SetSilent(static_cast<uint8_t>(mainType), static_cast<uint16_t>(subType), value != 0);
        return "ok";
    }
    if (verb == "diskfault") {
        if (first.empty() || !extra.empty() || !ParseInt(second, 0, 1, &value))
            return "error: usage: diskfault <device> 0|1";
        if (!sim.State().SetDiskFault(first, value != 0)) return "error: no device " + first;
        return "ok";
    }
    if (verb == "feestate") {
        long code = 0;
        if (first.empty() || !ParseInt(second, INT_MIN, INT_MAX, &code) || !ParseInt(extra, INT_MIN, INT_MAX, &value))
            return "error: usage: feestate <device> <code> <detail>";
        if (!sim.State().SetFeeState(first, static_cast<int32_t>(code), static_cast<int32_t>(value)))
            return "error: no device " + first;
        return "ok";
    }
    if (verb == "picture") {
        if (first.empty() || !extra.empty() || !ParseInt(second, 0, 15, &value))
            return "error: usage: picture <device> <channel>";
        // The device is looked up before a serial is drawn or a record built.
        if (sim.State().FindDevice(first) == nullptr) return "error: no device " + first;
        // Keys of their own, far above the rotation's, so each push names a new picture.
        static std::atomic<uint64_t> serial{1000000000};
        // The first picture gets 1000000001. The atomic keeps numbers distinct even if two
        // commands run at once.
        const uint64_t alarm = ++serial;
        const std::vector<uint8_t> record =
            CAlarmActivity::PictureAlarm(sim.State(), first, static_cast<int>(value), alarm);
        if (sim.Subs().Push(kAlarmSubscription, record, 0) == 0) return "error: no client subscribes to alarms";
        // The path is made from the same number as the pushed record, so the caller can match the
        // later download to this command.
        return "ok " + CAlarmActivity::DevicePicturePath(first, std::to_string(alarm));
    }
    if (verb == "alarm") {
        // 32767 is the largest value of the signed 16-bit type that the cast below produces.
        if (first.empty() || !extra.empty() || !ParseInt(second, 0, 32767, &value))
            return "error: usage: alarm <device> <type>";
        if (sim.State().FindDevice(first) == nullptr) return "error: no device " + first;
        // Starts a thousand million above the picture serials, which keeps the keys of the two
        // commands apart.
        static std::atomic<uint64_t> serial{2000000000};
        const uint64_t key = ++serial;
        const std::vector<uint8_t> record =
            CAlarmActivity::AlarmOfType(sim.State(), first, static_cast<int16_t>(value), key);
        if (sim.Subs().Push(kAlarmSubscription, record, 0) == 0) return "error: no client subscribes to alarms";
        return "ok A" + std::to_string(key);
    }
    if (verb == "transfers")
        return first.empty() ? DescribeTransfers(sim.Data().Connections()) : "error: usage: transfers";
    if (verb == "ptz") {
        if (first.empty() || !second.empty()) return "error: usage: ptz <device>";
        std::string out = "ok";
        for (const PtzCommand& command : sim.PtzLog().CommandsOf(first))
            out += ' ' + std::to_string(command.code) + ':' + std::to_string(command.parameter) + ':' +
                   std::to_string(command.speed);
        return out;
    }
    // Receives the verb and two words, and is asked only when no verb above matched.
    if (auto answer = RunStatisticsControl(sim, verb, first, second)) return *answer;
    if (verb == "jt808") {
        char* end = nullptr;
        // Base 16 accepts the identifier with or without the prefix: "31" and "0x31" name the same
        // parameter.
        const unsigned long id = std::strtoul(first.c_str(), &end, 16);
        // Where unsigned long has 64 bits a longer number would parse, so the limit is tested
        // before the cast to 32 bits.
        if (first.empty() || *end != '\0' || id > 0xFFFFFFFFul || !second.empty())
            return "error: usage: jt808 <hex id>";
        std::string out = "ok ";
        char hex[3];
        for (uint8_t byte : sim.ConfigDevice808().Value(static_cast<uint32_t>(id))) {
            // Two digits and the terminator fill the buffer exactly. The stored bytes 01 F4 are
            // printed as "01F4".
            std::snprintf(hex, sizeof hex, "%02X", byte);
            out += hex;
        }
        return out;
    }
    return "error: unknown command (push <code> <user>, version <n>, online <device> 0|1, devchange, fleet <edit>, "
           "controls, "
           "pwdresult <n>, voice, shieldresult <n>, silent <main>/<sub> 0|1, diskfault <device> 0|1, feestate <device> "
           "<code> <detail>, transfers, picture <device> <channel>, alarm <device> <type>, ptz <device>, jt808 <hex "
           "id>, flow <device>, "
           "oilcal, cfgfile, cfgerror, paramreply, holdtransfers)";
}

}  // namespace platsim
