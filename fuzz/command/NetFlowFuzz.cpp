// Reads the input as a device's 108-byte network-flow record (the flow read) and does what the flow settings
// dialog does with it: shows the settings as texts, takes them back as the operator left them and writes the
// record. The device's own bytes and the usage figures go back exactly as they came.
//
// Input: the record (a longer input is read from its head, a shorter one is no record).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzCheck.h"
#include "command/statistics/FlowRules.h"
#include "command/statistics/NetFlowRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> in(data, size);
    const auto record = NetFlowRecord::Parse(in);
    Check(record.has_value() == (size >= NetFlowRecord::kBytes));
    if (!record) return 0;
    const auto bytes = record->Serialize();
    Check(std::equal(bytes.begin(), bytes.end(), in.begin()));

    // The dialog's texts of the record, and the record after an OK that changed nothing.
    FlowSettingsInput input;
    input.monitorOn = record->monitorOn != 0;
    input.dayRemindOn = record->dayRemindOn != 0;
    input.monthRemindOn = record->monthRemindOn != 0;
    input.settlementDay = QString::number(record->settlementDay);
    input.monthLimit = LimitText(record->monthLimitMB);
    input.dayLimit = LimitText(record->dayLimitMB);
    input.dayPercent = QString::number(record->dayRemindPercent);
    input.monthPercent = QString::number(record->monthRemindPercent);
    for (const QString& limit : {input.monthLimit, input.dayLimit}) {
        bool ok = false;
        const int value = limit.toInt(&ok);
        Check(ok && value >= 0 && value <= 1024000);
    }
    (void)CheckFlowSettings(input);
    volatile int days = DaysToSettlement(2024, 2, 29, record->settlementDay);
    (void)days;

    NetFlowRecord written = *record;
    ApplyFlowSettings(input, written);
    const auto back = written.Serialize();
    Check(std::equal(back.begin() + 32, back.end(), in.begin() + 32));
    Check(written.settlementDay >= 0 && written.settlementDay <= 31);
    return 0;
}
