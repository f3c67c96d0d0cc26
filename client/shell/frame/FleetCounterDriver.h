#pragma once

// The one driver of the global fleet counter (g_FleetStatusCounter) for every status strip made with its timers: a
// refresh a second, and while the counter catches up a refresh between the other events until it is through. Each
// strip joins it and hears of every refresh; however many strips there are (the bottom strip and the main window's
// information strip), the counter's slice runs once for all of them. UI thread only.

#include <functional>

class CFleetCounterDriver {
public:
    static constexpr int kRefreshMs = 1000;

    // Called after each refresh: timed, the refresh of the second (not a catch-up); through, it left nothing pending.
    using Listener = std::function<void(bool timed, bool through)>;

    // The first to join starts the refreshes, the last to leave stops them. Returns the ticket Leave takes.
    static int Join(Listener listener);
    static void Leave(int ticket);
    // A refresh between the other events soon (one that begins after the call), then until it is through.
    static void RefreshSoon();
};
