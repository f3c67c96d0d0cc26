// The channel-group file at the login, with the largest fleet (200,000 vehicles of 16 channels) in the model, on
// Qt's offscreen platform:
// - LoadAtTheBound: a file at its bound (200,000 groups, 3,200,000 members, 32.8 MB), every member a channel of the
//   fleet, read into the manager;
// - ReloadAtTheBound: the same and the group pane's tree filled from it, as the login does;
// - LoadZeroed: 32.8 MB of zeros, damage at the first header;
// - LoadSparse2GiB: a sparse file of 2 GiB, refused by its size.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <string>

#include "controls/TreeCtrl.h"
#include "model/FleetDownload.h"
#include "model/ModelRecords.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/Window.h"
#include "video/group/MgrChannelGroup.h"

namespace {

constexpr int kVehicles = 200000;
constexpr int kChannels = 16;

QByteArray I32(int32_t v) {
    QByteArray out;
    for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>(static_cast<uint32_t>(v) >> shift));
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    QString atTheBound, zeroed, sparse;

    Fixture() {
        CFleetDownload fleet;
        for (int id = 1; id <= kVehicles; ++id) {
            model::DevListVehicle vehicle;
            vehicle.SetI32(model::veh::kId, id);
            vehicle.SetText(model::veh::kIdno, model::veh::kIdnoSize, "V" + std::to_string(id));
            vehicle.SetI32(model::veh::kDevType, 1);
            vehicle.SetU8(model::veh::kChannelCount, kChannels);
            fleet.AddVehicleRecord(vehicle.Span());
        }
        g_VehicleBaseMgr.Merge(fleet.Vehicles(), fleet.Groups());

        // Group n holds the channels of vehicle n.
        QByteArray bytes;
        bytes.reserve(static_cast<qsizetype>(group_file::kMaxFileBytes));
        for (int id = 1; id <= kVehicles; ++id) {
            QByteArray name = "Group " + QByteArray::number(id);
            name.resize(group_file::kNameBytes, '\0');
            bytes += name + I32(kChannels);
            for (int channel = 0; channel < kChannels; ++channel) bytes += I32(id) + I32(channel);
        }
        atTheBound = Write("bound", bytes);
        zeroed = Write("zeroed", QByteArray(bytes.size(), '\0'));
        sparse = Write("sparse", QByteArray());
        QFile::resize(sparse, qint64{2} << 30);
    }

    QString Write(const char* name, const QByteArray& bytes) const {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
        return path;
    }
};

Fixture& Files() {
    static Fixture fixture;
    return fixture;
}

void Load(benchmark::State& state, const QString& path, bool bFillTree) {
    CMgrChannelGroup groups;
    groups.SetFilePath(path);
    for (auto _ : state) {
        CTreeCtrl tree;
        groups.Clear();
        groups.Load();
        if (bFillTree) groups.FillTree(&tree);
        benchmark::DoNotOptimize(groups.GetGroupCount());
        state.PauseTiming();
        state.counters["groups"] = groups.GetGroupCount();
        groups.Clear();
        tree.DeleteAllItems();
        state.ResumeTiming();
    }
}

void BM_LoadAtTheBound(benchmark::State& state) {
    Load(state, Files().atTheBound, false);
}
BENCHMARK(BM_LoadAtTheBound)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReloadAtTheBound(benchmark::State& state) {
    Load(state, Files().atTheBound, true);
}
BENCHMARK(BM_ReloadAtTheBound)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadZeroed(benchmark::State& state) {
    Load(state, Files().zeroed, false);
}
BENCHMARK(BM_LoadZeroed)->Unit(benchmark::kMicrosecond);

void BM_LoadSparse2GiB(benchmark::State& state) {
    Load(state, Files().sparse, false);
}
BENCHMARK(BM_LoadSparse2GiB)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ui::InstallWindowLayer();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
