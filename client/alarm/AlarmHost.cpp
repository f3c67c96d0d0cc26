/*
 * Keeps one process-wide table, empty until set; setting it replaces all members together.
 */
#include "alarm/AlarmHost.h"

namespace {

AlarmHost& InstalledAlarmHost() {
    static AlarmHost host;
    return host;
}

}  // namespace

void SetAlarmHost(AlarmHost host) {
    InstalledAlarmHost() = std::move(host);
}

const AlarmHost& GetAlarmHost() {
    return InstalledAlarmHost();
}
