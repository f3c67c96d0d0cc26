#include "playback/core/PlaybackCalls.h"

namespace {

PlaybackCalls& Calls() {
    static PlaybackCalls calls;
    return calls;
}

}  // namespace

void SetPlaybackCalls(const PlaybackCalls& calls) {
    Calls() = calls;
}

const PlaybackCalls& GetPlaybackCalls() {
    return Calls();
}
