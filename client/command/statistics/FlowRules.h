#pragma once

// The plain rules of the flow windows: days to the settlement day, the checks of the settings before a write
// (6/40) and the check of a usage correction (2/29).

#include <QString>

#include <optional>

struct NetFlowRecord;

// 31, 30 or 28/29 days (leap: divisible by 4 and not by 100, or by 400); 0 for a month outside 1..12.
int DaysInMonth(int year, int month);
// Days from day `day` of the month to the settlement day: s - d + 1 before it, n + s - d + 1 after it, n on it.
int DaysToSettlement(int year, int month, int day, int settlementDay);

// Digits and exactly one decimal point that is neither the first nor the last character.
bool IsDecimalText(const QString& text);
// The MB of a usage correction: digits only or a decimal, from 0 to 10240; the integer part of the value
// (decimal places are dropped), none for anything else (an empty text included).
std::optional<int> ValidateValue(const QString& text);
constexpr int kMaxCorrectionMB = 10240;

// The settings texts of the flow settings dialog, as the operator left them.
struct FlowSettingsInput {
    bool monitorOn = false;
    bool dayRemindOn = false;
    bool monthRemindOn = false;
    QString settlementDay;
    QString monthLimit;
    QString dayLimit;
    QString dayPercent;
    QString monthPercent;
};

// The first field that fails before a write, in the order they are checked (only while monitoring is on).
enum class FlowSettingsField { None, SettlementDay, MonthLimit, DayLimit, DayPercent, MonthPercent };
struct FlowSettingsFault {
    FlowSettingsField field = FlowSettingsField::None;
    int textId = 0;  // the message of the failing field
};
FlowSettingsFault CheckFlowSettings(const FlowSettingsInput& input);

// A limit read from the device as the whole number the dialog shows and writes back: cut towards zero and kept
// within the range the settings check accepts (0..1024000 MB); a value that is not a number shows 0.
QString LimitText(float limitMB);

// Puts the settings into the record; usage and the device's own bytes keep the values of the last read. A
// settlement day outside 0..31 becomes 1.
void ApplyFlowSettings(const FlowSettingsInput& input, NetFlowRecord& record);
