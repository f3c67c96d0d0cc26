// The preview grid's live path end to end: platsim's live video (RTSP over loopback, each frame stamped with
// its sending time) through the stream registry and the real players into offscreen cells (Qt widgets on the
// offscreen platform, drawn by the real video surfaces). 16 cells of D1 and 64 cells of CIF, one channel per
// cell; and one stream shown in 4 cells against 1 cell. Counters: CPU (percent of one core), pictures shown per
// second over all cells, and the latency from a frame's sending to its picture being shown (median and 99th
// percentile, milliseconds).
//
// The latency hook wraps the views' display callback in the video call table: it notes the stamp and hands
// the picture on to the player's own callback. Frames fed to the decoders are counted beside it.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PlatSim.h"
#include "foundation/ConfigLumivoINI.h"
#include "model/FleetDownload.h"
#include "model/ModelEnv.h"
#include "model/ModelRecords.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/VideoSurface.h"
#include "platform/ui/Window.h"
#include "streamora/streamora.h"
#include "video/VideoServices.h"
#include "video/player/PVPlayerCell.h"
#include "video/player/PVRealPlay.h"
#include "video/stream/VideoDataRecv.h"

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ---- latency hook around the views' display callbacks
struct ViewHook {
    void* user = nullptr;
    FRAMIX_DisplayCallback callback = nullptr;
};
std::mutex g_lock;
std::vector<int64_t> g_latencies;  // guarded by g_lock
std::map<HWND, ViewHook> g_hooks;  // guarded by g_lock

void OnShown(HDC dc, int a, int b, int c, int d, int nStampLow, int nStampHigh, void* pUser) {
    const int64_t sent = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(nStampHigh)) << 32) |
                                              static_cast<uint32_t>(nStampLow));
    ViewHook hook;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_latencies.push_back(NowMs() - sent);
        hook = g_hooks[static_cast<HWND>(pUser)];
    }
    if (hook.callback != nullptr) hook.callback(dc, a, b, c, d, nStampLow, nStampHigh, hook.user);
}

int AddViewHooked(DecoderHandle* play, HWND window, void* pUser, FRAMIX_DisplayCallback callback) {
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_hooks[window] = ViewHook{pUser, callback};
    }
    return FRAMIX_AddPlayView(play, window, window, &OnShown);
}

std::atomic<int> g_fed{0};
int InputCounted(DecoderHandle* play, const void* frame, int length, int type, int low, int high) {
    ++g_fed;
    return FRAMIX_InputFrameData(play, frame, length, type, low, high);
}

// ---- an offscreen cell
class BenchCell : public QWidget, public IPVPlayerCell {
public:
    explicit BenchCell(int index) : m_index(index) {
        resize(352, 288);
        show();
        platform::ui::CVideoSurface::Attach(this);  // as the grid's video windows have
    }
    HWND GetCellWindow() const override { return platform::ui::HwndOf(const_cast<BenchCell*>(this)); }
    HWND GetVideoWindow() const override { return GetCellWindow(); }
    void SetCellTitle(const QString&) override {}
    void SetSurfaceText(const QString& text) override { m_surface = text; }
    QString GetSurfaceText() const override { return m_surface; }
    int GetCellIndex() const override { return m_index; }
    int GetViewNumber() const override { return 1; }
    int GetPaneMode() const override { return 0; }

private:
    int m_index;
    QString m_surface;
};

// Vehicles 1..n, each with one online device "D<id>" of channels 1-4, into the model's registries.
void AddVehicles(int count) {
    using namespace model;
    CFleetDownload download;
    for (int id = 1; id <= count; ++id) {
        const std::string n = std::to_string(id);
        DevListVehicle vehicle;
        vehicle.SetI32(veh::kId, id);
        vehicle.SetText(veh::kIdno, veh::kIdnoSize, "V" + n);
        vehicle.SetText(veh::kName, veh::kNameSize, "Truck " + n);
        vehicle.SetU8(veh::kChannelCount, 4);
        download.AddVehicleRecord(vehicle.Span());
        DevListDevice device;
        device.SetI32(dev::kId, id);
        device.SetText(dev::kVehicleIdno, dev::kVehicleIdnoSize, "V" + n);
        device.SetText(dev::kIdno, dev::kIdnoSize, "D" + n);
        device.SetText(dev::kChannelList, dev::kListSize, "1,2,3,4");
        device.SetI32(dev::kOnline, 1);
        download.AddDeviceRecord(device.Span());
    }
    download.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
}

