// The fleet soak (scripts/soak-fleet.sh) in a shorter run, with the same figures: the real platsim, seedlogin and
// tarnvik programs beside this one (bench build: release flags). platsim serves a generated fleet of N vehicles
// with two 4-channel devices each (each reporting its own fix time and status bits) and pushes 100 alarms, 500
// running records a second and a device going online or offline every 5 s; tarnvik (offscreen, in a throwaway home)
// logs in as demo and shows its main window with the device tree, the map page and the event pane, driven through its
// test-control socket.
//
//   FleetUnderLoad/<vehicles>/<seconds>: from the login click to the end of the run. Counters:
//     platsim_start_s, login_s (the click to a filled tree), late_p50_ms, late_p99_ms, late_max_ms (a 10 ms timer
//     on the UI thread, from the filled tree on), late_first_min_max_ms, late_after_first_min_max_ms, trip_p50_ms,
//     trip_p99_ms (a trivial test-control request), rss_60s_mib, rss_end_mib, rss_growth_pct, alarms_pushed,
//     alarms_delivered, alarms_received, alarms_accounted (listed + shielded + handled + dropped).
//   FleetLogin/<vehicles>: the login alone, as an operator tries it against `platsim --scale <vehicles>` (nothing
//     else pushed): the UI thread's lateness reset just before the click on Log in. The time is from the click to
//     the main window shown; counters: platsim_start_s, main_window_s, filled_tree_s (the click to the device tree
//     whole), tree_items, longest_block_ms (the worst lateness of a 10 ms timer on the UI thread from the click to the
//     filled tree: its longest block, within 10 ms), late_p99_ms, rss_mib (at the filled tree).
//   FleetReload/<vehicles>: as an operator tries a reload against `platsim --scale <vehicles> --control`: logged in,
//     the tree whole, its root ticked (every vehicle in the monitor list), then three reloads in a row, each the
//     server's push that the device list changed (platsim's devchange) once the one before is through. Per reload n:
//     reload<n>_block_ms (the UI thread's worst lateness of a 10 ms timer from the push to the tree whole again, its
//     longest block within 10 ms), reload<n>_whole_s (the push to the tree whole again, the root ticked and every
//     vehicle in the monitor list), reload<n>_refill_s (the push to the refill's start), reload<n>_platsim_cpu_s and
//     reload<n>_tarnvik_cpu_s (the processor time each program used from the push to the refill's start),
//     reload<n>_rss_pct (the resident size 5 s after that against before the first reload, in per cent),
//     reload<n>_root_ticked (1: the root's box is still set) and reload<n>_monitor_rows. The time is the longest of the
//     three blocks; rss_before_mib the resident size before the first reload.
// FLEET_BENCH_VEHICLES and FLEET_BENCH_SECONDS (default 10000 and 120) choose the soak's run, FLEET_LOGIN_VEHICLES
// (default 200000, the fleet bound) the login's, FLEET_RELOAD_VEHICLES (the same default) the reloads', FLEET_BENCH_BIN
// another folder of the three programs (a release build's). tarnvik polls the fleet's status every second under
// test control; LINKARA_STATUS_POLL_MS, when set, is its interval instead (the product's is five minutes).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

fs::path ProgramFolder() {
    const char* chosen = std::getenv("FLEET_BENCH_BIN");
    return chosen != nullptr && *chosen != '\0' ? fs::path(chosen) : fs::read_symlink("/proc/self/exe").parent_path();
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A child program with its output in a file and, optionally, a text on its standard input.
// With keptInput, the input stays open and its writing end is handed back there (the caller closes it).
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& output,
            const std::string& input = {}, int* keptInput = nullptr) {
    int pipeFds[2] = {-1, -1};
    if ((!input.empty() || keptInput != nullptr) && pipe(pipeFds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        if (pipeFds[0] >= 0) {
            dup2(pipeFds[0], 0);
            close(pipeFds[1]);
        }
        unsetenv("DBUS_SESSION_BUS_ADDRESS");  // no desktop keyring: the secrets stay in the throwaway home
        for (const std::string& pair : env) putenv(const_cast<char*>(pair.c_str()));
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pipeFds[0] >= 0) {
        close(pipeFds[0]);
        [[maybe_unused]] const ssize_t written = write(pipeFds[1], input.data(), input.size());
        if (keptInput != nullptr)
            *keptInput = pipeFds[1];
        else
            close(pipeFds[1]);
    }
    return pid;
}

int64_t RssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6);
    }
    return 0;
}

