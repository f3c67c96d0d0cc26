#pragma once

// The checks of the time-range picker, without a window: a chosen span must lie inside the allowed one and
// end after it starts; times are seconds of the day.

#include <QString>

#include <optional>

namespace controls {

struct Hms {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};
// A second count limited to 86399 and split.
Hms SplitSeconds(unsigned seconds);
// "hh:mm:ss" of a second count (limited to 86399).
QString FormatHms(unsigned seconds);

// Why a chosen span is refused: the language text and what follows it; nothing when it is accepted.
struct TimeRangeProblem {
    int textId = 0;
    QString suffix;
};
std::optional<TimeRangeProblem> CheckTimeRange(unsigned allowedStart, unsigned allowedEnd, unsigned chosenStart,
                                               unsigned chosenEnd);

}  // namespace controls
