// Sixteen D1 streams at 25 frames a second through framix onto the program's own Qt video surfaces, a 4 x 4 grid
// filling a 1920 x 1080 window (so each picture is painted, as live), against plain libavcodec decoding of the same
// data at the same pace: the CPU of decode + show over that of plain decoding, on the software path and on the GPU path
// (target 1.15). The GPU path needs an X display where GL contexts can be made; under Xvfb that is Mesa's software
// renderer, whose drawing then runs on this process's CPU where a real GPU would take it off the CPU: the figure is
// printed whole and in parts (decoding threads, GUI thread, the renderer's own threads).
//
// Run: xvfb-run -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb build/bench/bin/video_surface_bench
// (on the offscreen platform only the software path runs, and the program says so).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchVideo.h"
#include "framix/framix.h"
#include "platform/ui/VideoSurface.h"

namespace {

using platform::ui::CVideoSurface;
using platform::ui::VideoPath;

constexpr int kStreams = 16;
constexpr int kGridSide = 4;

const std::vector<bench::AccessUnit>& D1Clip() {
    static const auto units = bench::LoadAccessUnits(bench::BenchVideoFolder(ORVANE_BENCH_VIDEO_DEFAULT) + "/d1.h264");
    return units;
}

// CPU seconds: the whole process's, and among them the GUI thread's (painting; with Mesa's software renderer
// also its texture uploads and presents) and those of Mesa's renderer's threads ("llvmpipe-N").
struct Cpu {
    double all = 0;
    double gui = 0;
    double renderer = 0;
    Cpu operator-(const Cpu& earlier) const {
        return Cpu{all - earlier.all, gui - earlier.gui, renderer - earlier.renderer};
    }
    Cpu& operator+=(const Cpu& more) {
        all += more.all;
        gui += more.gui;
        renderer += more.renderer;
        return *this;
    }
    Cpu PerFrameMs(long frames) const {
        const double scale = 1000.0 / static_cast<double>(frames);
        return Cpu{all * scale, gui * scale, renderer * scale};
    }
};

std::map<std::string, Cpu>& CpuPerFrameMs() {
    static std::map<std::string, Cpu> figures;
    return figures;
}

Cpu CpuNow() {
    Cpu now{bench::ProcessCpuSeconds(), 0, 0};
    const std::string gui = std::to_string(getpid());
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 > stat.size()) continue;
        const bool isGui = task.path().filename() == gui;
        const bool isRenderer = stat.compare(open + 1, 8, "llvmpipe") == 0;
        if (!isGui && !isRenderer) continue;
        // After the name: the state, then 10 fields before utime and stime (clock ticks).
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        for (int i = 0; i < 11; ++i) fields >> field;
        long user = 0, system = 0;
        fields >> user >> system;
        const double seconds = static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
        (isGui ? now.gui : now.renderer) += seconds;
    }
    return now;
}

// Runs `pass` (the clip on all streams once; returns the CPU it took, or skips the benchmark) as the
// benchmark's iterations and keeps the CPU a picture under `name`.
template <typename Pass>
void Measure(benchmark::State& state, const std::string& name, Pass pass) {
    const auto& units = D1Clip();
    if (units.empty()) {
        state.SkipWithError("clip missing");
        return;
    }
    Cpu cpu;
    long frames = 0;
    for (auto _ : state) {
        cpu += pass(units);
        if (state.error_occurred()) return;
        frames += static_cast<long>(units.size()) * kStreams * bench::Repeats(kStreams);
    }
    CpuPerFrameMs()[name] = cpu.PerFrameMs(frames);
    state.counters["fps_per_core"] = static_cast<double>(frames) / cpu.all;
}

void BM_PlainDecode(benchmark::State& state) {
    Measure(state, "plain", [](const auto& units) { return Cpu{bench::PlainDecodeCpu(units, kStreams, true), 0, 0}; });
}

