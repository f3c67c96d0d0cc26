#pragma once

// The test control's "recsearch" commands, on the record search page:
//   recsearch search [<vehicle IDNO>]  the page shown, the vehicle (else the first demo vehicle with a device)
//                                      chosen and today's recordings searched on its device: "ok <vehicle id>"
//   recsearch state                    "ok searching=<0|1> files=<files sent to the results> vehicle=<id>"
// The verbs register themselves (the .cpp); other files of the library use what is declared here.

namespace shell {

// The page shown and today's recordings (or files of another type: 1 pictures, 4 device logs) searched for the
// vehicle (-1: the first with a device) at a location (kLocationDevice, ...); the vehicle's id, -1 when there
// is no page or no such vehicle. The tour's pictures start the same way.
int SearchTodaysRecordings(int nVehicleId = -1, int nLocation = 1, int nFileType = 2);

}  // namespace shell
