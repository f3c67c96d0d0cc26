// N simultaneous streams (CIF, D1, 720p clips) through framix play handles onto offscreen surfaces of
// grid-cell size, against plain libavcodec decoding of the same data, in one run, on both paths of the video
// surface: software (converted at the cell's size) and GPU (planes handed over). Prints frames per second
// per core for each and the ratio to plain decoding. Targets: the GPU path within 1.15 times plain decoding
// at 16 D1 cells, the software path as low as it goes, and a 16-cell D1 grid at 25 fps on 2 cores (400
// pictures per second, 200 per core).
//
// The clips are made by scripts/make-video-fixtures.sh --bench into ORVANE_BENCH_VIDEO (the build does
// it). Run: build/bench/bin/decoder_bench

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchVideo.h"
#include "framix/framix.h"
#include "platform/Surface.h"

namespace {

using bench::AccessUnit;

struct Clip {
    const char* name;
    const char* file;
    std::vector<AccessUnit> units;
};

std::vector<Clip>& Clips() {
    static std::vector<Clip> clips = [] {
        const std::string base = bench::BenchVideoFolder(ORVANE_BENCH_VIDEO_DEFAULT);
        std::vector<Clip> list = {{"CIF", "cif.h264", {}}, {"D1", "d1.h264", {}}, {"720p", "720p.h264", {}}};
        for (auto& clip : list) clip.units = bench::LoadAccessUnits(base + "/" + clip.file);
        return list;
    }();
    return clips;
}

// ---- Offscreen surfaces: take the picture as the real surface does, count it -------------------------------------
// Software path: the decoder converts into the surface's reused buffer. GPU path: the surface copies the planes
// (what the GL surface does on the decoder's thread; the upload and the shader run on the GPU, outside this
// process's CPU time).

std::atomic<bool> g_gpuPath{false};

struct BenchWindow {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> planes[3];
    std::atomic<int> presented{0};
};
std::vector<BenchWindow>& Windows() {
    static std::vector<BenchWindow> windows(64);
    return windows;
}
BenchWindow* WindowOf(HWND hwnd) {
    const auto index = reinterpret_cast<uintptr_t>(hwnd) - 1;
    return index < Windows().size() ? &Windows()[index] : nullptr;
}
BOOL GetSize(HWND hwnd, SIZE* size) {
    BenchWindow* w = WindowOf(hwnd);
    if (w == nullptr) return FALSE;
    size->cx = w->width;
    size->cy = w->height;
    return TRUE;
}
HDC BeginFrame(HWND hwnd, int width, int height, platform::SurfaceImage* image) {
    BenchWindow* w = WindowOf(hwnd);
    if (w == nullptr) return nullptr;
    w->pixels.resize(static_cast<size_t>(width) * height * 4);
    *image = platform::SurfaceImage{w->pixels.data(), width, height, width * 4};
    return reinterpret_cast<HDC>(w);
}
HDC BeginPlanes(HWND hwnd, const platform::SurfacePlanes& planes) {
    BenchWindow* w = WindowOf(hwnd);
    if (w == nullptr || !g_gpuPath) return nullptr;
    platform::PackSurfacePlanes(planes, w->planes[0], w->planes[1], w->planes[2]);
    return reinterpret_cast<HDC>(w);
}
void EndFrame(HWND, HDC dc) {
    reinterpret_cast<BenchWindow*>(dc)->presented++;
}

// ---- Runs -----------------------------------------------------------------------------------------------------------

struct Result {
    double fpsPerCore = 0;
    double cpuPerFrameMs = 0;
};
std::map<std::string, Result>& Results() {
    static std::map<std::string, Result> results;
    return results;
}

std::string Key(const char* kind, const Clip& clip, int streams) {
    return std::string(kind) + " " + clip.name + " x" + std::to_string(streams);
}

void BM_PlainDecode(benchmark::State& state) {
    const Clip& clip = Clips()[static_cast<size_t>(state.range(0))];
    const int streams = static_cast<int>(state.range(1));
    if (clip.units.empty()) {
        state.SkipWithError("clip missing");
        return;
    }
    double cpu = 0;
    long frames = 0;
    for (auto _ : state) {
        cpu += bench::PlainDecodeCpu(clip.units, streams);
        frames += static_cast<long>(clip.units.size()) * streams * bench::Repeats(streams);
    }
    Result r{frames / cpu, cpu * 1000.0 / frames};
    Results()[Key("plain", clip, streams)] = r;
    state.counters["fps_per_core"] = r.fpsPerCore;
}

void BM_Framix(benchmark::State& state) {
    const Clip& clip = Clips()[static_cast<size_t>(state.range(0))];
    const int streams = static_cast<int>(state.range(1));
    const bool gpu = state.range(2) != 0;
    g_gpuPath = gpu;
    if (clip.units.empty()) {
        state.SkipWithError("clip missing");
        return;
    }
    // Grid cells of a 1920 x 1080 screen.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(streams))));
    const int cellWidth = (1920 / side) & ~1;
    const int cellHeight = (1080 / side) & ~1;
    const int expected = static_cast<int>(clip.units.size()) * bench::Repeats(streams);

    double cpu = 0;
    long frames = 0;
    for (auto _ : state) {
        std::vector<DecoderHandle*> plays(static_cast<size_t>(streams), nullptr);
        for (int s = 0; s < streams; ++s) {
            BenchWindow& w = Windows()[static_cast<size_t>(s)];
            w.width = cellWidth;
            w.height = cellHeight;
            w.presented = 0;
            FRAMIX_OpenPlayHandle(nullptr, &plays[static_cast<size_t>(s)]);
            DecoderHandle* play = plays[static_cast<size_t>(s)];
            FRAMIX_OpenStream(play, 0, 0, 6291456, 0);
            FRAMIX_SetStreamMode(play, 2);
            FRAMIX_SetDelayTime(play, 0, 1 << 30);
            FRAMIX_SetPlayWnd(play, reinterpret_cast<HWND>(static_cast<uintptr_t>(s) + 1));
        }
        const double start = bench::ProcessCpuSeconds();
        std::vector<std::thread> feeders;
        for (DecoderHandle* play : plays)
            feeders.emplace_back([&, play] { bench::FeedClip(play, clip.units, streams); });
        for (auto& f : feeders) f.join();
        for (int s = 0; s < streams; ++s)
            while (Windows()[static_cast<size_t>(s)].presented < expected)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cpu += bench::ProcessCpuSeconds() - start;
        frames += static_cast<long>(expected) * streams;
        for (DecoderHandle* play : plays) FRAMIX_ClosePlayHandle(play);
    }
    Result r{frames / cpu, cpu * 1000.0 / frames};
    Results()[Key(gpu ? "gpu" : "software", clip, streams)] = r;
    state.counters["fps_per_core"] = r.fpsPerCore;
}

void PlainArguments(benchmark::internal::Benchmark* b) {
    for (int clip = 0; clip < 3; ++clip)
        for (int streams : {1, 4, 16}) b->Args({clip, streams});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}
// Clip, streams, path (0 software, 1 GPU).
void FramixArguments(benchmark::internal::Benchmark* b) {
    for (int path : {0, 1})
        for (int clip = 0; clip < 3; ++clip)
            for (int streams : {1, 4, 16}) b->Args({clip, streams, path});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}
BENCHMARK(BM_PlainDecode)->Apply(PlainArguments);
BENCHMARK(BM_Framix)->Apply(FramixArguments);

}  // namespace

