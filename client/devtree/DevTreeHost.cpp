/*
 * Holds the one host table in a function-local static, empty until installed; a later install
 * replaces every member, also for references already handed out.
 */
#include "devtree/DevTreeHost.h"

#include <utility>

namespace {

DevTreeHost& InstalledDevTreeHost() {
    static DevTreeHost host;
    return host;
}

}  // namespace

void SetDevTreeHost(DevTreeHost host) {
    InstalledDevTreeHost() = std::move(host);
}

const DevTreeHost& GetDevTreeHost() {
    return InstalledDevTreeHost();
}

IMonitorPane* HostMonitorPane() {
    const DevTreeHost& host = InstalledDevTreeHost();
    return host.monitorPane ? host.monitorPane() : nullptr;
}
