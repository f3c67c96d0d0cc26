#include "devtree/DevTreeServices.h"

namespace {
DevTreeServices& Services() {
    static DevTreeServices services;
    return services;
}
}  // namespace

void SetDevTreeServices(DevTreeServices services) {
    Services() = std::move(services);
}

const DevTreeServices& GetDevTreeServices() {
    return Services();
}
