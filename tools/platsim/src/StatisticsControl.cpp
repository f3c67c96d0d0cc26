/*
 * Answers two text commands by turning stored binary records into one line of text.
 * RunStatisticsControl checks the arguments and fetches the records, and the helpers above it read
 * fields at fixed byte offsets. An error is an answer too, so an empty optional only means that
 * the verb belongs to someone else.
 */
#include "StatisticsControl.h"

#include <bit>
#include <cstdio>

#include "PlatSim.h"
#include "netcommon/Wire.h"

namespace platsim {

namespace {

std::string Mb(const CFlowStore::Record& r, size_t offset) {
    char text[32];
    // The word holds the bits of a float, not a whole number, so it is reinterpreted and not
    // converted: 0x3FC00000 prints as "1.50".
    std::snprintf(text, sizeof text, "%.2f", std::bit_cast<float>(netcommon::ReadU32(&r[offset])));
    return text;
}

std::string Int(const CFlowStore::Record& r, size_t offset) {
    // The cast keeps negative values readable: 0xFFFFFFFF prints as -1.
    return std::to_string(static_cast<int32_t>(netcommon::ReadU32(&r[offset])));
}

std::string DescribeFlow(const CFlowStore::Record& r) {
    return "ok monitor=" + Int(r, 0) + " dayremind=" + Int(r, 4) + " monthremind=" + Int(r, 8) +
           " daylimit=" + Mb(r, 12) + " monthlimit=" + Mb(r, 16) + " daypercent=" + Int(r, 20) +
           " monthpercent=" + Int(r, 24) + " settlement=" + Int(r, 28) + " today=" + Mb(r, 64) + " month=" + Mb(r, 68);
}

std::string DescribeCalibrations(const std::vector<std::vector<uint8_t>>& records) {
    std::string out = "ok";
    for (const std::vector<uint8_t>& r : records) {
        // A record too short for the fixed offsets below is left out of the answer without an
        // error.
        if (r.size() < COilCalibStore::kRecordSize) continue;
        out += ' ' + netcommon::ReadText(&r[0], 32) + ':' +
               std::to_string(static_cast<int32_t>(netcommon::ReadU32(&r[32]))) + ':' +
               std::to_string(static_cast<int32_t>(netcommon::ReadU32(&r[36]))) + ':' +
               netcommon::ReadText(&r[40], 512) + ':' + netcommon::ReadText(&r[552], 512);
    }
    return out;
}

}  // namespace

std::optional<std::string> RunStatisticsControl(CPlatSim& sim, const std::string& verb, const std::string& first,
                                                const std::string& second) {
    if (verb == "flow") {
        if (first.empty() || !second.empty()) return "error: usage: flow <device>";
        // The device is looked up first, so an unknown name gets an error and not a flow record.
        if (sim.State().FindDevice(first) == nullptr) return "error: no device " + first;
        return DescribeFlow(sim.Flow().Stored(first));
    }
    if (verb == "oilcal") {
        if (!first.empty()) return "error: usage: oilcal";
        return DescribeCalibrations(sim.OilCalibStore().Records());
    }
    return std::nullopt;
}

}  // namespace platsim
