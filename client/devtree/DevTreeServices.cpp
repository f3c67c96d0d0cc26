/*
 * Keeps the one installed table; until a set replaces it whole, the library calls stand and
 * isPreviewShown is empty.
 */
#include "devtree/DevTreeServices.h"

namespace {
DevTreeServices& InstalledDevTreeServices() {
    static DevTreeServices services;
    return services;
}
}  // namespace

void SetDevTreeServices(DevTreeServices services) {
    InstalledDevTreeServices() = std::move(services);
}

const DevTreeServices& GetDevTreeServices() {
    return InstalledDevTreeServices();
}