int main(int argc, char** argv) {
    platform::SurfaceHooks hooks;
    hooks.getSize = &GetSize;
    hooks.beginFrame = &BeginFrame;
    hooks.beginPlanes = &BeginPlanes;
    hooks.endFrame = &EndFrame;
    platform::InstallSurfaceHooks(hooks);
    if (FRAMIX_Initialize(0) == nullptr) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-6s %8s %15s %15s %9s %15s %9s\n", "clip", "streams", "plain fps/core", "software", "ratio",
                "GPU path", "ratio");
    for (const Clip& clip : Clips()) {
        for (int streams : {1, 4, 16}) {
            auto plain = Results().find(Key("plain", clip, streams));
            if (plain == Results().end()) continue;
            std::printf("%-6s %8d %15.1f", clip.name, streams, plain->second.fpsPerCore);
            for (const char* path : {"software", "gpu"}) {
                auto framix = Results().find(Key(path, clip, streams));
                if (framix == Results().end()) {
                    std::printf(" %15s %9s", "-", "-");
                } else {
                    std::printf(" %15.1f %9.3f", framix->second.fpsPerCore,
                                plain->second.fpsPerCore / framix->second.fpsPerCore);
                }
            }
            std::printf("\n");
        }
    }
    for (const char* path : {"software", "gpu"}) {
        auto d1 = Results().find(std::string(path) + " D1 x16");
        if (d1 != Results().end())
            std::printf("16-cell D1 grid, %s path: %.0f pictures/s on 2 cores (target 400: %s)\n", path,
                        2 * d1->second.fpsPerCore, 2 * d1->second.fpsPerCore >= 400 ? "met" : "not met");
    }
    return 0;
}
