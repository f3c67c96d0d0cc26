/*
 * Keeps one process-wide table, made empty on first use; each set replaces it whole, including
 * members left empty.
 */
#include "services/DispatchWindowHost.h"

namespace {

DispatchWindowHost& InstalledDispatchWindowHost() {
    static DispatchWindowHost host;
    return host;
}

}  // namespace

void SetDispatchWindowHost(DispatchWindowHost host) {
    InstalledDispatchWindowHost() = std::move(host);
}

const DispatchWindowHost& GetDispatchWindowHost() {
    return InstalledDispatchWindowHost();
}
