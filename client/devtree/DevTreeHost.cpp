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
