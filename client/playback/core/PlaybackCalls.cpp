/*
 * Holds the program's single call table, filled with the library functions until SetPlaybackCalls
 * overwrites it.
 */
#include "playback/core/PlaybackCalls.h"

namespace {

PlaybackCalls& InstalledPlaybackCalls() {
    static PlaybackCalls calls;
    return calls;
}

}  // namespace

void SetPlaybackCalls(const PlaybackCalls& calls) {
    InstalledPlaybackCalls() = calls;
}

const PlaybackCalls& GetPlaybackCalls() {
    return InstalledPlaybackCalls();
}