// The processor time the process has used so far (user and system, all its threads), in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the program's name, which ends at the last parenthesis: utime and stime are the 12th and 13th.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i >= 12) ticks += std::atof(field.c_str());
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One line out, one line back, on tarnvik's test-control socket.
class ControlClient {
public:
    bool Connect(const fs::path& path) {
        for (int i = 0; i < 300; ++i) {
            m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
            close(m_fd);
            m_fd = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    ~ControlClient() {
        if (m_fd >= 0) close(m_fd);
    }
    std::string Ask(const std::string& command) {
        const std::string line = command + "\n";
        if (send(m_fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return {};
        for (;;) {
            const size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string answer = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return answer;
            }
            char block[65536];
            const ssize_t n = recv(m_fd, block, sizeof block, 0);
            if (n <= 0) return {};
            m_buffer.append(block, static_cast<size_t>(n));
        }
    }
    template <typename Check>
    bool Until(const std::string& command, Check check, double seconds, int stepMs) {
        const auto start = Clock::now();
        while (SecondsSince(start) < seconds) {
            if (check(Ask(command))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
        }
        return false;
    }

private:
    int m_fd = -1;
    std::string m_buffer;
};

// "ok samples=<n> p50=<ms> p99=<ms> max=<ms>" as numbers by name.
std::map<std::string, double> Fields(const std::string& answer) {
    std::map<std::string, double> fields;
    std::istringstream words(answer);
    std::string word;
    while (words >> word) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos) fields[word.substr(0, eq)] = std::atof(word.c_str() + eq + 1);
    }
    return fields;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(static_cast<double>(values.size()) * fraction))];
}

