/*
 * Each check returns at its first failed rule, so the order of the tests decides which text the
 * user sees.
 */
#include "command/parameters/DeviceSettingChecks.h"

#include <cmath>

namespace {

bool OnlyLettersAndDigits(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))) return false;
    }
    return true;
}

}  // namespace

int CheckGpsInterval(const QString& text, int& seconds) {
    // Tested before trimming: a text of spaces alone gets 64003.
    if (text.isEmpty()) return 64002;
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0 || value > 3600) return 64003;
    seconds = static_cast<int>(value);
    return 0;
}

int CheckDevTimeMinutes(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return 10528;
    // 60.9 counts as 60 and passes, while 0.9 becomes 0 and fails.
    const double minutes = std::trunc(value);
    return minutes >= 1 && minutes <= 60 ? 0 : 10528;
}

int CheckDevLogin(const QString& user, const QString& password) {
    // Empty texts pass this test and reach the next one.
    if (!OnlyLettersAndDigits(user) || !OnlyLettersAndDigits(password)) return 39735;
    if (user.isEmpty() || password.isEmpty()) return 39733;
    if (user.size() > kDevLoginMaxChars || password.size() > kDevLoginMaxChars) return 39734;
    return 0;
}
