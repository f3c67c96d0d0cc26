// The vehicle state statistics at fleet size, on Qt's offscreen platform: platsim's generated fleet of 10,000
// vehicles (as `platsim --scale 10000` serves it) in the model, every second vehicle on line (its disks
// unreported, a storage-media state), the others off line with a fix four days old (offline and lost), and
// fee states on every vehicle (alternately 256 and 16).
//
//  - FillPage/P: the window's page P (0 storage media, 1 offline, 2 lost, 3 costs) rebuilt from the model;
//    "rows" is the page's row count.
//  - Export: 10,000 rows of a costs page written to an .xlsx workbook; "rows_per_second".

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>

#include <vector>

#include "BenchFleet.h"
#include "command/statistics/DlgDevCostsTotal.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "model/DevBase.h"
#include "model/ModelEnv.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/Window.h"
#include "services/ExportWorkbook.h"

namespace {

constexpr int kVehicles = 10000;

uint32_t Packed(uint32_t year, uint32_t month, uint32_t day) {
    return (year - 2000) | (month << 6) | (day << 10) | (8u << 15);
}

void FillModel() {
    LoadBenchFleet(platsim::CFleet::Generated(kVehicles));
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    int n = 0;
    for (const auto& [idno, vehicle] : vehicles) {
        const DevicePtr device = vehicle->GetMainDevice();
        if (!device) continue;
        const bool online = n % 2 == 0;
        device->SetOnline(online ? 1 : 0);
        model::VehiStatusRecord status{};
        status.SetDevIdno(device->GetIdno());
        model::GpsRecord gps = status.Gps();
        gps.time = Packed(2026, 3, 10);
        gps.longitude = 113900000;
        gps.latitude = 22500000;
        status.SetGps(gps);
        vehicle->UpdateStatus(status, false);
        device->SetStatePair(n % 4 < 2 ? 256 : 16, -(n % 30));
        ++n;
    }
    model::ModelServices services;
    services.devLostHours = [] { return 72; };
    services.localNowSeconds = [] { return model::LocalTimeToSeconds(model::PackedTime::Decode(Packed(2026, 3, 14))); };
    model::SetModelServices(std::move(services));
}

void BM_FillPage(benchmark::State& state) {
    const int page = static_cast<int>(state.range(0));
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    CDlgDevCostsTotal dialog;
    dialog.SetVehicles(vehicles);
    dialog.Create();
    for (auto _ : state) dialog.SelectPage(page, true);
    state.counters["rows"] = dialog.ListOfPage(page)->GetItemCount();
}
BENCHMARK(BM_FillPage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Export(benchmark::State& state) {
    const QStringList headings{"Vehicle", "Group", "Status"};
    std::vector<QStringList> rows;
    for (int i = 0; i < kVehicles; ++i)
        rows.push_back({QStringLiteral("V%1").arg(100000 + i), QStringLiteral("Company %1").arg(i % 50),
                        QStringLiteral("Silent for %1 days").arg(i % 30)});
    const QString path = QDir::tempPath() + QStringLiteral("/state_statistics_bench.xlsx");
    for (auto _ : state) {
        CExportWorkbook workbook(path, QStringLiteral("Report"), QDir::tempPath());
        bool bWritten = workbook.AddRow(headings);
        for (size_t r = 0; r < rows.size() && bWritten; ++r) bWritten = workbook.AddRow(rows[r]);
        if (!bWritten || !workbook.Close()) state.SkipWithError("write failed");
    }
    QFile::remove(path);
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(kVehicles), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ui::InstallWindowLayer();
    // The pages' state texts come from the language file: without them the storage page would list nothing.
    CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
    FillModel();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ClearBenchFleet();
    return 0;
}
