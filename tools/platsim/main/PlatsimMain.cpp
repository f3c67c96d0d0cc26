// platsim: the simulated platform server on 127.0.0.1.
//   platsim --demo [--port N] [--user-port N] [--fleet file.json | --scale N] [--client-version N]
//           [--running-rate R] [--online-changes S] [--alarm-rate N] [--alarm-mix full|demo] [--server-version N]
//           [--text-mode N] [--long-text N] [--stall-upgrade IDNO] [--privileges IDS] [--control]
//   platsim --print-demo-fleet
// Starts the directory/user server with the demo fleet (or the given one, or a generated fleet of N vehicles
// with two 4-channel devices each), prints where it listens and runs until it is killed (SIGINT or SIGTERM).
// --client-version sets the client version the platform publishes; --running-rate the running records pushed
// per second to the subscribed clients (demo: 20); --online-changes the seconds between two devices going
// online or offline (demo: 150; 0 off); --alarm-rate the alarms pushed per second (a fraction for fewer: 0.2 is
// one every 5 s; default 0) in the rotation of AlarmActivity.h that --alarm-mix names (default full: every type
// in turn; demo: the run command's ordinary alarms over the whole fleet); --server-version the platform's server
// version (default 2); --control reads line commands from standard input (see ControlCommands.h) and answers each on
// stdout; --text-mode and --long-text set the application information's text settings (default 1 and 0);
// --stall-upgrade makes that device's firmware upgrades stop after their first progress frame and its upgrade messages
// go unanswered (the screenshot tour shows runs under way); --privileges makes the account hold only the privileges
// of that comma list of ids (default: every privilege). The camera of "Truck 03" refuses PTZ and colour commands;
// "Bus 104" refuses texts with result 2; the disk of "Bus 106" has failed; "Bus 105" is overdue by 12 days (fee state
// 256, -12) and "Courier 21" expires in 5 (16, 5).

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "AlarmActivity.h"
#include "ControlCommands.h"
#include "PlatSim.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: platsim --demo [--port N] [--user-port N] [--fleet file.json | --scale N] "
                 "[--client-version N] [--running-rate R] [--online-changes S] [--alarm-rate N] "
                 "[--alarm-mix full|demo] [--server-version N] [--text-mode N] [--long-text N] [--stall-upgrade IDNO] "
                 "[--privileges IDS] [--control]\n");
}

