#pragma once
// A platform server killed and started again on the same ports, as a crash and restart would: the login
// datagrams the client sends while it is away are counted at the directory port, and the new platform starts
// after a chosen number of them (so that it meets the client's attempts at a known point).

#include <chrono>
#include <functional>
#include <memory>

#include "PlatSim.h"

namespace integration {

struct ServerRestart {
    std::unique_ptr<platsim::CPlatSim> platform;   // the new platform, started (null when it could not bind)
    std::chrono::steady_clock::time_point backAt;  // when it was listening
    int datagramsWhileAway = 0;                    // login datagrams that reached the empty directory port
};

// Stops old, then starts a fresh platform with this fleet and options on old's ports once the client has sent
// datagramsBefore login datagrams to the directory port (or after waitMs). beforeBack runs while nothing
// listens yet: what it samples of the client precedes anything the new platform can cause.
ServerRestart RestartOnTheSamePorts(platsim::CPlatSim& old, const platsim::CFleet& fleet,
                                    platsim::CPlatSim::Options options, int datagramsBefore, int waitMs,
                                    const std::function<void()>& beforeBack = {});

}  // namespace integration
