#pragma once

// The demo bus lines of the bus-line build: the line service's start and end points and vehicle types
// (webquill's "line/startpoints", "line/endpoints", "line/vehicletypes": UTF-8, one name per line).

#include <string>

namespace platsim {

inline const char* const kLineStartPointsPath = "line/startpoints";
inline const char* const kLineEndPointsPath = "line/endpoints";
inline const char* const kLineVehicleTypesPath = "line/vehicletypes";

std::string LineStartPoints();
std::string LineEndPoints();
std::string LineVehicleTypes();

}  // namespace platsim
