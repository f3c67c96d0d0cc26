#pragma once

// The device tree's pictures in the common image folder: the root, the group, the channel states and a vehicle
// of each of the 8 icon types in each of the 7 states (alarm, offline, online, parked with ACC on, stopped with
// ACC off, stopped with ACC on, IO state), 18 x 16 on white (the tree's mask colour).

#include <QString>

namespace skinpaint {

// Paints every file the device tree's image list names into folder. False when one could not be written.
bool PaintTreeImages(const QString& folder);

}  // namespace skinpaint
