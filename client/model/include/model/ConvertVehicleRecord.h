#pragma once

#include "model/ModelRecords.h"

namespace model {

// A copy of a vehicle record with every text field re-encoded from UTF-8 to the ANSI code page within its
// width (for the report plug-in, which reads ANSI): the IDNO, the display name (name joined with its
// extension, into the name field), the short text, the extension, and the body's texts by device type
// (1: video body; 3: DVS body; 2: GPS-terminal texts; other types: none). A converted text is cut at a
// character boundary and always NUL-terminated inside its field.
DevListVehicle ConvertVehicleRecordToAnsi(const DevListVehicle& source);

}  // namespace model
