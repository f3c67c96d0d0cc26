/*
 * Works out the look of the replay controls from its arguments alone, keeping no state between
 * calls. One of two tables, for a running search or for none, fills the enable values;
 * ReplayControlsFor then adds the button texts and the pause look. A field that no branch sets
 * keeps no value, so that control stays as it is.
 */
#include "map/track/TrackReplayControls.h"

namespace track {

namespace {

// Nearly everything starts disabled, and normal mode then gives back what each state allows. In
// fast mode only the search button stays enabled, whatever the state.
ReplayControlStates WhileSearching(ReplayMode mode, ReplayState state, bool hasPoints) {
    ReplayControlStates c;
    c.search = true;  // it stops the search
    c.remove = c.exportTrack = c.line = c.records = c.modeRadios = false;
    c.sliders = false;
    c.play = c.stop = false;
    if (mode == kReplayNormal) {
        switch (state) {
            case kReplayStopped:
                c.play = hasPoints;
                break;
            case kReplayPlaying:
                c.play = c.stop = c.exportTrack = true;
                break;
            case kReplayPaused:
                c.play = c.stop = true;
                break;
        }
    }
    return c;
}

ReplayControlStates Idle(ReplayMode mode, ReplayState state, bool hasPoints) {
    ReplayControlStates c;
    const bool normal = mode == kReplayNormal;
    switch (state) {
        case kReplayStopped:
            // Without points these four are disabled together, while search and records stay
            // enabled.
            c.play = c.remove = c.exportTrack = c.line = hasPoints;
            c.stop = false;
            c.records = c.search = c.modeRadios = true;
            c.sliders = normal;
            break;
        case kReplayPlaying:
            if (normal) {
                c.play = c.stop = c.remove = c.search = true;
                c.exportTrack = c.line = c.records = c.modeRadios = false;
                c.sliders = true;
            } else {
                c.play = c.stop = c.remove = c.exportTrack = c.line = c.records = c.search = c.modeRadios = false;
                c.sliders = false;
            }
            break;
        case kReplayPaused:
            if (normal) {
                c.play = c.stop = c.remove = c.exportTrack = c.line = c.records = c.search = true;
                c.modeRadios = false;
                c.sliders = true;
            }
            break;  // fast mode never pauses: only the sliders follow the mode
    }
    return c;
}

}  // namespace

ReplayControlStates ReplayControlsFor(bool searching, ReplayMode mode, ReplayState state, bool hasPoints) {
    ReplayControlStates c = searching ? WhileSearching(mode, state, hasPoints) : Idle(mode, state, hasPoints);
    c.nSearchTextId = searching ? kTextStopSearch : kTextSearch;
    // Follows the state alone, so a fast replay shows the pause look although its play button is
    // disabled.
    c.bPauseLook = state == kReplayPlaying;
    c.nPlayTipId = c.bPauseLook ? kTipPause : kTipPlay;
    return c;
}

}  // namespace track
