/*
 * Reduces the data server's connection list to what tests ask about transfers to devices. KindOf
 * reads the transfer kind of a connection, and the three listing functions filter on it, keeping
 * the order of the input. DescribeTransfers joins their results into one text line. Nothing is
 * stored between calls.
 */
#include "TransferLog.h"

#include "netcommon/Wire.h"

namespace platsim {

using namespace netcommon;

namespace {

constexpr size_t kRecordSize = 404;
constexpr uint32_t kKindDeviceUpgrade = 2;
constexpr uint32_t kKindDeviceFile = 5;

// Gives 0 unless the request holds a full record, so a nonzero kind is what lets callers read
// fixed offsets: the last field, 32 bytes at 372, ends exactly at 404.
uint32_t KindOf(const CDataServer::Connection& c) {
    return c.subType == 7 && c.request.size() >= kRecordSize ? ReadU32(c.request.data()) : 0;
}

}  // namespace

int CountUploads(const std::vector<CDataServer::Connection>& connections) {
    int uploads = 0;
    for (const auto& c : connections) {
        const uint32_t kind = KindOf(c);
        if (c.resultSent && (kind == 1 || kind == 3 || kind == 6 || kind == 7)) ++uploads;
    }
    return uploads;
}

std::vector<DeviceDelivery> Deliveries(const std::vector<CDataServer::Connection>& connections) {
    std::vector<DeviceDelivery> out;
    for (const auto& c : connections) {
        // A delivery is listed whether or not its result was sent, unlike uploads and upgrades,
        // which need resultSent.
        if (KindOf(c) != kKindDeviceFile) continue;
        DeviceDelivery d;
        d.devIdno = ReadText(&c.request[4], 32);
        d.storedName = ReadText(&c.request[40], 260);
        d.value = static_cast<int>(ReadU32(&c.request[368]));
        d.deviceFile = ReadText(&c.request[372], 32);
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<std::string> Upgrades(const std::vector<CDataServer::Connection>& connections) {
    std::vector<std::string> out;
    for (const auto& c : connections)
        if (KindOf(c) == kKindDeviceUpgrade && c.resultSent) out.push_back(ReadText(&c.request[4], 32));
    return out;
}

std::string DescribeTransfers(const std::vector<CDataServer::Connection>& connections) {
    std::string out = "ok uploads=" + std::to_string(CountUploads(connections)) + " deliveries=";
    bool first = true;
    for (const DeviceDelivery& d : Deliveries(connections)) {
        if (!first) out += ',';
        first = false;
        out += d.devIdno + ':' + std::to_string(d.value) + ':' + d.deviceFile;
    }
    out += " upgrades=";
    first = true;
    for (const std::string& device : Upgrades(connections)) {
        if (!first) out += ',';
        first = false;
        out += device;
    }
    return out;
}

}  // namespace platsim
