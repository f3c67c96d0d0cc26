// Downloads the device list and the status of every device of a 10,000-vehicle fleet from the simulated platform
// through the network client library's one-shot request handles; prints time per download and the peak resident
// memory of the process.

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PlatSim.h"
#include "linkara/linkara.h"

namespace {

constexpr int kVehicles = 10000;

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
        return changed.wait_for(guard, std::chrono::seconds(60), [&] { return end >= 0; });
    }
};

// The platform and the login, once for all benchmarks.
class Session {
public:
    static Session& Get() {
        static Session session;
        return session;
    }
    bool Ready() const { return m_ready; }
    std::vector<std::array<char, 32>>& Ids() { return m_ids; }

private:
    Session() : m_sim(platsim::CFleet::Generated(kVehicles)) {
        platsim::CPlatSim::Options options;
        if (!m_sim.Start(options)) return;
        for (const auto& vehicle : m_sim.Fleet().vehicles) {
            std::array<char, 32> id{};
            std::snprintf(id.data(), id.size(), "%s", vehicle.devices.front().idno.c_str());
            m_ids.push_back(id);
        }
        LINKARA_Initialize(0);
        Done login;
        LINKARA_RegLoginMsg(&login, &Done::Login);
        LINKARA_LoginDirSvr("127.0.0.1", m_sim.Directory().DirPort(), "", "demo", "demo", 0);
        m_ready = login.Wait() && login.end == 0;
        LINKARA_RegLoginMsg(nullptr, nullptr);
    }
    ~Session() {
        LINKARA_LogoutDirSvr();
        LINKARA_UnInitialize();
    }
    platsim::CPlatSim m_sim;
    std::vector<std::array<char, 32>> m_ids;
    bool m_ready = false;
};

void ReportPeak(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_DeviceList10k(benchmark::State& state) {
    Session& session = Session::Get();
    if (!session.Ready()) {
        state.SkipWithError("no login");
        return;
    }
    for (auto _ : state) {
        void* handle = nullptr;
        LINKARA_DEVOpenDevDownEx(&handle);
        Done done;
        LINKARA_DEVRegDevDownCBEx(handle, &done, &Done::Callback);
        LINKARA_DEVStartDevDownEx(handle, 0, 0);
        if (!done.Wait() || done.end != 3) state.SkipWithError("download failed");
        state.counters["records"] = done.records;
        LINKARA_DEVCloseDevDownEx(handle);
    }
    ReportPeak(state);
}
BENCHMARK(BM_DeviceList10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Status10k(benchmark::State& state) {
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
    ReportPeak(state);
}
BENCHMARK(BM_Status10k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
