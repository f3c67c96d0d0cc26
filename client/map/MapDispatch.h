#pragma once

// The dispatch command window as the map panes fill it: the command module owns the window, reached through the
// map's host table; the map decides the position, the targets and the command id. UI thread only.

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

#include "model/ModelRecords.h"

class CVehicleBase;

namespace mapdispatch {

using Target = std::pair<int32_t, QString>;  // vehicle id, name

bool IsWindowVisible();
// Each command gets a new id; or every command carries the given one (an alarm's).
void UseNewIds();
void UseGivenId(const QString& id);
// In millionths of a degree.
void SetPosition(int32_t longitude, int32_t latitude);
// The position of a decimal text pair, in millionths (a text that is not a number reads as 0).
std::pair<int32_t, int32_t> PositionOfTexts(const QString& longitude, const QString& latitude);
// The record's position converted for the current map, in millionths; unconverted when the map library
// refuses.
std::pair<int32_t, int32_t> ConvertedPosition(const model::GpsRecord& gps);
// Whether the vehicle's main device takes dispatch commands: online, of device type 2.
bool IsTarget(const CVehicleBase& vehicle);
// (vehicle id, name of its main device) of each vehicle that is a target, in order.
std::vector<Target> TargetsOf(const std::vector<int>& vehicleIds);
// The window lists the targets (all checked) and comes up centred, its input focused.
void ShowWithTargets(const std::vector<Target>& targets);

}  // namespace mapdispatch
