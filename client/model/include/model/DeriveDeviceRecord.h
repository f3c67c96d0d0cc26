#pragma once

#include "model/ModelRecords.h"

namespace model {

// Builds the one device of a vehicle for servers whose version is not 2, into a zeroed record: the
// vehicle's id, its IDNO as the device IDNO, its name as the owner text, channel, IO and sensor lists
// "1,2,...,n" from the vehicle's counts, type, feature word, kind and state fields, online value, the main
// device flag, and the vehicle's body moved by 44 bytes. A list holds only the whole numbers that fit its
// 40-byte field with a terminating NUL.
DevListDevice DeriveDeviceRecord(const DevListVehicle& vehicle);

}  // namespace model
