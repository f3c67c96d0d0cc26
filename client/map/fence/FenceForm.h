#pragma once

// What the fence parameter dialog shows and reads, without its widgets: the values a record gives its
// controls, the checks of OK and the write-back into the record, and the device entries of a new fence.

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

#include "map/fence/FenceRecord.h"

namespace fence {

constexpr int32_t kParkDelayMin = 60;
constexpr int32_t kParkDelayMax = 9999;
constexpr int32_t kLastSecondOfDay = 86399;

struct FenceForm {
    int32_t nAreaId = 0;
    bool bAreaChosen = false;
    int32_t nAreaAlarm = 0;
    int32_t nSpeedAlarm = 0;
    int32_t nParkAlarm = 0;
    QString strMaxSpeed;  // the number edits' texts
    QString strMinSpeed;
    QString strPreWarnSpeed;
    QString strParkDelay;
    QString strOverSpeedPrompt;
    QString strPreWarnPrompt;
    QString strLowSpeedPrompt;
    int32_t nArmBegin = 0;  // seconds of the day
    int32_t nArmEnd = kLastSecondOfDay;
};

// The controls' values of a record: a parking delay outside 60-9999 shows as 60; a new fence (no device
// IDNO) is armed all day.
FenceForm FormFromRecord(const FenceRecord& record);

// Checks the form (an area chosen, minimum speed not above maximum, parking delay in 60-9999, arm begin not
// after arm end) and on success writes it into the record: area, alarm kinds, speeds, pre-warning speed,
// parking delay, arm times and the three prompts. False, and the record untouched, when a check fails.
bool ApplyForm(const FenceForm& form, FenceRecord& record);

// The index of the combo item (text, object id) holding the area id; 0 when none does.
int AreaItemIndex(const std::vector<std::pair<QString, int32_t>>& items, int32_t nAreaId);

// One entry per vehicle id, in order: the IDNO of the vehicle's main device, or all zeros without one.
std::vector<FenceDeviceEntry> MainDeviceEntries(const std::vector<int32_t>& vehicleIds);

}  // namespace fence
