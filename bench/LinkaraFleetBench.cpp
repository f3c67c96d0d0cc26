// A 10,000-vehicle fleet with two devices per vehicle (20,000 devices) from the simulated platform on loopback:
// - the device list and the status of every device through the network client library's one-shot request handles;
// - the whole way into the model as the after-login loader goes: device list, status records converted for the
//   map (GPS conversion through the map library), hand-over to the vehicle and device registries. The first load
//   runs in a fresh process per repetition (this program runs itself as a child with --first-load <port>), since
//   a first load in a new process pays for every page it touches; the child then repeats the load (reload path:
//   local registries) to show the same work on a warm heap.
// Each prints time per download or load and the peak resident memory of the process that loaded; the first load
// also its page faults.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PlatSim.h"
#include "foundation/LangMgr.h"
#include "linkara/linkara.h"
#include "model/LoadThread.h"
#include "model/LoadThreadLinkara.h"
#include "model/MapLibraryCartola.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "netcommon/LogWriter.h"
#include "platform/WindowHooks.h"

extern char** environ;

namespace {

constexpr int kVehicles = 10000;
constexpr int kDevicesPerVehicle = 2;
constexpr int kCompanies = 50;  // as CFleet::Generated makes them
constexpr int kRepeatedLoads = 3;
constexpr auto kWait = std::chrono::seconds(60);
constexpr char kFirstLoadFlag[] = "--first-load";
constexpr char kDeviceListFlag[] = "--device-list";

struct Done {
    std::mutex lock;
    std::condition_variable changed;
    int records = 0;
    int end = -1;
    static void Callback(int kind, const void*, void* user) {
        auto* self = static_cast<Done*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        if (kind == 2 || kind == 3) {
            self->end = kind;
            self->changed.notify_all();
        } else {
            ++self->records;
        }
    }
    static void Login(int code, void* user) {
        auto* self = static_cast<Done*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        if (code == 0) self->end = 0;
        self->changed.notify_all();
    }
    bool Wait() {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, kWait, [&] { return end >= 0; });
    }
};

bool Login(unsigned short dirPort) {
    Done login;
    LINKARA_RegLoginMsg(&login, &Done::Login);
    LINKARA_LoginDirSvr("127.0.0.1", dirPort, "", "demo", "demo", 0);
    const bool accepted = login.Wait() && login.end == 0;
    LINKARA_RegLoginMsg(nullptr, nullptr);
    return accepted;
}

// The platform and the login, once for all benchmarks.
class Session {
public:
    static Session& Get() {
        static Session session;
        return session;
    }
    bool Ready() const { return m_ready; }
    unsigned short DirPort() { return m_sim.Directory().DirPort(); }
    std::vector<std::array<char, 32>>& Ids() { return m_ids; }

private:
    Session() : m_sim(platsim::CFleet::Generated(kVehicles, kDevicesPerVehicle)) {
        platsim::CPlatSim::Options options;
        if (!m_sim.Start(options)) return;
        for (const auto& vehicle : m_sim.Fleet().vehicles) {
            for (const auto& device : vehicle.devices) {
                std::array<char, 32> id{};
                std::snprintf(id.data(), id.size(), "%s", device.idno.c_str());
                m_ids.push_back(id);
            }
        }
        LINKARA_Initialize(0);
        m_ready = Login(m_sim.Directory().DirPort());
    }
    ~Session() {
        LINKARA_LogoutDirSvr();
        LINKARA_UnInitialize();
    }
    platsim::CPlatSim m_sim;
    std::vector<std::array<char, 32>> m_ids;
    bool m_ready = false;
};

// The peak resident memory of this process's own memory: VmHWM, not ru_maxrss, which a spawned child inherits
// from its parent's memory at exec.
double PeakRssMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;  // kB
    }
    return 0;
}

// Page faults of the process so far that the kernel served without reading a file (mostly first touches).
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The device list through the library alone, records counted and dropped; the number of records, or -1.
int DownloadDeviceList() {
    void* handle = nullptr;
    LINKARA_DEVOpenDevDownEx(&handle);
    Done done;
    LINKARA_DEVRegDevDownCBEx(handle, &done, &Done::Callback);
    LINKARA_DEVStartDevDownEx(handle, 0, 0);
    const bool downloaded = done.Wait() && done.end == 3;
    LINKARA_DEVCloseDevDownEx(handle);
    return downloaded ? done.records : -1;
}

