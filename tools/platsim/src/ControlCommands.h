#pragma once

// The line commands of "platsim --control" (read from standard input while the server runs):
//   push <code> <user>   sends push 1/<code> to <user>'s logged-in client
//   version <n>          publishes client version n from the next application-information request on
//   online <device> 0|1  takes the device (by IDNO) offline or online; status replies say so from now on
//   devchange            tells the logged-in client that the device list changed (push 1/13)
//   fleet <edit>         edits the fleet the device lists describe (CFleetEdits), for the next devchange:
//                        renumber <device> <new IDNO>, removedevice <device>, movedevice <device> <vehicle>,
//                        adddevice <device> <vehicle>, movevehicle <company> <vehicle>,
//                        addvehicle <company> <device> <vehicle>, removevehicle <vehicle> (IDNOs, a vehicle's last:
//                        it may hold blanks; a company by id)
//   pwdresult <n>        answers the next password change with result n, changing nothing
//   shieldresult <n>     answers the user's alarm shield commands with result n from now on (0 accepts)
//   texts                lists the texts, SMS, dispatch commands and port data received: "ok" and, for each,
//                        " <form>,<device>,<text>" (blanks, commas and line breaks of the text as "_")
//   controls             lists the device controls received: "ok" and, for each, " <device>,<value 0x...>,<digest>"
//   silent <m>/<s> 0|1   user-server requests of main type m and sub type s are recorded and never answered (1), or
//                        answered again (0)
//   diskfault <device> 0|1  the device's status reports its disk failed (1) or ready (0) from now on
//   feestate <device> <code> <detail>  the device's status carries that fee state from now on (code 0: none)
//   transfers            "ok uploads=<n> deliveries=<device>:<file kind>:<device file>,...": files taken from the
//                        client and stored files sent on to devices (TransferLog.h)
//   ptz <device>         the pan-tilt-zoom commands the device received, in order: "ok" and, for each,
//                        " <code>:<parameter>:<speed>"
//   jt808 <hex id>       the JT/T 808 terminal's stored value of the parameter: "ok <value bytes in hex>" (empty
//                        when it holds none)
//   picture <device> <channel>  pushes a type-129 alarm of the device (by IDNO) announcing a picture of the channel,
//                        which the record service then downloads as a JPEG (AlarmActivity.h): "ok <picture path>"
//   flow <device>, oilcal  the flow record and calibration records the statistics windows wrote
//                        (StatisticsControl.h)
// and those of ParamControlCommands.h (configuration files and parameter answers of single devices).
// Each command answers one line: "ok" or "error: <reason>".

#include <string>

namespace platsim {

class CPlatSim;

std::string RunControlCommand(CPlatSim& sim, const std::string& line);

// A whole decimal number in [low, high] (the control lines' arguments).
bool ParseInt(const std::string& text, long low, long high, long* out);

}  // namespace platsim
