// The map window at fleet size on Qt's offscreen platform, 1920 x 1080, 10,000 vehicles and 1,000 markers
// (points, areas and lines) around the view, no tile server (graticule):
// - MAP_UpdateVehicle: every vehicle moved once per iteration (the rate is items per second);
// - a frame: the whole window drawn into an image (tiles or graticule, markers, vehicles, names culled).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QWidget>

#include <memory>
#include <vector>

#include "cartola/cartola.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kVehicles = 10000;
constexpr int kMarkers = 1000;
constexpr double kLon = 114.057868, kLat = 22.543099;

std::u16string Degrees(double v) {
    return QString::number(v, 'f', 6).toStdU16String();
}

struct Fleet {
    QWidget parent;
    void* map = nullptr;
    std::vector<int> entries = std::vector<int>(kVehicles);

    Fleet() {
        parent.resize(1920, 1080);
        parent.show();
        MAP_SetMapIPPort(u"127.0.0.1", 1);  // nothing listens: the graticule is drawn
        MAP_InitMap(0, platform::ui::HwndOf(&parent), 12, u"114.057868", u"22.543099", 0, u"default", 0, u"0,1,3,",
                    &map);
        QRandomGenerator random(7);
        for (int i = 0; i < kVehicles; ++i) {
            MAP_InsertVehicle(map, &entries[i]);
            MAP_SetVehicleName(map, &entries[i], QStringLiteral("B-%1").arg(10000 + i).toStdU16String().c_str());
            MAP_SetVehiIcon(map, &entries[i], 1 + i % 10);
        }
        for (int i = 0; i < kMarkers; ++i) {
            int key = 0;
            MAP_InsertMarker(map, &key);
            const double lon = kLon + random.bounded(0.8) - 0.4;
            const double lat = kLat + random.bounded(0.5) - 0.25;
            const int type = i % 4 == 0 ? 3 : i % 4 == 1 ? 10 : i % 4 == 2 ? 9 : 1;
            const std::u16string lons = Degrees(lon) + u"," + Degrees(lon + 0.01) + u"," + Degrees(lon + 0.005);
            const std::u16string lats = Degrees(lat) + u"," + Degrees(lat) + u"," + Degrees(lat + 0.008);
            MAP_UpdateMarker(map, key, type, u"marker", lons.c_str(), lats.c_str(), 2, u"3366CC", u"", u"300");
        }
        Move(0);
        QApplication::processEvents();
    }
    ~Fleet() { MAP_FreeMap(map); }

    void Move(int step) {
        for (int i = 0; i < kVehicles; ++i) {
            const double lon = kLon + ((i * 7919 + step * 13) % 8000) / 10000.0 - 0.4;
            const double lat = kLat + ((i * 104729 + step * 7) % 5000) / 10000.0 - 0.25;
            MAP_UpdateVehicle(map, &entries[i], Degrees(lon).c_str(), Degrees(lat).c_str(), (i + step) % 8, i % 4,
                              u"40 km/h", u"2026-01-01 08:00:00", u"");
        }
    }
    QWidget* Window() { return parent.findChild<QWidget*>(QStringLiteral("cartola_map")); }
};

// Made on first use, gone before the application.
std::unique_ptr<Fleet> g_fleet;

Fleet& TheFleet() {
    if (!g_fleet) g_fleet = std::make_unique<Fleet>();
    return *g_fleet;
}

void BM_UpdateVehicle(benchmark::State& state) {
    Fleet& fleet = TheFleet();
    int step = 0;
    for (auto _ : state) fleet.Move(++step);
    QApplication::processEvents();
    state.SetItemsProcessed(state.iterations() * kVehicles);
}
BENCHMARK(BM_UpdateVehicle)->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& state) {
    Fleet& fleet = TheFleet();
    QWidget* window = fleet.Window();
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        window->render(&painter);
    }
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

// A frame after every vehicle moved: what one second of live updates costs on screen.
void BM_UpdateAndFrame(benchmark::State& state) {
    Fleet& fleet = TheFleet();
    QWidget* window = fleet.Window();
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        fleet.Move(++step);
        QPainter painter(&image);
        window->render(&painter);
    }
}
BENCHMARK(BM_UpdateAndFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ui::InstallWindowLayer();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fleet.reset();
    return 0;
}
