/*
 * Holds the process's single service table, which starts with the library defaults until another
 * is installed.
 */
#include "video/VideoServices.h"

namespace {
VideoServices& InstalledVideoServices() {
    static VideoServices services;
    return services;
}
}  // namespace

void SetVideoServices(VideoServices services) {
    InstalledVideoServices() = std::move(services);
}

const VideoServices& GetVideoServices() {
    return InstalledVideoServices();
}
