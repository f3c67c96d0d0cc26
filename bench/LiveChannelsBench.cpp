// Live channels from platsim's RTSP responder over loopback into framix: 16 and 64 channels at 25 pictures a
// second each, onto CIF windows of both kinds of video surface. Reports CPU per stream (percent of one core),
// the pictures lost, and the latency from a frame's sending to its picture on the surface (median and 99th
// percentile, milliseconds). The server stamps each frame with its sending time, which comes back with the
// picture's display callback.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "MediaAddressResponder.h"
#include "MediaTiming.h"
#include "RtspServer.h"
#include "TestSurface.h"
#include "framix/framix.h"
#include "streamora/streamora.h"

namespace {

std::mutex g_lock;
std::vector<int64_t> g_latencies;  // guarded by g_lock

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The display callback: the picture is on its surface (the frame ends right after it).
void OnShown(HDC, int, int, int, int, int nStampLow, int nStampHigh, void*) {
    const int64_t sent = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(nStampHigh)) << 32) |
                                              static_cast<uint32_t>(nStampLow));
    std::lock_guard<std::mutex> guard(g_lock);
    g_latencies.push_back(NowMs() - sent);
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_LiveChannels(benchmark::State& state) {
    const int nChannels = static_cast<int>(state.range(0));
    const bool gpuPath = state.range(1) != 0;
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::string clip = std::string(data != nullptr ? data : ORVANE_BENCH_DATA) + "/video/quadrants_cif.h264";
    platsim::CRtspServer server;
    platsim::CRtspServer::Script script;
    script.accessUnits = platsim::CRtspServer::LoadAccessUnits(clip);
    if (script.accessUnits.empty()) {
        state.SkipWithError("no fixture clip");
        return;
    }
    script.loop = true;
    script.frameIntervalMs = 40;
    script.stampIsSendMs = true;
    server.SetScript(script);
    server.Start("127.0.0.1");
    platsim::CMediaAddressResponder responder;
    responder.Start("127.0.0.1");
    platsim::CMediaAddressResponder::Script addr;
    addr.first = "127.0.0.1";
    addr.port = server.Port();
    responder.SetScript(addr);

    STREAMORA_Initialize(0);
    STREAMORA_SetDirSvr("127.0.0.1", responder.Port());
    STREAMORA_SetSession("bench");
    testsupport::TestSurface surface;
    std::vector<STREAMORA_HANDLE> handles;
    for (int i = 0; i < nChannels; ++i) {
        STREAMORA_HANDLE h = nullptr;
        STREAMORA_OpenRealPlay("D1", i, 1, 0, 0, &h);
        STREAMORA_SetRealDisplayCallBack(h, nullptr, reinterpret_cast<void*>(&OnShown));
        STREAMORA_StartRealPlay(h, surface.AddWindow(352, 288, gpuPath), 2);
        handles.push_back(h);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // connected and past the first key frames
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_latencies.clear();
    }
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        cpu += CpuSeconds() - cpu0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    std::vector<int64_t> latencies;  // those of the measured time only
    {
        std::lock_guard<std::mutex> guard(g_lock);
        latencies.swap(g_latencies);
    }
    for (STREAMORA_HANDLE h : handles) STREAMORA_CloseRealPlay(h);
    STREAMORA_UnInitialize();
    responder.Stop();
    server.Stop();
    std::sort(latencies.begin(), latencies.end());
    state.counters["cpu_per_stream_pct"] = wall > 0 ? 100.0 * cpu / wall / nChannels : 0;
    // Each channel sends 25 pictures a second; those not shown were lost (dropped behind the latency window,
    // or never decoded in time).
    const double expected = wall * 25.0 * nChannels;
    state.counters["pictures"] = static_cast<double>(latencies.size());
    state.counters["lost_pct"] =
        expected > 0 ? 100.0 * (expected - static_cast<double>(latencies.size())) / expected : 0;
    if (!latencies.empty()) {
        state.counters["latency_median_ms"] = static_cast<double>(latencies[latencies.size() / 2]);
        state.counters["latency_p99_ms"] = static_cast<double>(latencies[latencies.size() * 99 / 100]);
    }
}

// Channels, and the surface's path: 0 software (converted at the window's size), 1 GPU (planes copied, the
// conversion left to the GPU).
BENCHMARK(BM_LiveChannels)
    ->Args({16, 0})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