void BM_DeviceList10k(benchmark::State& state) {
    Session& session = Session::Get();
    if (!session.Ready()) {
        state.SkipWithError("no login");
        return;
    }
    for (auto _ : state) {
        const int records = DownloadDeviceList();
        if (records < 0) state.SkipWithError("download failed");
        state.counters["records"] = records;
    }
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_DeviceList10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Status20k(benchmark::State& state) {
    Session& session = Session::Get();
    if (!session.Ready()) {
        state.SkipWithError("no login");
        return;
    }
    auto& ids = session.Ids();
    for (auto _ : state) {
        void* handle = nullptr;
        LINKARA_DEVOpenDevStatusDown(&handle);
        LINKARA_DEVSetStatusDevice(handle, reinterpret_cast<const char(*)[32]>(ids.data()),
                                   static_cast<int>(ids.size()));
        Done done;
        LINKARA_DEVRegDevStatusCB(handle, &done, &Done::Callback);
        LINKARA_DEVStartDevStatusDown(handle);
        if (!done.Wait() || done.end != 3) state.SkipWithError("download failed");
        state.counters["records"] = done.records;
        LINKARA_DEVCloseDevStatusDown(handle);
    }
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_Status20k)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the first load, in the child process

HWND const kOwner = reinterpret_cast<HWND>(0x1001);

// The loader's owner window: the steps it posts.
struct Steps {
    static inline std::mutex lock;
    static inline std::condition_variable changed;
    static inline std::vector<WPARAM> posted;

    static BOOL Post(HWND window, UINT message, WPARAM step, LPARAM) {
        if (window != kOwner || message != WM_LOGIN_LOADSTEP) return FALSE;
        std::lock_guard<std::mutex> guard(lock);
        posted.push_back(step);
        changed.notify_all();
        return TRUE;
    }
    // True when the step is posted before a failure (2) or the wait bound.
    static bool WaitFor(WPARAM step) {
        std::unique_lock<std::mutex> guard(lock);
        size_t seen = 0;
        return changed.wait_for(guard, kWait, [&] {
            for (; seen < posted.size(); ++seen) {
                if (posted[seen] == step || posted[seen] == 2) return true;
            }
            return false;
        }) && posted[seen] == step;
    }
    static void Clear() {
        std::lock_guard<std::mutex> guard(lock);
        posted.clear();
    }
};

// Seconds of one load: the whole, and its two steps (device list; status, conversion and hand-over).
struct LoadTimes {
    double total = -1;
    double deviceList = -1;
    double status = -1;
};

// One load from the device list to the hand-over; a negative total on failure.
LoadTimes LoadOnce(CLoadThread& loader, int reload) {
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    loader.StopDeviceDownload();  // frees the previous download outside the timed part
    Steps::Clear();
    LoadTimes times;
    const auto start = Clock::now();
    if (loader.StartDeviceDownload(reload) != 0 || !Steps::WaitFor(4)) return times;
    const auto listed = Clock::now();
    if (loader.StartStatusDownload() != 1 || !Steps::WaitFor(14)) return times;
    const auto end = Clock::now();
    times.total = seconds(start, end);
    times.deviceList = seconds(start, listed);
    times.status = seconds(listed, end);
    return times;
}

// What a child prints: seconds of the first load (whole, device-list step, status step), the median of the
// repeated loads, peak MiB and the first load's page faults. The device-list child gives only the download.
void PrintFigures(const LoadTimes& first, double repeated, double peakMiB, long faults) {
    std::printf("%.6f %.6f %.6f %.6f %.3f %ld\n", first.total, first.deviceList, first.status, repeated, peakMiB,
                faults);
}

// The device-list child: the download alone, in a fresh process, as the first load's share of the network.
bool DeviceListOnce() {
    const long faultsBefore = MinorFaults();
    const auto start = std::chrono::steady_clock::now();
    if (DownloadDeviceList() != kCompanies + kVehicles * (1 + kDevicesPerVehicle)) return false;
    LoadTimes times;
    times.total = times.deviceList = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.status = 0;
    PrintFigures(times, 0, PeakRssMiB(), MinorFaults() - faultsBefore);
    return true;
}

// The first load into the empty model, then the repeated loads.
bool FirstLoadAndRepeats() {
    CLoadThread loader;
    loader.SetWindow(kOwner);
    loader.SetMessage(WM_LOGIN_LOADSTEP);
    const long faultsBefore = MinorFaults();
    const LoadTimes first = LoadOnce(loader, 0);
    const long faults = MinorFaults() - faultsBefore;
    const double peakMiB = PeakRssMiB();
    const int vehicles = g_VehicleBaseMgr.GetVehicleCount();
    const int devices = g_VMgrDevice.GetDeviceCount();
    std::vector<double> repeated;
    for (int i = 0; i < kRepeatedLoads && first.total > 0; ++i) repeated.push_back(LoadOnce(loader, 1).total);
    std::sort(repeated.begin(), repeated.end());
    loader.StopDeviceDownload();
    if (first.total <= 0 || vehicles != kVehicles || devices != kVehicles * kDevicesPerVehicle || repeated.empty() ||
        repeated.front() <= 0) {
        std::fprintf(stderr, "load failed: %.3f s, %d vehicles, %d devices\n", first.total, vehicles, devices);
        return false;
    }
    PrintFigures(first, repeated[repeated.size() / 2], peakMiB, faults);
    return true;
}

// A child: logs in and runs the first load and its repeats, or (listOnly) the device-list download alone.
int ChildMain(unsigned short dirPort, bool listOnly) {
    char folderTemplate[] = "/tmp/orvane-fleet-load-XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const std::string folder = folderTemplate;
    netcommon::CLogWriter::SetBaseFolder(folder);
    // The map's conversion asks for the current language at every record, as in the program.
    std::ofstream(folder + "/Lang.ini") << "[LANGUAGE]\nCUR_LANG=0\n";
    g_LangMgr.Init(QString::fromStdString(folder), QString::fromStdString(folder));
    model::SetLoadThreadNetCalls(model::LinkaraLoadThreadNetCalls());
    model::SetMapLibraryCalls(model::CartolaMapLibraryCalls());
    platform::WindowHooks hooks;
    hooks.post = &Steps::Post;
    platform::InstallWindowHooks(hooks);

    int result = 1;
    LINKARA_Initialize(0);
    if (Login(dirPort)) {
        g_SvrVersion.Set(LINKARA_GetSvrVersion());
        result = (listOnly ? DeviceListOnce() : FirstLoadAndRepeats()) ? 0 : 1;
        LINKARA_LogoutDirSvr();
    }
    LINKARA_UnInitialize();
    platform::InstallWindowHooks({});
    netcommon::CLogWriter::ReleaseInstance();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}

struct ChildFigures {
    LoadTimes first;
    double repeated = 0;
    double peakMiB = 0;
    long faults = 0;
};

// Runs this program as a child (flag: which) against the platform and reads its figures.
bool SpawnChild(const char* which, unsigned short dirPort, ChildFigures& figures) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::string self = "/proc/self/exe";
    std::string flag = which;
    std::string port = std::to_string(dirPort);
    char* argv[] = {self.data(), flag.data(), port.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    if (spawned == 0) {
        char block[256];
        ssize_t n = 0;
        while ((n = read(out[0], block, sizeof block)) > 0) text.append(block, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    return std::sscanf(text.c_str(), "%lf %lf %lf %lf %lf %ld", &figures.first.total, &figures.first.deviceList,
                       &figures.first.status, &figures.repeated, &figures.peakMiB, &figures.faults) == 6;
}

// One child per iteration (which: its flag); the iteration's time is the child's first load or download.
void FreshProcess(benchmark::State& state, const char* which) {
    Session& session = Session::Get();
    if (!session.Ready()) {
        state.SkipWithError("no platform");
        return;
    }
    const bool load = std::strcmp(which, kFirstLoadFlag) == 0;
    for (auto _ : state) {
        ChildFigures figures;
        if (!SpawnChild(which, session.DirPort(), figures)) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(figures.first.total);
        if (load) {
            state.counters["list_ms"] = figures.first.deviceList * 1000.0;
            state.counters["status_ms"] = figures.first.status * 1000.0;
            state.counters["repeated_ms"] = figures.repeated * 1000.0;
        }
        state.counters["peak_rss_MiB"] = figures.peakMiB;
        state.counters["page_faults"] = static_cast<double>(figures.faults);
    }
}

void BM_FirstLoadFreshProcess(benchmark::State& state) {
    FreshProcess(state, kFirstLoadFlag);
    state.counters["vehicles"] = kVehicles;
    state.counters["devices"] = kVehicles * kDevicesPerVehicle;
}
BENCHMARK(BM_FirstLoadFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

// The network's share of the first load: the device-list download alone in a fresh process.
void BM_DeviceListFreshProcess(benchmark::State& state) {
    FreshProcess(state, kDeviceListFlag);
}
BENCHMARK(BM_DeviceListFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && (std::strcmp(argv[1], kFirstLoadFlag) == 0 || std::strcmp(argv[1], kDeviceListFlag) == 0))
        return ChildMain(static_cast<unsigned short>(std::atoi(argv[2])), std::strcmp(argv[1], kDeviceListFlag) == 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
