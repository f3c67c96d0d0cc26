/*
 * Answers the custom queries about bus lines from two fixed lines and the fleet's first three
 * devices. AnswerBusLineQuery reads the query type and text from the body and picks either the
 * line records or the task records. Both answers begin with a count record, which must match the
 * data records after it. A query it does not know gives nullopt, so the caller can tell it from an
 * empty answer.
 */
#include "BusLines.h"

#include <ctime>

#include "netcommon/Wire.h"

namespace platsim {

namespace {

// Request body of the custom query: code 4, query type 4, text 1024.
constexpr size_t kQueryTypeOffset = 4;
constexpr size_t kQueryTextOffset = 8;
constexpr size_t kQueryTextSize = 1024;
constexpr uint32_t kVariantQueryType = 2;
constexpr uint32_t kTaskQueryType = 1;

struct DemoLine {
    int32_t id;
    const char* name;
    const char* first;  // line record texts: start and end point
    const char* second;
};
// LineStartPoints and LineEndPoints repeat these start and end points as literals, so a change
// here has to be made there too.
constexpr DemoLine kLines[] = {{701, "Line 7", "North Station", "Airport"},
                               {702, "Line 12", "Harbour Gate", "University"}};

std::vector<uint8_t> LineRecord(const DemoLine& line) {
    std::vector<uint8_t> record(kLineRecordSize, 0);
    netcommon::WriteU32(&record[0], static_cast<uint32_t>(line.id));
    netcommon::WriteText(&record[4], 64, line.name, 63);
    return record;
}

std::vector<uint8_t> TaskRecord(int32_t id, const DemoLine& line, const std::string& first, const std::string& second) {
    std::vector<uint8_t> task(kTaskRecordSize, 0);
    netcommon::WriteU32(&task[0], static_cast<uint32_t>(id));
    netcommon::WriteText(&task[4], 40, line.name, 39);
    netcommon::WriteText(&task[44], 40, first, 39);
    netcommon::WriteText(&task[84], 40, second, 39);
    // The 168-byte line record of the line store: start point, end point.
    netcommon::WriteText(&task[640], 64, line.first, 63);
    netcommon::WriteText(&task[640 + 64], 64, line.second, 63);
    // Begin and end (packed times) today: task n runs from 6 + 2n o'clock for 90 minutes.
    const std::time_t now = std::time(nullptr);
    // Packed from the low end: years since 2000 in 6 bits, month in 4, day in 5, hour in 5, then
    // the minute. So 7:30 adds (7 << 15) | (30 << 20) to the date.
    std::tm today{};
    localtime_r(&now, &today);
    const auto packed = [&today](uint32_t hour, uint32_t minute) {
        return (static_cast<uint32_t>(today.tm_year + 1900 - 2000) & 0x3F) |
               (static_cast<uint32_t>(today.tm_mon + 1) << 6) | (static_cast<uint32_t>(today.tm_mday) << 10) |
               (hour << 15) | (minute << 20);
    };
    // Task 1 runs from 8:00 to 9:30 and task 3 from 12:00 to 13:30, local time. Ids up to 8 end
    // within the day; 9 would start at hour 24.
    const uint32_t hour = 6 + 2 * static_cast<uint32_t>(id);
    netcommon::WriteU32(&task[808], packed(hour, 0));
    netcommon::WriteU32(&task[812], packed(hour + 1, 30));
    netcommon::WriteU32(&task[820], 0);  // active
    return task;
}

// The answer's first frame: how many records follow.
CUserDataServer::QueryRecord CountRecord(size_t count) {
    std::vector<uint8_t> bytes(4, 0);
    netcommon::WriteU32(bytes.data(), static_cast<uint32_t>(count));
    return {kCustomQueryCountKind, std::move(bytes)};
}

std::vector<std::string> DeviceIdnos(const CFleet& fleet) {
    std::vector<std::string> idnos;
    for (const Vehicle& vehicle : fleet.vehicles)
        for (const Device& device : vehicle.devices) idnos.push_back(device.idno);
    return idnos;
}

}  // namespace

std::string LineStartPoints() {
    return "North Station\nHarbour Gate\n";
}

std::string LineEndPoints() {
    return "Airport\nUniversity\n";
}

std::string LineVehicleTypes() {
    return "City bus\nArticulated bus\nMinibus\n";
}

std::optional<std::vector<CUserDataServer::QueryRecord>> AnswerBusLineQuery(const CFleet& fleet,
                                                                            std::span<const uint8_t> body) {
    // The body needs 8 + 1024 = 1032 bytes; this one test covers both reads below.
    if (body.size() < kQueryTextOffset + kQueryTextSize) return std::nullopt;
    const uint32_t type = netcommon::ReadU32(&body[kQueryTypeOffset]);
    const std::string text = netcommon::ReadText(&body[kQueryTextOffset], kQueryTextSize);
    std::vector<CUserDataServer::QueryRecord> records;
    if (type == kVariantQueryType) {
        records.push_back(CountRecord(std::size(kLines)));
        for (const DemoLine& line : kLines) records.push_back({kCustomQueryDataKind, LineRecord(line)});
        return records;
    }
    // Kind 9: the line tasks of the device tree; kind 7: a line's tasks in a span (the track replay's task list).
    const auto endsWith = [&text](const char* kind) {
        // The size test comes first because a shorter text would make the position wrap and
        // compare throw. The comma belongs to the ending, so a text ending in ",17" does not pass
        // as kind 7.
        return text.size() >= 2 && text.compare(text.size() - 2, 2, kind) == 0;
    };
    const bool taskQuery = type == kTaskQueryType && (endsWith(",9") || endsWith(",7"));
    if (!taskQuery) return std::nullopt;
    const std::vector<std::string> idnos = DeviceIdnos(fleet);
    // The tasks below index three devices. A smaller fleet gets an empty list without a count
    // record, not nullopt, as the query itself was recognised.
    if (idnos.size() < 3) return records;
    records.push_back(CountRecord(3));
    records.push_back({kCustomQueryDataKind, TaskRecord(1, kLines[0], idnos[0], idnos[1])});
    records.push_back({kCustomQueryDataKind, TaskRecord(2, kLines[0], idnos[1], idnos[2])});
    // The second device of this task is kUnknownTaskDevice instead of one taken from the fleet.
    records.push_back({kCustomQueryDataKind, TaskRecord(3, kLines[1], idnos[2], kUnknownTaskDevice)});
    return records;
}

}  // namespace platsim
