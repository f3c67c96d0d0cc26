#pragma once

// Which of the track replay control's buttons, radios and sliders are enabled for a search state, replay
// mode and replay state, and how the search and play buttons look. Plain data, any thread.

#include <optional>

namespace track {

enum ReplayState : int { kReplayStopped = 0, kReplayPlaying = 1, kReplayPaused = 2 };
enum ReplayMode : int { kReplayNormal = 0, kReplayFast = 1 };

// Each control: enabled, disabled, or (no value) left as it is.
struct ReplayControlStates {
    std::optional<bool> play;
    std::optional<bool> stop;
    std::optional<bool> remove;
    std::optional<bool> exportTrack;
    std::optional<bool> line;
    std::optional<bool> records;
    std::optional<bool> search;
    std::optional<bool> modeRadios;
    bool sliders = false;
    int nSearchTextId = 0;    // caption and tip of the search button
    bool bPauseLook = false;  // the play button shows the pause images and tip
    int nPlayTipId = 0;
};

constexpr int kTextSearch = 27009;
constexpr int kTextStopSearch = 25031;
constexpr int kTipPlay = 39605;
constexpr int kTipPause = 39606;

ReplayControlStates ReplayControlsFor(bool searching, ReplayMode mode, ReplayState state, bool hasPoints);

}  // namespace track
