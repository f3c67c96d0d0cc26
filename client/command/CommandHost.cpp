/*
 * Holds the single command table in a function-local static, built empty on first use, so reading
 * it before SetCommandHost yields empty members.
 */
#include "command/CommandHost.h"

#include <utility>

namespace {

CommandHost& InstalledCommandHost() {
    static CommandHost host;
    return host;
}

}  // namespace

void SetCommandHost(CommandHost host) {
    InstalledCommandHost() = std::move(host);
}

const CommandHost& GetCommandHost() {
    return InstalledCommandHost();
}
