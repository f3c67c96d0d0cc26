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

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framix/framix.h"
#include "platform/Surface.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

struct Unit {
    std::vector<uint8_t> bytes;
    bool key = false;
};

struct Clip {
    const char* name;
    const char* file;
    std::vector<Unit> units;
};

std::vector<Unit> LoadUnits(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<size_t> starts;
    for (size_t i = 0; i + 4 < data.size(); ++i)
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 0 && data[i + 3] == 1 && (data[i + 4] & 0x1F) == 9)
            starts.push_back(i);
    std::vector<Unit> units;
    for (size_t s = 0; s < starts.size(); ++s) {
        const size_t end = s + 1 < starts.size() ? starts[s + 1] : data.size();
        Unit unit;
        unit.bytes.assign(data.begin() + static_cast<long>(starts[s]), data.begin() + static_cast<long>(end));
        for (size_t i = 0; i + 3 < unit.bytes.size() && !unit.key; ++i)
            unit.key = unit.bytes[i] == 0 && unit.bytes[i + 1] == 0 && unit.bytes[i + 2] == 1 &&
                       (unit.bytes[i + 3] & 0x1F) == 5;
        units.push_back(std::move(unit));
    }
    return units;
}

std::vector<Clip>& Clips() {
    static std::vector<Clip> clips = [] {
        const char* folder = std::getenv("ORVANE_BENCH_VIDEO");
        const std::string base = folder ? folder : ORVANE_BENCH_VIDEO_DEFAULT;
        std::vector<Clip> list = {{"CIF", "cif.h264", {}}, {"D1", "d1.h264", {}}, {"720p", "720p.h264", {}}};
        for (auto& clip : list) clip.units = LoadUnits(base + "/" + clip.file);
        return list;
    }();
    return clips;
}

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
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

// Each run decodes 16 clips' worth (the clip 16 / streams times per stream), so a single stream is measured
// over as much work as sixteen.
int Repeats(int streams) {
    return std::max(1, 16 / streams);
}

std::string Key(const char* kind, const Clip& clip, int streams) {
    return std::string(kind) + " " + clip.name + " x" + std::to_string(streams);
}

void PlainDecode(const Clip& clip) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->thread_count = 1;
    context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    for (const auto& unit : clip.units) {
        av_new_packet(packet, static_cast<int>(unit.bytes.size()));
        std::memcpy(packet->data, unit.bytes.data(), unit.bytes.size());
        avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        while (avcodec_receive_frame(context, frame) >= 0) av_frame_unref(frame);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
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
        const double start = ProcessCpuSeconds();
        std::vector<std::thread> threads;
        for (int s = 0; s < streams; ++s)
            threads.emplace_back([&] {
                for (int r = 0; r < Repeats(streams); ++r) PlainDecode(clip);
            });
        for (auto& t : threads) t.join();
        cpu += ProcessCpuSeconds() - start;
        frames += static_cast<long>(clip.units.size()) * streams * Repeats(streams);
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
    int keyType = 0, otherType = 0;
    FRAMIX_GetFrmType(nullptr, 0x63643000, &keyType);
    FRAMIX_GetFrmType(nullptr, 0x63643100, &otherType);
    const int expected = static_cast<int>(clip.units.size()) * Repeats(streams);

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
        const double start = ProcessCpuSeconds();
        std::vector<std::thread> feeders;
        for (int s = 0; s < streams; ++s) {
            feeders.emplace_back([&, s] {
                DecoderHandle* play = plays[static_cast<size_t>(s)];
                int stamp = 0;
                for (int r = 0; r < Repeats(streams); ++r) {
                    for (const Unit& unit : clip.units) {
                        // A full stream buffer (-7) takes the frame once the decoder has made room.
                        while (FRAMIX_InputFrameData(play, unit.bytes.data(), static_cast<int>(unit.bytes.size()),
                                                     unit.key ? keyType : otherType, stamp, 0) == -7)
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        stamp += 40;
                    }
                }
            });
        }
        for (auto& f : feeders) f.join();
        for (int s = 0; s < streams; ++s)
            while (Windows()[static_cast<size_t>(s)].presented < expected)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cpu += ProcessCpuSeconds() - start;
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
