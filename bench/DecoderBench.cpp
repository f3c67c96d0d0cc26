// N simultaneous streams (CIF, D1, 720p clips) through framix play handles onto offscreen surfaces of
// grid-cell size, against plain libavcodec decoding of the same data, in one run. Prints frames per
// second per core for both and their ratio. Target: framix within 1.15 times plain decoding, and a
// 16-cell D1 grid at 25 fps on 2 cores (400 pictures per second, 200 per core).
//
// The clips are made by scripts/make-video-fixtures.sh --bench into ORVANE_BENCH_VIDEO (the build does
// it). Run: build/bench/bin/decoder_bench

#include <benchmark/benchmark.h>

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
#include "netcommon/FrameTypes.h"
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

// ---- Offscreen surfaces: copy the picture like the real surface does, count it -------------------------------

struct BenchWindow {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> shown;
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
HDC BeginFrame(HWND hwnd, const platform::SurfacePicture& picture) {
    BenchWindow* w = WindowOf(hwnd);
    if (w == nullptr) return nullptr;
    w->shown.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(w->shown.data() + static_cast<size_t>(y) * picture.width * 4,
                    picture.pixels + static_cast<size_t>(y) * picture.strideBytes,
                    static_cast<size_t>(picture.width) * 4);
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
        for (int s = 0; s < streams; ++s) threads.emplace_back([&] { PlainDecode(clip); });
        for (auto& t : threads) t.join();
        cpu += ProcessCpuSeconds() - start;
        frames += static_cast<long>(clip.units.size()) * streams;
    }
    Result r{frames / cpu, cpu * 1000.0 / frames};
    Results()[Key("plain", clip, streams)] = r;
    state.counters["fps_per_core"] = r.fpsPerCore;
}

void BM_Framix(benchmark::State& state) {
    const Clip& clip = Clips()[static_cast<size_t>(state.range(0))];
    const int streams = static_cast<int>(state.range(1));
    if (clip.units.empty()) {
        state.SkipWithError("clip missing");
        return;
    }
    // Grid cells of a 1920 x 1080 screen.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(streams))));
    const int cellWidth = (1920 / side) & ~1;
    const int cellHeight = (1080 / side) & ~1;
    int keyType = 0, otherType = 0;
    FRAMIX_GetFrmType(nullptr, kFrameTypeKey, &keyType);
    FRAMIX_GetFrmType(nullptr, kFrameTypeOther, &otherType);
    const int expected = static_cast<int>(clip.units.size());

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
                for (size_t i = 0; i < clip.units.size(); ++i) {
                    const Unit& unit = clip.units[i];
                    FRAMIX_InputFrameData(play, unit.bytes.data(), static_cast<int>(unit.bytes.size()),
                                          unit.key ? keyType : otherType, static_cast<int>(i) * 40, 0);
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
    Results()[Key("framix", clip, streams)] = r;
    state.counters["fps_per_core"] = r.fpsPerCore;
}

void Arguments(benchmark::internal::Benchmark* b) {
    for (int clip = 0; clip < 3; ++clip)
        for (int streams : {1, 4, 16}) b->Args({clip, streams});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}
BENCHMARK(BM_PlainDecode)->Apply(Arguments);
BENCHMARK(BM_Framix)->Apply(Arguments);

}  // namespace

int main(int argc, char** argv) {
    platform::SurfaceHooks hooks;
    hooks.getSize = &GetSize;
    hooks.beginFrame = &BeginFrame;
    hooks.endFrame = &EndFrame;
    platform::InstallSurfaceHooks(hooks);
    if (FRAMIX_Initialize(0) == nullptr) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-14s %8s %16s %16s %8s\n", "clip", "streams", "plain fps/core", "framix fps/core", "ratio");
    for (const Clip& clip : Clips()) {
        for (int streams : {1, 4, 16}) {
            auto plain = Results().find(Key("plain", clip, streams));
            auto framix = Results().find(Key("framix", clip, streams));
            if (plain == Results().end() || framix == Results().end()) continue;
            std::printf("%-14s %8d %16.1f %16.1f %8.3f\n", clip.name, streams, plain->second.fpsPerCore,
                        framix->second.fpsPerCore, plain->second.fpsPerCore / framix->second.fpsPerCore);
        }
    }
    auto d1 = Results().find("framix D1 x16");
    if (d1 != Results().end())
        std::printf("\n16-cell D1 grid: %.0f pictures/s on 2 cores (target 400: %s)\n", 2 * d1->second.fpsPerCore,
                    2 * d1->second.fpsPerCore >= 400 ? "met" : "not met");
    return 0;
}
