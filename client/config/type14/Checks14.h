#pragma once

// The checks of the type-14 pages before a SET, without widgets.

#include <QString>
#include <QStringList>

#include <optional>

namespace config {

// Every volume at most 15 (an empty box counts as 0; the boxes take digits only).
bool VolumesInRange(const QStringList& volumes);
// The parking timeout in minutes: at most 255.
bool TimeoutInRange(const QString& minutes);
// The first of the GPS and heartbeat intervals (in that order) that is not digits only or is above 600:
// its text, for the message "<text>:<16000>"; nothing when both pass (an empty text passes).
std::optional<QString> FirstBadInterval(const QString& gps, const QString& heartbeat);

}  // namespace config
