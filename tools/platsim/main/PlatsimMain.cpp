// platsim: the simulated platform server on 127.0.0.1.
//   platsim --demo [--port N] [--user-port N] [--fleet file.json]
// Starts the directory/user server with the demo fleet (or the given one), prints where it listens and runs
// until it is killed (SIGINT or SIGTERM).

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PlatSim.h"

namespace {

void Usage() {
    std::fprintf(stderr, "usage: platsim --demo [--port N] [--user-port N] [--fleet file.json]\n");
}

bool ParsePort(const char* text, unsigned short* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 65535) return false;
    *out = static_cast<unsigned short>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    platsim::CPlatSim::Options options;
    std::string fleetFile;
    bool demo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--demo") {
            demo = true;
        } else if ((arg == "--port" || arg == "--user-port") && i + 1 < argc) {
            if (!ParsePort(argv[++i], arg == "--port" ? &options.dirPort : &options.userPort)) {
                Usage();
                return 2;
            }
        } else if (arg == "--fleet" && i + 1 < argc) {
            fleetFile = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }
    if (!demo && fleetFile.empty()) {
        Usage();
        return 2;
    }

    platsim::CFleet fleet = platsim::CFleet::Demo();
    if (!fleetFile.empty()) {
        std::string error;
        auto loaded = platsim::CFleet::FromFile(fleetFile, &error);
        if (!loaded) {
            std::fprintf(stderr, "platsim: %s: %s\n", fleetFile.c_str(), error.c_str());
            return 1;
        }
        fleet = std::move(*loaded);
    }

    // Block the stop signals before any thread starts, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    platsim::CPlatSim sim(std::move(fleet));
    if (!sim.Start(options)) {
        std::fprintf(stderr, "platsim: cannot listen on the requested ports\n");
        return 1;
    }
    std::printf("platsim listening on 127.0.0.1\n%s", sim.Describe().c_str());
    for (const auto& user : sim.Fleet().users) std::printf("user: %s\n", user.name.c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    sim.Stop();
    return 0;
}
