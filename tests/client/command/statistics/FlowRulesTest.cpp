// The flow windows' plain rules: the 108-byte record (the device's own bytes survive a round trip), days to the
// settlement day, the checks before a settings write and the correction value.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "command/statistics/FlowRules.h"
#include "command/statistics/NetFlowRecord.h"

namespace {

TEST(NetFlowRecordTest, FieldsSitAtTheirOffsetsAndTheDevicesBytesComeBackUnchanged) {
    std::vector<uint8_t> bytes(NetFlowRecord::kBytes);
    // Byte n holds n + 1, so a field read from the wrong offset gives a wrong value, and 108 at
    // the last byte still fits in a uint8_t.
    std::iota(bytes.begin(), bytes.end(), uint8_t{1});  // every byte distinct
    // settlement day 15 at 28, monthly limit 1024.0f at 16, used today 12.5f at 64
    const uint8_t day[] = {15, 0, 0, 0}, limit[] = {0, 0, 0x80, 0x44}, today[] = {0, 0, 0x48, 0x41};
    // The values are stored lowest byte first: 00 00 80 44 reads as 0x44800000, which is 1024.0f,
    // and 00 00 48 41 as 0x41480000, which is 12.5f.
    std::copy(std::begin(day), std::end(day), bytes.begin() + 28);
    std::copy(std::begin(limit), std::end(limit), bytes.begin() + 16);
    std::copy(std::begin(today), std::end(today), bytes.begin() + 64);

    const auto record = NetFlowRecord::Parse(bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->settlementDay, 15);
    EXPECT_EQ(record->monthLimitMB, 1024.0f);
    EXPECT_EQ(record->usedTodayMB, 12.5f);
    EXPECT_EQ(record->opaqueA[0], 33);    // byte 32
    EXPECT_EQ(record->opaqueB[35], 108);  // byte 107
    const auto out = record->Serialize();
    // Comparing all the bytes also covers the fields this test does not name.
    EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin()));

    bytes.pop_back();
    EXPECT_FALSE(NetFlowRecord::Parse(bytes)) << "a short answer is no record";
}

TEST(FlowRulesTest, DaysInMonthAndToTheSettlementDay) {
    // 2000 is a leap year because 400 divides it, while 1900 is not. A month outside 1 to 12 gives
    // 0 days.
    const struct {
        int year, month, days;
    } months[] = {{2024, 2, 29}, {2000, 2, 29},  {1900, 2, 28}, {2023, 2, 28},
                  {2026, 4, 30}, {2026, 12, 31}, {2026, 0, 0},  {2026, 13, 0}};
    for (const auto& m : months) EXPECT_EQ(DaysInMonth(m.year, m.month), m.days) << m.year << "-" << m.month;

    // April has 30 days. Before the settlement day both ends count: 10 to 15 is 15 - 10 + 1 = 6.
    // After it the count runs into May: 30 - 20 + 15 + 1 = 26. On the day itself the answer is the
    // month's length, 30. A settlement day of 31 is not cut to April's end, so day 1 gives 31.
    const struct { int day, settlement, expected; } days[] = {{10, 15, 6}, {20, 15, 26}, {15, 15, 30}, {1, 31, 31}};
    for (const auto& d : days) EXPECT_EQ(DaysToSettlement(2026, 4, d.day, d.settlement), d.expected) << d.day;
}

TEST(FlowRulesTest, CorrectionValues) {
    // An empty optional means refused, which differs from a valid 0. The fraction is dropped, so
    // 12.5 gives 12, but the limit applies before that: 10240.5 is refused although its whole part
    // is 10240. A point needs digits on both sides.
    const struct {
        const char* text;
        std::optional<int> mb;
    } cases[] = {{"12.5", 12},        {"10240", 10240}, {"0", 0},      {"10240.0", 10240}, {"10241", {}}, {"-1", {}},
                 {".5", {}},          {"5.", {}},       {"1.2.3", {}}, {"", {}},           {"1e3", {}},   {" 12", {}},
                 {"99999999999", {}}, {"10240.5", {}}};
    for (const auto& c : cases) EXPECT_EQ(ValidateValue(QString::fromUtf8(c.text)), c.mb) << c.text;
    // Only text with a fraction counts as decimal here; a plain whole number does not.
    EXPECT_TRUE(IsDecimalText(QStringLiteral("0.5")));
    EXPECT_FALSE(IsDecimalText(QStringLiteral("12")));
}

