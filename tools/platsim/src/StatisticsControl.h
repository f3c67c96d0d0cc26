#pragma once

// The control commands that show what the statistics windows wrote (ControlCommands.h lists them):
//   flow <device>   the device's flow record: "ok monitor=<0|1> dayremind=<0|1> monthremind=<0|1>
//                   daylimit=<MB> monthlimit=<MB> daypercent=<n> monthpercent=<n> settlement=<day> today=<MB>
//                   month=<MB>" (MB with two decimals)
//   oilcal          the stored calibration records in IDNO order: "ok" and, for each,
//                   " <vehicle>:<seconds>:<change>:<resistances>:<volumes>"

#include <optional>
#include <string>

namespace platsim {

class CPlatSim;

// The answer when verb is one of these commands, else nothing.
std::optional<std::string> RunStatisticsControl(CPlatSim& sim, const std::string& verb, const std::string& first,
                                                const std::string& second);

}  // namespace platsim
