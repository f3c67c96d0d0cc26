// The track replay control at scale, offscreen:
// - intake: a search of 100,000 points from platsim's stored tracks on loopback, from the query to the last
//   point joined (converted, jump-tested, mileage added) and the track file saved;
// - load: the same 100,000 points read back from their GPS data file into the control.

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

#include <benchmark/benchmark.h>

#include "PlatSim.h"
#include "ShellBenchApp.h"
#include "linkara/linkara.h"
#include "map/track/DlgPaneTrackBackControl.h"
#include "map/track/FileGPS.h"
#include "model/DevMDVR.h"
#include "model/ModelRecords.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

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
