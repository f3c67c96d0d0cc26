/*
 * Keeps the process's one host table, which the setter replaces whole and the getter hands out by
 * reference.
 */
#include "map/MapPaneHost.h"

#include <utility>

namespace {

MapPaneHost& InstalledMapPaneHost() {
    static MapPaneHost host;
    return host;
}

}  // namespace

void SetMapPaneHost(MapPaneHost host) {
    InstalledMapPaneHost() = std::move(host);
}

const MapPaneHost& GetMapPaneHost() {
    return InstalledMapPaneHost();
}
