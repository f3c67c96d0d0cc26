#pragma once

// The control lines of "platsim --control" for device parameters and configuration files:
//   cfgfile <device> [<text>]   with a text: the device's configuration file is that text from now on; without:
//                               "ok <the file's bytes in hex>" (empty when it holds none)
//   cfgerror <device> <code>    downloads of the device's configuration file get an error frame with the code (36:
//                               the device has no such file) from now on; 0 serves the file again
//   paramreply <device> text <text>   the device answers every 2/46 with a parameter block holding the text
//   paramreply <device> length <n>    ... with the length word n (-1..5000) over a block filled with 'r'
//   paramreply <device> delay <ms>   ... as its kind does, but ms (1..60000) later
//   paramreply <device> silent       ... never
//   paramreply <device> off           the device answers as its kind does again
//   holdtransfers 0|1           uploads and transfers to devices stay without progress and result (1) or finish (0)

#include <optional>
#include <string>

namespace platsim {

class CPlatSim;

// The answer to one of these lines; nothing when the line is none of them.
std::optional<std::string> RunParamControlCommand(CPlatSim& sim, const std::string& line);

}  // namespace platsim
