#include "video/VideoServices.h"

namespace {
VideoServices& Services() {
    static VideoServices services;
    return services;
}
}  // namespace

void SetVideoServices(VideoServices services) {
    Services() = std::move(services);
}

const VideoServices& GetVideoServices() {
    return Services();
}
