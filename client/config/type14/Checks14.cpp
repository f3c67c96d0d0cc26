#include "Checks14.h"

#include "config/DlgCfgBase.h"

namespace config {

namespace {

// Digits only, so the value is the decimal number (capped: anything longer is far out of range).
qlonglong DigitsValue(const QString& digits) {
    return digits.size() > 9 ? 1000000000LL : digits.toLongLong();
}

}  // namespace

bool VolumesInRange(const QStringList& volumes) {
    for (const QString& volume : volumes) {
        if (!CDlgCfgBase::IsNumeric(volume) || DigitsValue(volume) > 15) return false;
    }
    return true;
}

bool TimeoutInRange(const QString& minutes) {
    return CDlgCfgBase::IsNumeric(minutes) && DigitsValue(minutes) <= 255;
}

std::optional<QString> FirstBadInterval(const QString& gps, const QString& heartbeat) {
    for (const QString& interval : {gps, heartbeat}) {
        if (!CDlgCfgBase::IsNumeric(interval) || DigitsValue(interval) > 600) return interval;
    }
    return std::nullopt;
}

}  // namespace config
