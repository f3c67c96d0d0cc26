/*
 * Keeps one process-wide table of window callbacks, which is empty until one is installed.
 */
#include "video/VideoHost.h"

#include <utility>

namespace {

VideoHost& InstalledVideoHost() {
    static VideoHost host;
    return host;
}

}  // namespace

void SetVideoHost(VideoHost host) {
    InstalledVideoHost() = std::move(host);
}

const VideoHost& GetVideoHost() {
    return InstalledVideoHost();
}
