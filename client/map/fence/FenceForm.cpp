/*
 * Turns a fence record into plain values for the parameter dialog and back, so that the rules of
 * its OK run without widgets. FormFromRecord fills a FenceForm; ApplyForm later parses and checks
 * the edited values before it writes the first field, so a refused form cannot leave a
 * half-changed record. AreaItemIndex and MainDeviceEntries add the combo selection and the device
 * entries of a new fence.
 */
#include "map/fence/FenceForm.h"

#include <optional>

#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace fence {

namespace {

// The number edits accept digits only; an empty one reads as 0, as the dialog's integer read gives.
std::optional<int32_t> ReadNumber(const QString& text) {
    if (text.trimmed().isEmpty()) return 0;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Text that is no 32-bit integer, such as 99999999999, gives no value at all, which keeps it
    // apart from a real 0.
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

// Leaves bAreaChosen false: the caller has to set it once an area is selected, or ApplyForm
// refuses the form.
FenceForm FormFromRecord(const FenceRecord& record) {
    FenceForm form;
    form.nAreaId = record.AreaId();
    form.nAreaAlarm = record.AreaAlarm();
    form.nSpeedAlarm = record.SpeedAlarm();
    form.nParkAlarm = record.ParkAlarm();
    form.strMaxSpeed = QString::number(record.MaxSpeed());
    form.strMinSpeed = QString::number(record.MinSpeed());
    form.strPreWarnSpeed = QString::number(record.PreWarnSpeed());
    const int32_t delay = record.ParkDelay();
    form.strParkDelay = QString::number(delay < kParkDelayMin || delay > kParkDelayMax ? kParkDelayMin : delay);
    form.strOverSpeedPrompt = record.Prompt(field::kOverSpeedPrompt);
    form.strPreWarnPrompt = record.Prompt(field::kPreWarnPrompt);
    form.strLowSpeedPrompt = record.Prompt(field::kLowSpeedPrompt);
    // Without an IDNO the form keeps its default span of 0 to 86399 seconds, whatever the record's
    // arm fields hold.
    if (!record.DevIdno().empty()) {
        form.nArmBegin = record.ArmBegin();
        form.nArmEnd = record.ArmEnd();
    }
    return form;
}

bool ApplyForm(const FenceForm& form, FenceRecord& record) {
    if (!form.bAreaChosen) return false;
    const auto maxSpeed = ReadNumber(form.strMaxSpeed);
    const auto minSpeed = ReadNumber(form.strMinSpeed);
    const auto preWarn = ReadNumber(form.strPreWarnSpeed);
    const auto delay = ReadNumber(form.strParkDelay);
    if (!maxSpeed || !minSpeed || !preWarn || !delay) return false;
    // Equal speeds pass, so two blank edits (0 and 0) are accepted, while a minimum of 60 with a
    // blank maximum is refused.
    if (*minSpeed > *maxSpeed) return false;
    // A blank delay reads as 0 and so fails here.
    if (*delay < kParkDelayMin || *delay > kParkDelayMax) return false;
    if (form.nArmBegin > form.nArmEnd) return false;
    record.SetI32(field::kAreaId, form.nAreaId);
    record.SetI32(field::kAreaAlarm, form.nAreaAlarm);
    record.SetI32(field::kSpeedAlarm, form.nSpeedAlarm);
    record.SetI32(field::kParkAlarm, form.nParkAlarm);
    record.SetI32(field::kMaxSpeed, *maxSpeed);
    record.SetI32(field::kMinSpeed, *minSpeed);
    record.SetI32(field::kPreWarnSpeed, *preWarn);
    record.SetI32(field::kParkDelay, *delay);
    record.SetI32(field::kArmBegin, form.nArmBegin);
    record.SetI32(field::kArmEnd, form.nArmEnd);
    record.SetPrompt(field::kOverSpeedPrompt, form.strOverSpeedPrompt);
    record.SetPrompt(field::kPreWarnPrompt, form.strPreWarnPrompt);
    record.SetPrompt(field::kLowSpeedPrompt, form.strLowSpeedPrompt);
    return true;
}

int AreaItemIndex(const std::vector<std::pair<QString, int32_t>>& items, int32_t nAreaId) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].second == nAreaId) return static_cast<int>(i);
    // The same value as a match in the first item, so a caller cannot tell from it that the area
    // is missing.
    return 0;
}

std::vector<FenceDeviceEntry> MainDeviceEntries(const std::vector<int32_t>& vehicleIds) {
    std::vector<FenceDeviceEntry> entries;
    for (int32_t id : vehicleIds) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id);
        const auto device = vehicle ? vehicle->GetMainDevice() : nullptr;
        // An entry is added even for an unknown vehicle, so that entry i belongs to vehicleIds[i].
        entries.push_back(device ? MakeDeviceEntry(device->GetIdno()) : FenceDeviceEntry{});
    }
    return entries;
}

}  // namespace fence
