#pragma once

// The demo bus lines of the bus-line build: the line service's start and end points and vehicle types
// (webquill's "line/startpoints", "line/endpoints", "line/vehicletypes": UTF-8, one name per line), and the
// server's answers to that build's queries (4/20): the variant query (type 2) with two 1196-byte line
// records, and the task query (type 1, kind 9 at the end of its text) with three 1080-byte tasks, one of
// which names a device the fleet does not have.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Fleet.h"
#include "UserDataServer.h"

namespace platsim {

inline const char* const kLineStartPointsPath = "line/startpoints";
inline const char* const kLineEndPointsPath = "line/endpoints";
inline const char* const kLineVehicleTypesPath = "line/vehicletypes";

constexpr size_t kLineRecordSize = 1196;
constexpr size_t kTaskRecordSize = 1080;
// Data frames of the custom query carry this kind.
constexpr uint32_t kCustomQueryDataKind = 25;
constexpr uint32_t kCustomQueryCountKind = 24;
inline const char* const kUnknownTaskDevice = "NO-SUCH-DEVICE";

std::string LineStartPoints();
std::string LineEndPoints();
std::string LineVehicleTypes();

// The records answering a custom query's request body; none for a query of another kind.
std::optional<std::vector<CUserDataServer::QueryRecord>> AnswerBusLineQuery(const CFleet& fleet,
                                                                            std::span<const uint8_t> body);

}  // namespace platsim
