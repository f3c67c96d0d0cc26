/*
 * Swaps a running platform for a new one on the same two ports, with a bare UDP socket on the
 * loopback directory port in between to count what the client sends.
 */
#include "ServerRestart.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "netcommon/NetSocket.h"

namespace integration {

ServerRestart RestartOnTheSamePorts(platsim::CPlatSim& old, const platsim::CFleet& fleet,
                                    platsim::CPlatSim::Options options, int datagramsBefore, int waitMs,
                                    const std::function<void()>& beforeBack) {
    options.dirPort = old.Directory().DirPort();
    options.userPort = old.Directory().UserPort();
    old.Stop();

    ServerRestart restart;
    const int watcher = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = netcommon::LoopbackAddress(options.dirPort);
    // If the bind fails, the wait is skipped: the count stays 0 and the restart goes ahead at
    // once.
    if (watcher >= 0 && bind(watcher, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (restart.datagramsWhileAway < datagramsBefore && std::chrono::steady_clock::now() < end) {
            pollfd p{watcher, POLLIN, 0};
            // Slices of 20 ms let the loop recheck the deadline while nothing arrives.
            if (poll(&p, 1, 20) <= 0) continue;
            uint8_t datagram[1500];
            if (recv(watcher, datagram, sizeof datagram, 0) > 0) ++restart.datagramsWhileAway;
        }
    }
    // Frees the directory port for the new platform; datagrams arriving from here on are not
    // counted.
    if (watcher >= 0) close(watcher);
    if (beforeBack) beforeBack();

    restart.platform = std::make_unique<platsim::CPlatSim>(fleet);
    if (!restart.platform->Start(options)) {
        // The caller still gets the count, but backAt keeps its default value.
        restart.platform.reset();
        return restart;
    }
    restart.backAt = std::chrono::steady_clock::now();
    return restart;
}

}  // namespace integration
