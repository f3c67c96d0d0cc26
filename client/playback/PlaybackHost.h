#pragma once

// What the record search windows need from the rest of the program, as one table the shell fills at start-up
// (client/shell/app/WirePlayback.cpp). An empty member does nothing. UI thread only.

#include <functional>

struct PlaybackHost {
    // The vehicle task list chose a task: the track replay replays it.
    std::function<void()> replayChosenTask;
};

void SetPlaybackHost(PlaybackHost host);
const PlaybackHost& GetPlaybackHost();
