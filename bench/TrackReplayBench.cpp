// The track replay at scale on Qt's offscreen platform: 100,000 points replayed in fast mode onto the map
// window (the line pushed in batches of 10,000 and drawn, first and last markers), then a frame of the map
// with the whole track drawn into an image. The rate is points per second.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

#include "cartola/cartola.h"
#include "map/MapWindowCallsCartola.h"
#include "map/track/TrackReplayPlayer.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kPoints = 100000;

// The control's side of the replay, reduced to a track in memory.
class BenchHost : public ITrackReplayHost {
public:
    BenchHost(void* map) : m_map(map) {
        m_owned.resize(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            _VehicleTrack_S& p = m_owned[static_cast<size_t>(i)];
            p.gps.status1 = 0x81;
            p.gps.longitude = 114000000 + (i % 2000) * 40;
            p.gps.latitude = 22500000 + i * 2;
            p.gps.time = static_cast<uint32_t>(i);
            m_points.push_back(&p);
        }
    }
    const VehicleTrackList& ReplayPoints() const override { return m_points; }
    int ReplayExpectedCount() const override { return kPoints; }
    int ReplayFirstValidIndex() const override { return 0; }
    int ReplayLastValidIndex() const override { return kPoints - 1; }
    int ReplayDistanceMode() const override { return 0; }
    bool ReplaySearchRunning() const override { return false; }
    bool ReplayAcceptPointDevice(int) override { return true; }
    int ReplayVehicleId() const override { return -1; }
    uint32_t ReplayGeneration() const override { return 0; }
    void* ReplayMapHandle() override { return m_map; }
    bool ReplayLabelsShown() const override { return false; }
    void PostToPane(UINT, WPARAM, LPARAM) override {}
    void StartReplayTimer(int) override {}
    void StopReplayTimer() override {}
    void SetPositionRange(int) override {}
    void SetPositionSlider(int) override {}
    void RefreshControls() override {}

private:
    void* m_map;
    std::vector<_VehicleTrack_S> m_owned;
    VehicleTrackList m_points;
};

void BM_FastReplay(benchmark::State& state) {
    QWidget parent;
    parent.resize(1920, 1080);
    parent.show();
    mappane::SetMapWindowCalls(mappane::CartolaMapWindowCalls());
    MAP_SetMapIPPort(u"127.0.0.1", 1);  // nothing listens: the graticule is drawn
    void* map = nullptr;
    MAP_InitMap(0, platform::ui::HwndOf(&parent), 12, u"114.04", u"22.6", 0, u"default", 0, u"0,1,3,", &map);
    BenchHost host(map);
    for (auto _ : state) {
        CTrackReplayPlayer player(host);
        player.SetMode(track::kReplayFast);
        player.OnPlay();
        benchmark::DoNotOptimize(player.TrackLayer());
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    MAP_FreeMap(map);
}
BENCHMARK(BM_FastReplay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ui::InstallWindowLayer();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