// Runs the UI thread's event loop (the players' posted messages, the surfaces' repaints) for a while.
void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::string ClipFolder() {
    const char* folder = std::getenv("ORVANE_BENCH_VIDEO");
    return folder != nullptr ? folder : ORVANE_BENCH_VIDEO_DEFAULT;
}

// cells, distinct streams (cells share them round-robin), D1 (1) or the built-in CIF clip (0).
void BM_PreviewGrid(benchmark::State& state) {
    const int nCells = static_cast<int>(state.range(0));
    const int nStreams = static_cast<int>(state.range(1));
    const bool d1 = state.range(2) != 0;

    platsim::CPlatSim sim;
    platsim::CPlatSim::Options options;
    options.liveVideo = true;
    if (!sim.Start(options)) {
        state.SkipWithError("platsim did not start");
        return;
    }
    if (d1) {
        auto clip = platsim::CRtspServer::LoadAccessUnits(ClipFolder() + "/d1.h264");
        if (clip.empty()) {
            state.SkipWithError("no D1 clip (build decoder_bench_clips)");
            return;
        }
        sim.LiveVideo().Stop();
        sim.LiveVideo().Start(std::move(clip));
    }
    STREAMORA_Initialize(0);
    STREAMORA_SetDirSvr("127.0.0.1", sim.Directory().UserPort());
    STREAMORA_SetSession("bench");

    std::vector<std::unique_ptr<BenchCell>> cells;
    std::vector<std::unique_ptr<CPVRealPlay>> players;
    for (int i = 0; i < nCells; ++i) {
        cells.push_back(std::make_unique<BenchCell>(i));
        players.push_back(std::make_unique<CPVRealPlay>());
        players.back()->SetOwnerCell(cells.back().get());
        // Sub stream (flag 0), vehicle by stream, channel 0.
        players.back()->StartPreview(1 + i % nStreams, 0, 0);
    }
    // Warm up: every stream past its key frame.
    RunEventsFor(2000);
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_latencies.clear();
    }

    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        const int64_t start = NowMs();
        RunEventsFor(3000);
        wall += (NowMs() - start) / 1000.0;
        cpu += CpuSeconds() - cpu0;
    }
    std::vector<int64_t> latencies;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        latencies.swap(g_latencies);
    }
    state.counters["decoders"] = g_VideoDataRecv.GetDecoderCount();
    const int fed = g_fed.exchange(0);
    for (auto& player : players) player->StopPreview();
    players.clear();
    cells.clear();
    g_VideoDataRecv.Clear();
    STREAMORA_UnInitialize();
    sim.Stop();

    state.counters["cpu_pct"] = wall > 0 ? 100.0 * cpu / wall : 0;
    state.counters["fed_per_s"] = wall > 0 ? fed / wall : 0;  // warm-up included: an upper bound
    state.counters["shown_per_s"] = wall > 0 ? static_cast<double>(latencies.size()) / wall : 0;
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        state.counters["latency_median_ms"] = static_cast<double>(latencies[latencies.size() / 2]);
        state.counters["latency_p99_ms"] = static_cast<double>(latencies[latencies.size() * 99 / 100]);
    }
}

BENCHMARK(BM_PreviewGrid)
    ->ArgNames({"cells", "streams", "d1"})
    ->Args({16, 16, 1})
    ->Args({64, 64, 0})
    ->Args({1, 1, 0})
    ->Args({4, 1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Posted messages and video surfaces reach the widgets only through the window layer.
    platform::ui::InstallWindowLayer();
    model::ModelServices services;
    services.langText = [](int id) { return QStringLiteral("T%1").arg(id); };
    model::SetModelServices(std::move(services));
    AddVehicles(64);
    VideoServices video;
    video.addPlayView = &AddViewHooked;
    video.inputFrameData = &InputCounted;
    SetVideoServices(video);
    g_ConfigLumivoINI.LoadStreamModes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
