// The spreadsheet export of long lists, offscreen, the way the operator starts it:
//  - TrackList/N: the track information pane's point list over N points of one vehicle (100,000: a day at a
//    point a second; 500,000: the pane's bound), exported through the pane's Export message;
//  - StatusList/N: a status list of N rows of twelve columns (45,378: the monitor list of the fleet bound's
//    online vehicles; 200,000: a statistics page of the whole fleet at its bound).
// Each run, from the Export message to the completion tip: "longest_block_ms" and "longest_block_cpu_ms", the
// UI thread's longest block (CUiStallProbe); "added_rss_mb", the resident size at its peak over the size
// before; "whole", 1 when the archive tests good and its sheet holds the headings and every row.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "ShellBenchApp.h"
#include "UiStallProbe.h"
#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "map/track/DlgPaneTrackInfo.h"
#include "map/track/TrackMessages.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "services/ExcelExport.h"

namespace {

constexpr int kVehicleId = 1;
constexpr int kStatusColumns = 12;  // ten shown, the row's key and status word

// A field of /proc/self/status, in kB.
long StatusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ')[0].toLong();
    return 0;
}

// The archive tests good and its first sheet holds rows rows (counted while unzip streams it).
bool WorkbookIsWhole(const QString& path, int rows) {
    if (QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), path}) != 0) return false;
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    const QByteArray mark("<row ");
    QByteArray tail;
    long found = 0;
    while (unzip.state() != QProcess::NotRunning || unzip.bytesAvailable() > 0) {
        if (unzip.bytesAvailable() == 0 && !unzip.waitForReadyRead(60000) && unzip.state() == QProcess::NotRunning &&
            unzip.bytesAvailable() == 0)
            break;
        const QByteArray chunk = tail + unzip.readAll();
        found += chunk.count(mark);
        tail = chunk.right(mark.size() - 1);
    }
    return unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0 && found == rows;
}

// One export of the list's model through send (the operator's Export), until its completion tip.
void MeasureExport(benchmark::State& state, int rows, const std::function<void()>& send) {
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/export.xlsx");
    shell::ScopedFileChooser chooser([&path](const shell::FileChoiceRequest&) { return path; });
    QString tip;
    controls::SetMsgTipHook([&tip](int, const QString& text) {
        tip = text;
        return IDOK;
    });
    for (auto _ : state) {
        QFile::remove(path);
        tip.clear();
        malloc_trim(0);
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");  // the peak starts over from here
        clearRefs.close();
        const long before = StatusKb("VmRSS:");
        const CUiStallProbe probe;
        send();
        QElapsedTimer limit;
        limit.start();
        while (tip.isEmpty() && limit.elapsed() < 30 * 60 * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["longest_block_ms"] = probe.LongestMs();
        state.counters["longest_block_cpu_ms"] = probe.LongestCpuMs();
        state.counters["added_rss_mb"] = static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0;
        state.counters["export_s"] = probe.ElapsedMs() / 1000.0;
        state.PauseTiming();
        const bool whole = tip.contains(path) && WorkbookIsWhole(path, rows + 1);
        state.counters["whole"] = whole ? 1 : 0;
        if (!whole) state.SkipWithError(qPrintable(QStringLiteral("not whole: ") + tip));
        state.ResumeTiming();
    }
    controls::SetMsgTipHook([](int, const QString&) { return IDOK; });
}

// A day's drive: a point a second along a line, moving with the ignition on, a fifth of them with an alarm bit.
std::vector<_VehicleTrack_S> TrackPoints(int count) {
    std::vector<_VehicleTrack_S> points(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        _VehicleTrack_S& p = points[static_cast<size_t>(i)];
        p.SetIdno("D10001");
        p.gps.status1 = 1u | 2u | (i % 5 == 0 ? 1u << 20 : 0u);
        p.gps.speedWord = static_cast<uint32_t>(400 + i % 600);
        p.gps.headingWord = static_cast<uint32_t>(i % 360);
        p.gps.longitude = 114000000 + (i % 2000) * 40;
        p.gps.latitude = 22500000 + i * 2;
        p.gps.time = static_cast<uint32_t>(i);
        p.mileage = static_cast<uint32_t>(i * 10);
    }
    return points;
}

void TrackList(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<_VehicleTrack_S> points = TrackPoints(count);
    QWidget page;
    auto* info = new CDlgPaneTrackInfo(
        &page,
        [&points](int index) {
            return index >= 0 && index < static_cast<int>(points.size()) ? &points[static_cast<size_t>(index)]
                                                                         : nullptr;
        },
        [] { return QStringLiteral("Truck 01.gps"); }, [](int32_t, int32_t, int32_t) { return false; });
    info->ListModel()->SetRowCount(count);
    page.resize(1400, 400);
    info->resize(1400, 400);
    page.show();
    QCoreApplication::processEvents();
    MeasureExport(state, count, [info] { SendMessage(platform::ui::HwndOf(info), WM_TRACK_EXPORT, 0, 0); });
}
BENCHMARK(TrackList)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void StatusList(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QWidget window;
    auto* list = new CXListCtrl(&window);
    for (int c = 0; c < kStatusColumns; ++c) list->InsertColumn(c, QStringLiteral("Column %1").arg(c));
    list->SetKeyColumns(kStatusColumns - 2, kStatusColumns - 1);
    for (int r = 0; r < count; ++r) {
        list->InsertItem(r, QStringLiteral("Truck %1").arg(100000 + r));
        list->SetItemText(r, 1, QStringLiteral("Company %1 / Fleet %2").arg(r % 50).arg(r % 7));
        list->SetItemText(r, 2, QStringLiteral("2026-03-14 08:%1:%2").arg(r % 60, 2, 10, QChar(u'0')).arg(r % 60));
        list->SetItemText(r, 3, QStringLiteral("114.%1,22.%2").arg(100000 + r).arg(500000 + r));
        list->SetItemText(r, 4, QStringLiteral("%1 km/h, north-east").arg(r % 120));
        list->SetItemText(r, 5, QStringLiteral("ACC on, GPS located, disk 1 normal"));
        list->SetItemText(r, 6, r % 5 == 0 ? QStringLiteral("Overspeed alarm") : QString());
        list->SetItemText(r, 7, QStringLiteral("%1.%2 km").arg(r * 3).arg(r % 10));
        list->SetItemText(r, 8, QStringLiteral("Driver %1").arg(r % 900));
        list->SetItemText(r, 9, QStringLiteral("Online"));
        list->SetItemId(r, r);
        list->SetItemStatus(r, 1);
    }
    window.resize(1400, 400);
    list->resize(1400, 400);
    window.show();
    QCoreApplication::processEvents();
    CExcelExport exporter;
    MeasureExport(state, count, [&exporter, list] { exporter.ExportListCtrlToExcel(list, CLanguage::Text(35017)); });
}
BENCHMARK(StatusList)->Arg(45378)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    ShellBenchApp app(argc, argv);
    CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
    AddBenchVehicle(kVehicleId, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