bool ParseInt32(const char* text, int32_t* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// A rate of at most 100000 a second and at least one an hour, or 0.
bool ParseRate(const char* text, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v == 0 || (v >= 1.0 / 3600 && v <= 100000))) return false;
    *out = v;
    return true;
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
    bool control = false;
    int32_t scale = 0;
    int32_t runningRate = -1;
    int32_t onlineChanges = -1;
    double alarmRate = 0;
    platsim::CAlarmActivity::Mix alarmMix = platsim::CAlarmActivity::Mix::Full;
    int32_t serverVersion = 2;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--demo") {
            demo = true;
        } else if (arg == "--print-demo-fleet") {
            // The demo fleet as JSON, the start of a --fleet file of one's own.
            std::printf("%s\n", platsim::CFleet::Showcase().ToJson().c_str());
            return 0;
        } else if ((arg == "--port" || arg == "--user-port") && i + 1 < argc) {
            if (!ParsePort(argv[++i], arg == "--port" ? &options.dirPort : &options.userPort)) {
                Usage();
                return 2;
            }
        } else if (arg == "--fleet" && i + 1 < argc) {
            fleetFile = argv[++i];
        } else if (arg == "--client-version" && i + 1 < argc) {
            if (!ParseInt32(argv[++i], &options.clientVersion)) {
                Usage();
                return 2;
            }
        } else if ((arg == "--scale" || arg == "--running-rate" || arg == "--online-changes") && i + 1 < argc) {
            int32_t* out = arg == "--scale" ? &scale : arg == "--running-rate" ? &runningRate : &onlineChanges;
            if (!ParseInt32(argv[++i], out) || *out < 0 || (arg == "--scale" && *out > 200000)) {
                Usage();
                return 2;
            }
        } else if (arg == "--alarm-rate" && i + 1 < argc) {
            if (!ParseRate(argv[++i], &alarmRate)) {
                Usage();
                return 2;
            }
        } else if (arg == "--alarm-mix" && i + 1 < argc) {
            const std::string mix = argv[++i];
            if (mix != "full" && mix != "demo") {
                Usage();
                return 2;
            }
            alarmMix = mix == "demo" ? platsim::CAlarmActivity::Mix::Demo : platsim::CAlarmActivity::Mix::Full;
        } else if (arg == "--server-version" && i + 1 < argc) {
            if (!ParseInt32(argv[++i], &serverVersion) || serverVersion < 0 || serverVersion > 100000) {
                Usage();
                return 2;
            }
        } else if ((arg == "--text-mode" || arg == "--long-text") && i + 1 < argc) {
            int32_t value = 0;
            if (!ParseInt32(argv[++i], &value) || value < 0 || value > 255) {
                Usage();
                return 2;
            }
            (arg == "--text-mode" ? options.textMode : options.longText) = static_cast<uint8_t>(value);
        } else if (arg == "--stall-upgrade" && i + 1 < argc) {
            options.stalledUpgradeDevice = argv[++i];
        } else if (arg == "--privileges" && i + 1 < argc) {
            options.privileges = argv[++i];
            if (options.privileges.empty() ||
                options.privileges.find_first_not_of("0123456789,") != std::string::npos) {
                Usage();
                return 2;
            }
        } else if (arg == "--control") {
            control = true;
        } else {
            Usage();
            return 2;
        }
    }
    if (!demo && fleetFile.empty() && scale == 0) {
        Usage();
        return 2;
    }

    platsim::CFleet fleet = scale > 0 ? platsim::CFleet::Generated(scale, 2) : platsim::CFleet::Showcase();
    options.activity.runningRate = runningRate >= 0 ? runningRate : 20;
    options.directory.serverVersion = static_cast<uint16_t>(serverVersion);
    // Every channel of the fleet has live video.
    options.liveVideo = true;
    // Recordings of every channel for the record search.
    options.recordService = true;
    options.activity.onlineChangeS = static_cast<unsigned>(onlineChanges >= 0 ? onlineChanges : 150);
    if (!fleetFile.empty()) {
        std::string error;
        auto loaded = platsim::CFleet::FromFile(fleetFile, &error);
        if (!loaded) {
            std::fprintf(stderr, "platsim: %s: %s\n", fleetFile.c_str(), error.c_str());
            return 1;
        }
        fleet = std::move(*loaded);
    }
    // One camera of the showcase refuses PTZ and colour, so the client's refusal path can be seen.
    for (const platsim::Vehicle& vehicle : fleet.vehicles) {
        if (vehicle.idno == "Truck 03" && !vehicle.devices.empty())
            options.cameraRefusingDevice = vehicle.devices.front().idno;
    }

    // Block the stop signals before any thread starts, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    platsim::CPlatSim sim(std::move(fleet));
    for (const platsim::Vehicle& vehicle : sim.Fleet().vehicles) {
        if (vehicle.idno == "Bus 104" && !vehicle.devices.empty())
            sim.TextCommands().SetResult(vehicle.devices.front().idno, 2);
    }
    sim.FenceStore().SeedDemo(sim.Fleet());
    sim.OilCalibStore().SeedDemo(sim.Fleet());
    if (!sim.Start(options)) {
        std::fprintf(stderr, "platsim: cannot listen on the requested ports\n");
        return 1;
    }
    // The last device that starts off line went silent 4 days, 2 h, 5 min and 9 s ago: the lost statistics.
    for (auto v = sim.Fleet().vehicles.rbegin(); v != sim.Fleet().vehicles.rend(); ++v) {
        const auto silent = std::find_if(v->devices.begin(), v->devices.end(),
                                         [&sim](const platsim::Device& d) { return !sim.State().IsOnline(d.idno); });
        if (silent == v->devices.end()) continue;
        sim.State().SetFixAge(silent->idno, ((4 * 24 + 2) * 60 + 5) * 60 + 9);
        break;
    }
    // One online vehicle reports a failed disk, and two carry a fee state (overdue by 12 days, expiring in 5):
    // the storage-media and costs statistics.
    for (const platsim::Vehicle& vehicle : sim.Fleet().vehicles) {
        if (vehicle.devices.empty()) continue;
        const std::string& device = vehicle.devices.front().idno;
        if (vehicle.idno == "Bus 106") sim.State().SetDiskFault(device, true);
        if (vehicle.idno == "Bus 105") sim.State().SetFeeState(device, 256, -12);
        if (vehicle.idno == "Courier 21") sim.State().SetFeeState(device, 16, 5);
    }
    std::printf("platsim listening on 127.0.0.1\n%s", sim.Describe().c_str());
    for (const auto& user : sim.Fleet().users) std::printf("user: %s\n", user.name.c_str());
    std::fflush(stdout);
    platsim::CAlarmActivity alarms(sim.Fleet(), sim.State(), sim.Subs(), alarmMix);
    alarms.Start(alarmRate);

    // Commands run under this lock; once the server stops no further command touches it. The reader stays
    // blocked on standard input until the process ends.
    std::mutex commandLock;
    bool stopped = false;
    if (control) {
        std::thread([&] {
            std::string line;
            while (std::getline(std::cin, line)) {
                std::lock_guard<std::mutex> lock(commandLock);
                if (stopped) return;
                if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
                std::printf("%s\n", platsim::RunControlCommand(sim, line).c_str());
                std::fflush(stdout);
            }
        }).detach();
    }

    int signal = 0;
    sigwait(&stopSignals, &signal);
    {
        std::lock_guard<std::mutex> lock(commandLock);
        stopped = true;
        alarms.Stop();
        sim.Stop();
        // The soak compares this with what the client counted.
        if (alarmRate > 0)
            std::printf("alarms pushed: %llu delivered: %llu\n", static_cast<unsigned long long>(alarms.Pushed()),
                        static_cast<unsigned long long>(alarms.Delivered()));
        std::fflush(stdout);
    }
    if (control) std::_Exit(0);  // the detached command reader may still wait on standard input
    return 0;
}
