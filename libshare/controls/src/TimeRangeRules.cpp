/*
 * Splits and formats seconds of a day and checks a chosen time range against an allowed one.
 */
#include "controls/TimeRangeRules.h"

#include <algorithm>

#include "foundation/Language.h"

namespace controls {

Hms SplitSeconds(unsigned seconds) {
    // Caps at 23:59:59, so 86400 gives the same as 86399; 3661 gives 1, 1 and 1.
    const unsigned s = std::min(seconds, 86399u);
    return Hms{static_cast<int>(s / 3600), static_cast<int>((s % 3600) / 60), static_cast<int>(s % 60)};
}

QString FormatHms(unsigned seconds) {
    const Hms t = SplitSeconds(seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(t.hours, 2, 10, QChar('0'))
        .arg(t.minutes, 2, 10, QChar('0'))
        .arg(t.seconds, 2, 10, QChar('0'));
}

// Returns the first problem found, or nullopt if the range is fine. Touching the allowed limits is
// accepted, but a range whose end equals its start is refused.
std::optional<TimeRangeProblem> CheckTimeRange(unsigned allowedStart, unsigned allowedEnd, unsigned chosenStart,
                                               unsigned chosenEnd) {
    if (chosenStart < allowedStart) return TimeRangeProblem{LangId(80201), FormatHms(allowedStart)};
    if (chosenEnd > allowedEnd) return TimeRangeProblem{LangId(80202), FormatHms(allowedEnd)};
    if (chosenEnd <= chosenStart) return TimeRangeProblem{LangId(80203), QString()};
    return std::nullopt;
}

}  // namespace controls
