/*
 * Holds the one process-wide table of menu questions, which SetMenuHost replaces as a whole.
 */
#include "services/MenuHost.h"

#include <utility>

namespace {

MenuHost& InstalledMenuHost() {
    static MenuHost host;
    return host;
}

}  // namespace

void SetMenuHost(MenuHost host) {
    InstalledMenuHost() = std::move(host);
}

const MenuHost& GetMenuHost() {
    return InstalledMenuHost();
}
