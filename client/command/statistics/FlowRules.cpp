/*
 * Counts the days to a settlement day and turns the flow windows' texts into checked numbers and
 * back. Texts are tested character by character before they are converted, so signs, blanks and
 * exponents fail. CheckFlowSettings stops at the first bad field; ApplyFlowSettings converts the
 * same input without checking ranges again, apart from the settlement day, so the check belongs
 * before it. No state is kept between calls.
 */
#include "command/statistics/FlowRules.h"

#include <algorithm>
#include <cmath>

#include "command/statistics/NetFlowRecord.h"

namespace {

constexpr int kMaxLimitMB = 1024000;
constexpr int kMaxPercent = 99;

// Compares with 0 to 9 directly, so digits of other scripts fail too.
bool IsDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A digits-only text from low to high (a text too long for an int is out of range).
bool DigitsInRange(const QString& text, int low, int high) {
    if (!IsDigits(text)) return false;
    bool ok = false;
    // Read as 64 bits, so 3000000000 is compared with the limit instead of failing to convert; a
    // longer text clears ok.
    const qlonglong value = text.toLongLong(&ok);
    return ok && value >= low && value <= high;
}

}  // namespace

int DaysInMonth(int year, int month) {
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        case 2:
            return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
        default:
            return 0;
    }
}

// For 20 February 2024 and settlement day 10 this gives 29 + 10 - 20 + 1 = 20; on the 5th it gives
// 10 - 5 + 1 = 6, and on the 10th the full 29.
int DaysToSettlement(int year, int month, int day, int settlementDay) {
    const int n = DaysInMonth(year, month);
    if (day < settlementDay) return settlementDay - day + 1;
    if (day > settlementDay) return n + settlementDay - day + 1;
    return n;
}

bool IsDecimalText(const QString& text) {
    // The length is tested first, since front and back need a text that isn't empty.
    if (text.size() < 3 || text.front() == u'.' || text.back() == u'.' || text.count(u'.') != 1) return false;
    for (QChar c : text)
        if (c != u'.' && (c < u'0' || c > u'9')) return false;
    return true;
}

std::optional<int> ValidateValue(const QString& text) {
    if (IsDigits(text)) {
        if (!DigitsInRange(text, 0, kMaxCorrectionMB)) return std::nullopt;
        return text.toInt();
    }
    if (!IsDecimalText(text)) return std::nullopt;
    const double value = text.toDouble();
    // Compared before the cut: 10240.5 is refused, while 12.9 passes and gives 12.
    if (value < 0 || value > kMaxCorrectionMB) return std::nullopt;
    return static_cast<int>(value);
}

FlowSettingsFault CheckFlowSettings(const FlowSettingsInput& input) {
    if (!input.monitorOn) return {};
    if (!DigitsInRange(input.settlementDay, 1, 31)) return {FlowSettingsField::SettlementDay, 68027};
    if (!DigitsInRange(input.monthLimit, 0, kMaxLimitMB)) return {FlowSettingsField::MonthLimit, 68042};
    if (!DigitsInRange(input.dayLimit, 0, kMaxLimitMB)) return {FlowSettingsField::DayLimit, 68043};
    // A percentage counts only while its reminder is on, so a leftover text can't block the write.
    if (input.dayRemindOn && !DigitsInRange(input.dayPercent, 0, kMaxPercent))
        return {FlowSettingsField::DayPercent, 68044};
    if (input.monthRemindOn && !DigitsInRange(input.monthPercent, 0, kMaxPercent))
        return {FlowSettingsField::MonthPercent, 68045};
    return {};
}

QString LimitText(float limitMB) {
    // Clamping would let a NaN through, and converting one to int is undefined. Clamping before
    // the cast likewise keeps huge values within int.
    if (std::isnan(limitMB)) return QStringLiteral("0");
    const double clamped = std::clamp(static_cast<double>(limitMB), 0.0, static_cast<double>(kMaxLimitMB));
    return QString::number(static_cast<int>(clamped));
}

void ApplyFlowSettings(const FlowSettingsInput& input, NetFlowRecord& record) {
    record.monthLimitMB = input.monthLimit.toFloat();
    record.dayLimitMB = input.dayLimit.toFloat();
    const int day = input.settlementDay.toInt();
    record.settlementDay = day < 0 || day > 31 ? 1 : day;
    // An unchecked percentage that is empty or no number is stored as 0.
    record.monthRemindPercent = input.monthPercent.toInt();
    record.dayRemindPercent = input.dayPercent.toInt();
    record.monitorOn = input.monitorOn ? 1 : 0;
    record.dayRemindOn = input.dayRemindOn ? 1 : 0;
    record.monthRemindOn = input.monthRemindOn ? 1 : 0;
}
