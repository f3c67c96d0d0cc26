// Reads the input as a device fence record, as the fence download delivers it, and does with it what the fence
// windows do: the list row's cells, the parameter dialog's controls, and the dialog's OK writing them back.
// What the client does not use goes back exactly as it came, the written prompts end inside their fields, and a
// second OK changes nothing.
//
// Input: the record's 604 bytes (a longer input is read from its head, as a record inside a larger frame; a
// shorter one is no record).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzCheck.h"
#include "map/fence/FenceForm.h"
#include "map/fence/FenceListRows.h"
#include "map/fence/FenceRecord.h"

using namespace fence;

namespace {

bool Untouched(size_t offset) {
    const size_t written[] = {field::kAreaId,   field::kAreaAlarm,   field::kSpeedAlarm, field::kMaxSpeed,
                              field::kMinSpeed, field::kParkAlarm,   field::kParkDelay,  field::kArmBegin,
                              field::kArmEnd,   field::kPreWarnSpeed};
    for (const size_t at : written)
        if (offset >= at && offset < at + 4) return false;
    return offset < field::kOverSpeedPrompt;
}

void CheckPrompt(const FenceRecord& record, size_t offset) {
    const auto begin = record.bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    Check(std::find(begin, begin + static_cast<std::ptrdiff_t>(field::kPromptSize), 0) !=
          begin + static_cast<std::ptrdiff_t>(field::kPromptSize));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> in(data, size);
    const auto record = model::ParseRecord<FenceRecord>(in);
    Check(record.has_value() == (size >= kFenceRecordSize));
    if (!record) return 0;
    Check(record->DevIdno().size() <= field::kDevIdnoSize);

    const QStringList cells = FenceCells(0, *record, QStringLiteral("vehicle"));
    Check(cells.size() == 10);

    FenceForm form = FormFromRecord(*record);
    const int delay = form.strParkDelay.toInt();
    Check(delay >= kParkDelayMin && delay <= kParkDelayMax);
    form.bAreaChosen = true;
    FenceRecord edited = *record;
    if (!ApplyForm(form, edited)) {
        Check(edited == *record);
        return 0;
    }
    for (size_t i = 0; i < kFenceRecordSize; ++i)
        if (Untouched(i)) Check(edited.bytes[i] == record->bytes[i]);
    for (const size_t prompt : {field::kOverSpeedPrompt, field::kPreWarnPrompt, field::kLowSpeedPrompt})
        CheckPrompt(edited, prompt);
    Check(edited.AreaId() == record->AreaId() && edited.MaxSpeed() == record->MaxSpeed() &&
          edited.MinSpeed() == record->MinSpeed() && edited.PreWarnSpeed() == record->PreWarnSpeed());
    // Written once, the dialog's values read back as they were written: a second OK changes nothing.
    FenceRecord twice = edited;
    FenceForm again = FormFromRecord(edited);
    again.bAreaChosen = true;
    Check(ApplyForm(again, twice) && twice == edited);
    return 0;
}
