/*
 * Holds one table in a function-local static, so a read before any set finds empty members.
 */
#include "playback/PlaybackHost.h"

#include <utility>

namespace {

PlaybackHost& InstalledPlaybackHost() {
    static PlaybackHost host;
    return host;
}

}  // namespace

void SetPlaybackHost(PlaybackHost host) {
    InstalledPlaybackHost() = std::move(host);
}

const PlaybackHost& GetPlaybackHost() {
    return InstalledPlaybackHost();
}