// platsim with a generated fleet, the demo login seeded and tarnvik started against it in a throwaway home; each
// program is killed, and the home removed, when it goes.
class ProgramsUnderTest {
public:
    ProgramsUnderTest() {
        char pattern[] = "/tmp/fleet-soak-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        m_work = pattern;
        const fs::path home = m_work / "home";
        fs::create_directories(home / ".config");
        fs::create_directories(home / ".local/share");
        fs::create_directories(home / "run");
        fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
        m_env = {"HOME=" + home.string(),
                 "XDG_CONFIG_HOME=" + (home / ".config").string(),
                 "XDG_DATA_HOME=" + (home / ".local/share").string(),
                 "XDG_RUNTIME_DIR=" + (home / "run").string(),
                 "QT_QPA_PLATFORM=offscreen",
                 "TARNVIK_TEST_CONTROL=" + (m_work / "control").string()};
    }
    ~ProgramsUnderTest() {
        if (m_simInput >= 0) close(m_simInput);
        for (const pid_t pid : {tarnvik, sim}) {
            if (pid <= 0) continue;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (!m_work.empty()) fs::remove_all(m_work);
    }
    ProgramsUnderTest(const ProgramsUnderTest&) = delete;
    ProgramsUnderTest& operator=(const ProgramsUnderTest&) = delete;

    const fs::path& Work() const { return m_work; }

    // platsim with these arguments after its program; the error, or empty once its directory server listens.
    // With --control among the arguments, its standard input stays open for SendToPlatsim.
    std::string StartPlatsim(const std::vector<std::string>& args) {
        if (m_work.empty()) return "no temporary folder";
        const auto start = Clock::now();
        std::vector<std::string> line = {(ProgramFolder() / "platsim").string()};
        line.insert(line.end(), args.begin(), args.end());
        const bool control = std::find(args.begin(), args.end(), "--control") != args.end();
        sim = Spawn(line, {}, m_work / "platsim.out", {}, control ? &m_simInput : nullptr);
        const std::regex portLine("directory server: udp 127\\.0\\.0\\.1:(\\d+)");
        while (m_port.empty() && SecondsSince(start) < 300 && waitpid(sim, nullptr, WNOHANG) == 0) {
            std::smatch found;
            const std::string out = ReadText(m_work / "platsim.out");
            if (std::regex_search(out, found, portLine)) m_port = found[1];
            if (m_port.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (m_port.empty()) return "platsim did not start";
        platsimStartS = SecondsSince(start);
        return {};
    }
    // Seeds the demo login and starts tarnvik; the error, or empty once its login window shows.
    std::string StartTarnvik(ControlClient& control) {
        const fs::path bin = ProgramFolder();
        const pid_t seed =
            Spawn({(bin / "seedlogin").string(), "--server", "127.0.0.1", "--port", m_port, "--user", "demo"}, m_env,
                  m_work / "seedlogin.out", "demo\n");
        waitpid(seed, nullptr, 0);
        tarnvik = Spawn({(bin / "tarnvik").string()}, m_env, m_work / "tarnvik.out");
        if (!control.Connect(m_work / "control") ||
            !control.Until(
                "windows", [](const std::string& a) { return a == "ok IDD_DLG_LOGIN"; }, 120, 200))
            return "no login window";
        return {};
    }
    // A command line to platsim's control (its answer goes to its output).
    bool SendToPlatsim(const std::string& command) {
        const std::string line = command + "\n";
        return m_simInput >= 0 && write(m_simInput, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }
    // platsim with these arguments, then tarnvik at its login window; the error, or empty.
    std::string Start(const std::vector<std::string>& platsimArgs, ControlClient& control) {
        if (std::string error = StartPlatsim(platsimArgs); !error.empty()) return error;
        return StartTarnvik(control);
    }
    // Clicks Log in; false when the login did not start.
    static bool ClickLogin(ControlClient& control) { return control.Ask("click IDD_DLG_LOGIN 1") == "ok"; }
    // The main window shown after the login (or five minutes went by).
    static bool UntilMainWindow(ControlClient& control, int stepMs) {
        return control.Until(
            "started", [](const std::string& a) { return a == "ok 1"; }, 300, stepMs);
    }
    // The device tree whole: its vehicles are in and it no longer fills.
    static bool UntilFilledTree(ControlClient& control, int vehicles, int stepMs) {
        return control.Until(
            "treeitems",
            [vehicles](const std::string& a) {
                return std::atoi(a.c_str() + 3) > vehicles && a.find("filling") == std::string::npos;
            },
            300, stepMs);
    }

    pid_t tarnvik = -1;
    pid_t sim = -1;
    double platsimStartS = 0;

private:
    fs::path m_work;
    std::vector<std::string> m_env;
    std::string m_port;
    int m_simInput = -1;
};

void FleetUnderLoad(benchmark::State& state) {
    const int vehicles = static_cast<int>(state.range(0));
    const int seconds = static_cast<int>(state.range(1));
    for (auto _ : state) {
        ProgramsUnderTest programs;
        ControlClient control;
        if (const std::string error = programs.Start({"--scale", std::to_string(vehicles), "--alarm-rate", "100",
                                                      "--running-rate", "500", "--online-changes", "5"},
                                                     control);
            !error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.counters["platsim_start_s"] = programs.platsimStartS;
        const auto clicked = Clock::now();
        if (!ProgramsUnderTest::ClickLogin(control) || !ProgramsUnderTest::UntilMainWindow(control, 20) ||
            !ProgramsUnderTest::UntilFilledTree(control, vehicles, 20)) {
            state.SkipWithError("the login did not finish");
            break;
        }
        state.counters["login_s"] = SecondsSince(clicked);
        control.Ask("lateness reset");
        const auto start = Clock::now();
        std::vector<double> trips;
        std::optional<std::map<std::string, double>> firstMinute;
        int64_t rss60 = 0;
        while (SecondsSince(start) < seconds) {
            const auto asked = Clock::now();
            control.Ask("started");
            trips.push_back(SecondsSince(asked) * 1000);
            if (!firstMinute && SecondsSince(start) >= 60) {
                firstMinute = Fields(control.Ask("lateness mark"));
                rss60 = RssKb(programs.tarnvik);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const std::map<std::string, double> late = Fields(control.Ask("lateness"));
        const int64_t rssEnd = RssKb(programs.tarnvik);
        state.SetIterationTime(SecondsSince(clicked));
        state.counters["late_p50_ms"] = late.at("p50");
        state.counters["late_p99_ms"] = late.at("p99");
        state.counters["late_max_ms"] = late.at("max");
        if (firstMinute) {
            state.counters["late_first_min_max_ms"] = firstMinute->at("max");
            state.counters["late_after_first_min_max_ms"] = late.at("markmax");
        }
        state.counters["trip_p50_ms"] = Percentile(trips, 0.5);
        state.counters["trip_p99_ms"] = Percentile(trips, 0.99);
        state.counters["rss_end_mib"] = static_cast<double>(rssEnd) / 1024;
        if (rss60 > 0) {
            state.counters["rss_60s_mib"] = static_cast<double>(rss60) / 1024;
            state.counters["rss_growth_pct"] = static_cast<double>(rssEnd - rss60) * 100.0 / static_cast<double>(rss60);
        }

        // platsim stops pushing and says how many it pushed; what is still on its way arrives meanwhile.
        kill(programs.sim, SIGTERM);
        waitpid(programs.sim, nullptr, 0);
        programs.sim = -1;
        std::smatch found;
        const std::string out = ReadText(programs.Work() / "platsim.out");
        const std::regex pushedLine("alarms pushed: (\\d+) delivered: (\\d+)");
        if (std::regex_search(out, found, pushedLine)) {
            state.counters["alarms_pushed"] = std::atof(found[1].str().c_str());
            state.counters["alarms_delivered"] = std::atof(found[2].str().c_str());
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::istringstream counts(control.Ask("alarm counts").substr(3));
        double received = 0, listed = 0, shielded = 0, handled = 0, dropped = 0;
        counts >> received >> listed >> shielded >> handled >> dropped;
        state.counters["alarms_received"] = received;
        state.counters["alarms_accounted"] = listed + shielded + handled + dropped;
    }
}

void FleetLogin(benchmark::State& state) {
    const int vehicles = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ProgramsUnderTest programs;
        ControlClient control;
        if (const std::string error = programs.Start({"--scale", std::to_string(vehicles)}, control); !error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.counters["platsim_start_s"] = programs.platsimStartS;
        control.Ask("lateness reset");
        const auto clicked = Clock::now();
        if (!ProgramsUnderTest::ClickLogin(control) || !ProgramsUnderTest::UntilMainWindow(control, 10)) {
            state.SkipWithError("the main window did not show");
            break;
        }
        const double mainWindowS = SecondsSince(clicked);
        if (!ProgramsUnderTest::UntilFilledTree(control, vehicles, 10)) {
            state.SkipWithError("the device tree was not filled");
            break;
        }
        const double filledS = SecondsSince(clicked);
        const std::map<std::string, double> late = Fields(control.Ask("lateness"));
        state.SetIterationTime(mainWindowS);
        state.counters["main_window_s"] = mainWindowS;
        state.counters["filled_tree_s"] = filledS;
        state.counters["tree_items"] = std::atof(control.Ask("treeitems").c_str() + 3);
        state.counters["longest_block_ms"] = late.at("max");
        state.counters["late_p99_ms"] = late.at("p99");
        state.counters["rss_mib"] = static_cast<double>(RssKb(programs.tarnvik)) / 1024;
    }
}

void FleetReload(benchmark::State& state) {
    const int vehicles = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ProgramsUnderTest programs;
        ControlClient control;
        if (const std::string error = programs.Start({"--scale", std::to_string(vehicles), "--control"}, control);
            !error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        if (!ProgramsUnderTest::ClickLogin(control) || !ProgramsUnderTest::UntilMainWindow(control, 20) ||
            !ProgramsUnderTest::UntilFilledTree(control, vehicles, 20)) {
            state.SkipWithError("the login did not finish");
            break;
        }
        const auto rootTicked = [&control] { return control.Ask("treeroot") == "ok 3"; };
        const auto monitorRows = [&control] { return std::atoi(control.Ask("alarm lines monitor").c_str() + 3); };
        // Ticked and through: the root's box set, every vehicle listed, the tree whole.
        const auto through = [&] {
            return control.Until(
                "treeitems",
                [&](const std::string& a) {
                    return a.find("filling") == std::string::npos && rootTicked() && monitorRows() >= vehicles;
                },
                600, 50);
        };
        if (control.Ask("treetick root") != "ok" || !through()) {
            state.SkipWithError("the root's tick did not list the fleet");
            break;
        }
        // What the tick made settles first.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const int64_t before = RssKb(programs.tarnvik);
        state.counters["rss_before_mib"] = static_cast<double>(before) / 1024;
        double longest = 0;
        for (int reload = 1; reload <= 3; ++reload) {
            const std::string name = "reload" + std::to_string(reload) + "_";
            control.Ask("lateness reset");
            const double simCpu = CpuSeconds(programs.sim);
            const double tarnvikCpu = CpuSeconds(programs.tarnvik);
            const auto pushed = Clock::now();
            if (!programs.SendToPlatsim("devchange")) {
                state.SkipWithError("platsim took no command");
                return;
            }
            // The reload has begun when the tree fills again.
            if (!control.Until(
                    "treeitems", [](const std::string& a) { return a.find("filling") != std::string::npos; }, 600, 5)) {
                state.SkipWithError("the reload did not begin");
                return;
            }
            state.counters[name + "refill_s"] = SecondsSince(pushed);
            state.counters[name + "platsim_cpu_s"] = CpuSeconds(programs.sim) - simCpu;
            state.counters[name + "tarnvik_cpu_s"] = CpuSeconds(programs.tarnvik) - tarnvikCpu;
            if (!through()) {
                state.SkipWithError("the reload did not end with the fleet listed");
                return;
            }
            const double wholeS = SecondsSince(pushed);
            const double blockMs = Fields(control.Ask("lateness")).at("max");
            longest = std::max(longest, blockMs);
            state.counters[name + "block_ms"] = blockMs;
            state.counters[name + "whole_s"] = wholeS;
            state.counters[name + "root_ticked"] = rootTicked() ? 1 : 0;
            state.counters[name + "monitor_rows"] = monitorRows();
            // What the old fleet held goes beside the UI thread: its memory is looked at once that had time.
            std::this_thread::sleep_for(std::chrono::seconds(5));
            state.counters[name + "rss_pct"] =
                static_cast<double>(RssKb(programs.tarnvik) - before) * 100.0 / static_cast<double>(before);
        }
        state.SetIterationTime(longest / 1000);
    }
}

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("FleetUnderLoad", &FleetUnderLoad)
        ->Args({EnvInt("FLEET_BENCH_VEHICLES", 10000), EnvInt("FLEET_BENCH_SECONDS", 120)})
        ->Unit(benchmark::kSecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("FleetLogin", &FleetLogin)
        ->Arg(EnvInt("FLEET_LOGIN_VEHICLES", 200000))
        ->Unit(benchmark::kSecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("FleetReload", &FleetReload)
        ->Arg(EnvInt("FLEET_RELOAD_VEHICLES", 200000))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
