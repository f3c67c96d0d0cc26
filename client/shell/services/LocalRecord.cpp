/*
 * Keeps the recorder's functions in one process-wide table and answers questions about recordings
 * through it, with a default where a function is unset.
 */
#include "services/LocalRecord.h"

#include "foundation/ConfigLumivoINI.h"

namespace {
LocalRecordServices& InstalledLocalRecordServices() {
    static LocalRecordServices services;
    return services;
}
}  // namespace

// The setting is read at each call, so a key made before it changes differs from one made after.
LocalRecordKey MakeLocalRecordKey(int vehicleId, int channel) {
    return {vehicleId, channel, g_ConfigLumivoINI.GetDragMainStream()};
}

void SetLocalRecordServices(LocalRecordServices services) {
    InstalledLocalRecordServices() = std::move(services);
}

const LocalRecordServices& GetLocalRecordServices() {
    return InstalledLocalRecordServices();
}

LocalRecordState LocalRecordStateOf(const LocalRecordKey& key) {
    const LocalRecordServices& s = InstalledLocalRecordServices();
    return s.state ? s.state(key) : LocalRecordState::None;
}

// A waiting entry counts too, not only a running recording.
bool IsLocalRecording(const LocalRecordKey& key) {
    return LocalRecordStateOf(key) != LocalRecordState::None;
}

int LocalRecordCount() {
    const LocalRecordServices& s = InstalledLocalRecordServices();
    return s.count ? s.count() : 0;
}