// The grid window with a surface and a play handle in each cell.
class Grid {
public:
    explicit Grid(VideoPath path) {
        platform::ui::InstallVideoSurfaces(path);
        auto* layout = new QGridLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int i = 0; i < kStreams; ++i) {
            auto* cell = new QWidget;
            layout->addWidget(cell, i / kGridSide, i % kGridSide);
            m_cells.push_back(cell);
        }
        m_window.resize(1920, 1080);
        m_window.show();
        for (QWidget* cell : m_cells) {
            CVideoSurface* surface = CVideoSurface::Attach(cell);
            DecoderHandle* play = nullptr;
            FRAMIX_OpenPlayHandle(nullptr, &play);
            FRAMIX_OpenStream(play, 0, 0, 6291456, 0);
            FRAMIX_SetStreamMode(play, 2);
            FRAMIX_SetDelayTime(play, 0, 1 << 30);
            FRAMIX_SetPlayWnd(play, surface->Window());
            m_surfaces.push_back(surface);
            m_plays.push_back(play);
        }
        QElapsedTimer settle;  // shown, laid out and (on the GPU path) the GL views made
        settle.start();
        while (settle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~Grid() {
        for (DecoderHandle* play : m_plays) FRAMIX_ClosePlayHandle(play);
    }

    bool UsesGpu() const { return m_surfaces.front()->UsesGpu(); }

    // Feeds the clip into every cell and keeps the GUI thread painting until every picture was presented.
    void Play(const std::vector<bench::AccessUnit>& units) {
        const int expected = static_cast<int>(units.size()) * bench::Repeats(kStreams);
        std::vector<std::thread> feeders;
        for (DecoderHandle* play : m_plays)
            feeders.emplace_back([&, play] { bench::FeedClip(play, units, kStreams, true); });
        auto allPresented = [&] {
            for (CVideoSurface* surface : m_surfaces)
                if (surface->PresentedFrames() < expected) return false;
            return true;
        };
        // The GUI thread sleeps between events, as the program's does: each picture posts one, and the timer
        // wakes it to look again.
        QTimer wake;
        wake.start(20);
        while (!allPresented()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        for (auto& feeder : feeders) feeder.join();
        QCoreApplication::processEvents();  // the last pictures painted
    }

private:
    QWidget m_window;
    std::vector<QWidget*> m_cells;
    std::vector<CVideoSurface*> m_surfaces;
    std::vector<DecoderHandle*> m_plays;
};

void BM_VideoSurfaces(benchmark::State& state) {
    const bool gpu = state.range(0) != 0;
    Measure(state, gpu ? "gpu" : "software", [&](const auto& units) {
        state.PauseTiming();
        Grid grid(gpu ? VideoPath::Automatic : VideoPath::Software);
        state.ResumeTiming();
        if (grid.UsesGpu() != gpu) {
            state.SkipWithError("no GL context on this display: the GPU path is not measured");
            return Cpu{};
        }
        const Cpu start = CpuNow();
        grid.Play(units);
        return CpuNow() - start;
    });
}

BENCHMARK(BM_PlainDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// Path: 0 software, 1 GPU.
BENCHMARK(BM_VideoSurfaces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (FRAMIX_Initialize(0) == nullptr) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto& figures = CpuPerFrameMs();
    const auto plain = figures.find("plain");
    if (plain == figures.end()) return 0;
    std::printf(
        "\n16 D1 cells on the Qt video surfaces (%s), decode + show over plain decoding (%.3f ms CPU a "
        "picture):\n",
        qPrintable(QGuiApplication::platformName()), plain->second.all);
    for (const char* path : {"software", "gpu"}) {
        const auto shown = figures.find(path);
        if (shown == figures.end()) {
            std::printf("  %-8s path: not measured (no GL context on this display)\n", path);
            continue;
        }
        const Cpu& cpu = shown->second;
        const double plainMs = plain->second.all;
        std::printf(
            "  %-8s path: %.3f (%.3f ms a picture: decoding threads %.3f, GUI thread %.3f, software "
            "renderer %.3f)\n",
            path, cpu.all / plainMs, cpu.all, cpu.all - cpu.gui - cpu.renderer, cpu.gui, cpu.renderer);
        if (std::string(path) != "gpu") continue;
        // A real GPU takes the renderer's threads off the CPU, and much of the GUI thread's work with them.
        const double withoutRenderer = (cpu.all - cpu.renderer) / plainMs;
        std::printf("           without the renderer's threads %.3f (target 1.15: %s); decoding threads alone %.3f",
                    withoutRenderer, withoutRenderer <= 1.15 ? "met" : "not met",
                    (cpu.all - cpu.gui - cpu.renderer) / plainMs);
        std::printf("\n");
    }
    return 0;
}
