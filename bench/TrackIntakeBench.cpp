// The track replay control at scale, offscreen:
// - intake: a search of 100,000 points from platsim's stored tracks on loopback, from the query to the last
//   point joined (converted, jump-tested, mileage added) and the track file saved;
// - load: the same 100,000 points read back from their GPS data file into the control;
// - hand-over: a 500,000-point GPS data file chosen on the real track replay page, until its information pane
//   (charts and point list) holds every point; prints the longest stall of the UI thread meanwhile (the longest
//   gap between two turns of a 1 ms timer, in wall-clock and in the thread's own CPU time), and apart the time
//   the last run's track took to be deleted;
// - line: the same file's track, its replay paused, Line clicked until the line editor shows; the longest stall
//   of the UI thread from the click on.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "PlatSim.h"
#include "ShellBenchApp.h"
#include "UiStallProbe.h"
#include "linkara/linkara.h"
#include "map/objects/DlgMarkerPoint.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "map/track/DlgPaneTrackBackControl.h"
#include "map/track/DlgPaneTrackInfo.h"
#include "map/track/FileGPS.h"
#include "map/track/WndTrackSpeed.h"
#include "model/DevMDVR.h"
#include "model/ModelRecords.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"

namespace {

constexpr int kPoints = 100000;
constexpr int kVehicleId = 1;
// About 8,300 reports a day (one every 10 s, parking summarised): 13 days hold more than 100,000.
constexpr int kDays = 13;

TrackQueryTime DayStart(const QDate& day) {
    return TrackQueryTime{WORD(day.year()), WORD(day.month()), 0, WORD(day.day()), 0, 0, 0, 0};
}

bool WaitUntil(const std::function<bool()>& done, int ms = 300000) {
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct Platform {
    platsim::CPlatSim sim;
    std::atomic<bool> loggedIn{false};
    bool Start() {
        if (!sim.Start({})) return false;
        LINKARA_RegLoginMsg(&loggedIn, [](int code, void* user) {
            if (code == 0) static_cast<std::atomic<bool>*>(user)->store(true);
        });
        LINKARA_LoginDirSvr("127.0.0.1", sim.Directory().DirPort(), "", "demo", "demo", 1);
        return WaitUntil([this] { return loggedIn.load(); }, 10000);
    }
    ~Platform() {
        LINKARA_LogoutDirSvr();
        LINKARA_RegLoginMsg(nullptr, nullptr);
        sim.Stop();
    }
};

// Searches kDays ending yesterday until at least kPoints arrived; the control keeps them.
bool SearchTrack(CDlgPaneTrackBackControl& control) {
    const QDate last = QDate::currentDate().addDays(-1);
    TrackQueryTime end = DayStart(last);
    end.wHour = 23;
    end.wMinute = 59;
    end.wSecond = 59;
    control.StartQuery(kVehicleId, DayStart(last.addDays(1 - kDays)), end);
    return WaitUntil([&control] { return !control.IsSearching(); });
}

void IntakeFromPlatsim(benchmark::State& state) {
    Platform platform;
    if (!platform.Start()) {
        state.SkipWithError("platsim did not start or the login failed");
        return;
    }
    QTemporaryDir folder;
    for (auto _ : state) {
        state.PauseTiming();
        g_FileGPS.SetFolder(folder.path() + "/" + QString::number(state.iterations()));
        QWidget pane;
        auto* control = new CDlgPaneTrackBackControl(&pane);
        state.ResumeTiming();
        if (!SearchTrack(*control) || control->GetPointCount() < kPoints) {
            state.SkipWithError("the search did not bring 100,000 points");
            break;
        }
        state.counters["points"] = control->GetPointCount();
    }
}
BENCHMARK(IntakeFromPlatsim)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void LoadFromFile(benchmark::State& state) {
    Platform platform;
    if (!platform.Start()) {
        state.SkipWithError("platsim did not start or the login failed");
        return;
    }
    QTemporaryDir folder;
    g_FileGPS.SetFolder(folder.path());
    QString fileName;
    {
        QWidget pane;
        auto* control = new CDlgPaneTrackBackControl(&pane);
        if (!SearchTrack(*control)) {
            state.SkipWithError("the search failed");
            return;
        }
        fileName = control->GetTrackFileName();
    }
    QWidget pane;
    auto* control = new CDlgPaneTrackBackControl(&pane);
    for (auto _ : state) {
        if (!control->LoadTrackFile(fileName)) {
            state.SkipWithError("the file did not load");
            break;
        }
        // The file is read on a worker; its points join the track once the control takes them.
        while (control->IsLoadingFile()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["points"] = control->GetPointCount();
    }
    state.counters["bytes"] = static_cast<double>(QFile(folder.path() + "/" + fileName).size());
}
BENCHMARK(LoadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kFilePoints = 500000;  // the track pane's bound

// A GPS data file of kFilePoints points of the bench vehicle in the track folder.
bool WriteLongTrackFile(const QString& fileName) {
    std::vector<_VehicleTrack_S> points(kFilePoints);
    VehicleTrackList track;
    for (int i = 0; i < kFilePoints; ++i) {
        _VehicleTrack_S& p = points[static_cast<size_t>(i)];
        p.SetIdno("D10001");
        p.gps.status1 = 1;
        p.gps.longitude = 114000000 + (i % 2000) * 40;
        p.gps.latitude = 22500000 + i * 2;
        p.gps.time = static_cast<uint32_t>(i);
        p.mileage = static_cast<uint32_t>(i * 10);
        track.push_back(&p);
    }
    return g_FileGPS.SaveTrack(kVehicleId, QStringLiteral("Truck 01"), fileName, track);
}

const QString kLongTrackFile = QStringLiteral("long.gps");

// The long track file in the folder, and the track pane shown; false, the bench skipped, when the file could not
// be written.
bool LongTrackBeside(benchmark::State& state, const QTemporaryDir& folder, CDlgPaneTrackNew& page) {
    g_FileGPS.SetFolder(folder.path());
    if (!WriteLongTrackFile(kLongTrackFile)) {
        state.SkipWithError("the track file could not be written");
        return false;
    }
    page.resize(1400, 900);
    page.show();
    return true;
}

void HandOverToThePane(benchmark::State& state) {
    QTemporaryDir folder;
    CDlgPaneTrackNew page(nullptr);
    if (!LongTrackBeside(state, folder, page)) return;
    // Shown and painted once before anything is measured.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    CDlgPaneTrackBackControl* control = page.GetControl();
    CDlgPaneTrackInfo* info = page.GetInfoPane();
    double longestStallMs = 0;
    double longestStallCpuMs = 0;
    double longestClearMs = 0;
    for (auto _ : state) {
        // The last run's track goes first, apart: giving 500,000 points back to the pool is a step of its own.
        state.PauseTiming();
        QElapsedTimer clearing;
        clearing.start();
        control->OnDelete();  // confirmed
        longestClearMs = std::max(longestClearMs, static_cast<double>(clearing.elapsed()));
        state.ResumeTiming();
        const CUiStallProbe probe;
        if (!control->LoadTrackFile(kLongTrackFile)) {
            state.SkipWithError("the file did not load");
            break;
        }
        while (control->IsLoadingFile() || info->SpeedChart()->PointsHeld() < static_cast<size_t>(kFilePoints))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["handed_over_ms"] = probe.ElapsedMs();
        state.counters["rows"] = info->ListModel()->rowCount();
        longestStallMs = std::max(longestStallMs, probe.LongestMs());
        longestStallCpuMs = std::max(longestStallCpuMs, probe.LongestCpuMs());
    }
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["longest_stall_cpu_ms"] = longestStallCpuMs;
    state.counters["clear_ms"] = longestClearMs;
    std::printf(
        "longest UI-thread stall while %d points went to the track pane: %.0f ms (%.0f ms of its CPU time); "
        "the track before cleared in %.0f ms\n",
        kFilePoints, longestStallMs, longestStallCpuMs, longestClearMs);
}
BENCHMARK(HandOverToThePane)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void LineOfALongTrack(benchmark::State& state) {
    QTemporaryDir folder;
    CDlgPaneTrackNew page(nullptr);
    if (!LongTrackBeside(state, folder, page)) return;
    CDlgPaneTrackBackControl* control = page.GetControl();
    if (!control->LoadTrackFile(kLongTrackFile) ||
        !WaitUntil([control] { return !control->IsLoadingFile() && control->GetPointCount() == kFilePoints; })) {
        state.SkipWithError("the file did not load");
        return;
    }
    QCoreApplication::processEvents();
    auto* play = qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(control, CDlgPaneTrackBackControl::kIdPlay));
    auto* line = qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(control, CDlgPaneTrackBackControl::kIdLine));
    play->click();  // the replay that started by itself paused
    double longestStallMs = 0;
    int lineChars = 0;
    for (auto _ : state) {
        std::unique_ptr<CUiStallProbe> probe;
        // The editor is closed by the first turn of its own loop, once the stall up to it is known.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* editor = qobject_cast<CDlgMarkerPoint*>(QApplication::activeModalWidget());
            if (editor == nullptr || !probe) return;
            longestStallMs = std::max(longestStallMs, probe->LongestMs());
            lineChars = static_cast<int>(editor->Line().longitudes.size());
            editor->close();
        });
        closer.start(0);
        probe = std::make_unique<CUiStallProbe>();
        line->click();
    }
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["line_chars"] = lineChars;
}
BENCHMARK(LineOfALongTrack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    ShellBenchApp app(argc, argv);
    AddBenchVehicle(kVehicleId, 0);
    LINKARA_Initialize(0);
    LINKARA_MCStartWork();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LINKARA_MCStopWork();
    LINKARA_UnInitialize();
    return 0;
}
