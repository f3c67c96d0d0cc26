/*
 * Passes questions about local recording to a process-wide table of callbacks, which
 * SetLocalRecordServices replaces as a whole.
 */
#include "devtree/LocalRecord.h"

#include "foundation/ConfigLumivoINI.h"

namespace {
// Built on first use, so even a call during static initialization finds a table.
LocalRecordServices& Services() {
    static LocalRecordServices services;
    return services;
}
}  // namespace

LocalRecordKey MakeLocalRecordKey(int vehicleId, int channel) {
    return {vehicleId, channel, g_ConfigLumivoINI.GetDragMainStream()};
}

void SetLocalRecordServices(LocalRecordServices services) {
    Services() = std::move(services);
}

const LocalRecordServices& GetLocalRecordServices() {
    return Services();
}

LocalRecordState LocalRecordStateOf(const LocalRecordKey& key) {
    const LocalRecordServices& s = Services();
    // Without a state callback the answer is None, which IsLocalRecording reports as false.
    return s.state ? s.state(key) : LocalRecordState::None;
}

bool IsLocalRecording(const LocalRecordKey& key) {
    return LocalRecordStateOf(key) != LocalRecordState::None;
}

int LocalRecordCount() {
    const LocalRecordServices& s = Services();
    return s.count ? s.count() : 0;
}
