// The packing of an export's workbook, what a quit or a closed window waits for once the rows are written:
//  - Whole/N: N rows of ten cells (a status list's texts) packed to the end, as a cancel during the packing waited
//    for while the packing did not look at it;
//  - Stopped/N: the same rows, the packing told to stop at its first piece, as a cancel waits for it now.
// Each run: "pack_ms", the time the packing takes.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

#include "services/ExportWorkbook.h"

namespace {

void Pack(benchmark::State& state, const std::function<bool()>& stop) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        CExportWorkbook workbook(folder.path() + QStringLiteral("/export.xlsx"), QStringLiteral("List"), folder.path());
        for (int r = 0; r < rows; ++r) {
            const QStringList cells{QStringLiteral("Truck %1").arg(100000 + r),
                                    QStringLiteral("Company %1 / Fleet %2").arg(r % 50).arg(r % 7),
                                    QStringLiteral("2026-03-14 08:%1:%2").arg(r % 60).arg(r % 60),
                                    QStringLiteral("114.%1,22.%2").arg(100000 + r).arg(500000 + r),
                                    QStringLiteral("%1 km/h, north-east").arg(r % 120),
                                    QStringLiteral("ACC on, GPS located, disk 1 normal"),
                                    r % 5 == 0 ? QStringLiteral("Overspeed alarm") : QString(),
                                    QStringLiteral("%1.%2 km").arg(r * 3).arg(r % 10),
                                    QStringLiteral("Driver %1").arg(r % 900),
                                    QStringLiteral("Online")};
            if (!workbook.AddRow(cells)) state.SkipWithError("a row was refused");
        }
        QElapsedTimer clock;
        state.ResumeTiming();
        clock.start();
        const bool whole = workbook.Close(stop);
        state.counters["pack_ms"] = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (whole == static_cast<bool>(stop)) state.SkipWithError("the packing did not end as asked");
    }
}

void Whole(benchmark::State& state) {
    Pack(state, {});
}
BENCHMARK(Whole)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void Stopped(benchmark::State& state) {
    Pack(state, [] { return true; });
}
BENCHMARK(Stopped)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