TEST(FlowRulesTest, SettingsChecksInOrderOnlyWhileMonitoring) {
    // These settings pass every check that applies, so each case below fails only through its own
    // change.
    FlowSettingsInput good;
    good.monitorOn = true;
    good.settlementDay = QStringLiteral("15");
    good.monthLimit = QStringLiteral("1024");
    good.dayLimit = QStringLiteral("50");
    good.dayPercent = QStringLiteral("abc");  // not checked while its reminder is off
    good.monthPercent = QStringLiteral("80");
    good.monthRemindOn = true;
    EXPECT_EQ(CheckFlowSettings(good).field, FlowSettingsField::None);

    // The case that turns on dayRemindOn edits no text: it merely brings the abc already in
    // dayPercent under the check. A percentage of 100 is refused as well.
    const struct {
        void (*change)(FlowSettingsInput&);
        FlowSettingsField field;
        int textId;
    } cases[] = {
        {[](FlowSettingsInput& i) { i.settlementDay = "45"; }, FlowSettingsField::SettlementDay, 68027},
        {[](FlowSettingsInput& i) { i.settlementDay = "0"; }, FlowSettingsField::SettlementDay, 68027},
        {[](FlowSettingsInput& i) { i.monthLimit = "12.5"; }, FlowSettingsField::MonthLimit, 68042},
        {[](FlowSettingsInput& i) { i.monthLimit = "1024001"; }, FlowSettingsField::MonthLimit, 68042},
        {[](FlowSettingsInput& i) { i.dayLimit = ""; }, FlowSettingsField::DayLimit, 68043},
        {[](FlowSettingsInput& i) { i.dayRemindOn = true; }, FlowSettingsField::DayPercent, 68044},
        {[](FlowSettingsInput& i) { i.monthPercent = "100"; }, FlowSettingsField::MonthPercent, 68045},
        // the first failing field wins
        {[](FlowSettingsInput& i) { i.settlementDay = "x", i.monthLimit = "y"; }, FlowSettingsField::SettlementDay,
         68027},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        // A fresh copy for each case keeps one change from leaking into the next.
        FlowSettingsInput input = good;
        cases[n].change(input);
        const FlowSettingsFault fault = CheckFlowSettings(input);
        EXPECT_EQ(fault.field, cases[n].field) << "case " << n;
        EXPECT_EQ(fault.textId, cases[n].textId) << "case " << n;
        // The same faulty input must pass once monitoring is off.
        input.monitorOn = false;
        EXPECT_EQ(CheckFlowSettings(input).field, FlowSettingsField::None) << "case " << n << " monitoring off";
    }
}

// ApplyFlowSettings does not depend on CheckFlowSettings having passed: a settlement day of 45 is
// stored as 1, and a monthly limit of 12.5, which the check refuses while monitoring, is stored as
// it is.
TEST(FlowRulesTest, ApplyingSettingsKeepsUsageAndTheDevicesBytes) {
    NetFlowRecord record;
    // Usage and the opaque bytes have no counterpart in the input set below, so they must come
    // through untouched.
    record.usedMonthMB = 100.25f;
    record.opaqueA.fill(0xAB);
    FlowSettingsInput input;
    input.settlementDay = QStringLiteral("45");
    input.monthLimit = QStringLiteral("12.5");
    input.dayLimit = QStringLiteral("50");
    input.dayRemindOn = true;
    input.dayPercent = QStringLiteral("80");
    ApplyFlowSettings(input, record);
    EXPECT_EQ(record.settlementDay, 1);
    EXPECT_EQ(record.monthLimitMB, 12.5f);
    EXPECT_EQ(record.dayLimitMB, 50.0f);
    // The input leaves monitorOn at its default, which is written to the record as 0.
    EXPECT_EQ(record.monitorOn, 0);
    EXPECT_EQ(record.dayRemindOn, 1);
    EXPECT_EQ(record.dayRemindPercent, 80);
    EXPECT_EQ(record.usedMonthMB, 100.25f);
    EXPECT_EQ(record.opaqueA[31], 0xAB);
}

}  // namespace
