// The device tree at fleet size: platsim's generated fleet of 10,000 vehicles with two devices each (as
// `platsim --scale 10000` serves it) in the model, a logged-in main window on Qt's offscreen platform, the
// network library's calls replaced by quiet ones (records are handed over as the library would).
//
//  - MainWindowToFilledTree/N: a fleet of N vehicles of two devices each (N = 200,000: what `platsim --scale 200000`
//    serves); the main window started after login (its panes made before, as while the login window runs) until its
//    device tree is whole. "main_window_ms": to the main window shown; "longest_block_ms", "longest_block_cpu_ms": the
//    UI thread's longest block from the hand-over to the filled tree (CUiStallProbe); "fill_longest_block_ms",
//    "fill_longest_block_cpu_ms": the same from the main window shown on, the tree's slices (the worst iteration).
//  - RunningRecord: one running record through the subscription's callback into the model.
//  - StatusBatch/N: one 20,000-device status batch applied by the tree pane, N devices changing state.
//  - RunningTick: the monitor list's running refresh into the tree after 5 s of 20,000 records a second.
//  - StatusStripRecount: the status strip's counts by a walk over every vehicle and device (as the strip did on
//    each paint); StatusStripRefresh/N: the same counts kept by the fleet counter, N devices changed since (its
//    slices until it has caught up; "slices" how many).
//  - EventLoopLateness/R: 10 s of the event loop with the status poll of every device each second and R
//    running records a second from another thread; "worst_ms" is the worst lateness of a 10 ms timer.
//  - StatusStripLag/N/A: at the fleet bound (200,000 vehicles with two devices each, the devices of a vehicle with
//    their own times and inputs), a status poll in which N vehicles go offline (all of them: every vehicle), handed
//    over on another thread as the library does, while the fleet counter keeps the strips' counts on its own timers;
//    with A = 1 the operator acts meanwhile (the firmware window opened from the root at 0.5 s, a click on the root's
//    box at 1 s, the monitor list exported at 1.5 s). "count_s": from the poll's arrival to the first count that
//    shows it; "tree_s": to the tree's root count showing it; "through_s": to the pane's end of the poll (the tree,
//    the monitor list, the events and the positions); "longest_block_ms", "longest_block_cpu_ms": the UI thread's
//    longest block meanwhile, in wall time and in its own CPU time; "answers": the distinct counts the counter
//    answered (what the strips can show) from the poll until its counts after it, "mixed" how many of them were
//    neither the counts before the poll nor those after it ("mixed_online" the first one's online count).
//    "back_...": the same for the next poll, which brings them online again.
//  - RootUncheck/N, RootCheck/N: the fleet `platsim --scale N` serves, as the running program has it after the
//    login (its first poll, the main window shown with its map, the online vehicles placed into the monitor list
//    after the map loaded); the tree's root box set (every vehicle comes), or set and then cleared (every row
//    leaves), as a click on it does, until the monitor list and the map are through, then 5 s more of the event
//    loop. The time is the UI thread's longest block from the click on (CUiStallProbe); "block_cpu_ms" the same in
//    the thread's CPU time, "click_ms" the click's own call (the boxes set and the first slice of the monitor list's
//    change), "through_s" the time to the list and the map through, "rss_MiB" what the resident size
//    grew by, "rss_vs_before_tick_MiB" (RootUncheck) the resident size after the untick against before the tick,
//    "rows" the monitor list's rows afterwards.
//  - WholeFleetChange: at the fleet bound, each vehicle's first device online and its second offline as platsim
//    serves the fleet (the two devices' statuses differ in time and bits), the online vehicles placed into the monitor
//    list; then one status poll in which every first device goes offline (every vehicle changes), handed over on
//    another thread as the library does, and the poll after it, which brings them back ("back_..."). "count_s": from
//    the poll to the status strip's counts showing it (the strip keeps them on its own timers); "tree_s": to the tree's
//    root count showing it; "monitor_s": to the monitor list showing it (offline: every row offline; back: every
//    vehicle listed, none offline); "through_s": to the pane's end of the poll (the events and positions too);
//    "longest_block_ms" (CUiStallProbe) and "late_p99_ms" (a 10 ms timer's lateness) from the poll to 5 s after it
//    is through; "rss_before_MiB", "rss_peak_MiB", "rss_after_MiB" the resident size before the poll, at its most
//    meanwhile and at that end, and "heap_before_MiB", "heap_after_MiB" what the allocator held in use then. The
//    time is the longest block.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <malloc.h>
#include <unistd.h>
#include <utility>

#include "BenchFleet.h"
#include "PlatSim.h"
#include "ShellBenchApp.h"
#include "UiStallProbe.h"
#include "alarm/MonitorList.h"
#include "automation/LatenessProbe.h"
#include "command/transfer/TransferWindows.h"
#include "common/FileChooser.h"
#include "common/ShellMessages.h"
#include "controls/ControlsEnv.h"
#include "controls/DGTreeCtrl.h"
#include "controls/TreeCheck.h"
#include "controls/XListCtrl.h"
#include "devtree/DevTreeServices.h"
#include "devtree/status/VehicleRunning.h"
#include "devtree/status/VehicleStatusUpdater.h"
#include "foundation/FileUtil.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "linkara/linkara.h"
#include "frame/FleetCounterDriver.h"
#include "frame/KestovaDlg.h"
#include "frame/KestovaHost.h"
#include "model/DevBase.h"
#include "model/FleetStatusCounter.h"
#include "model/ModelEnv.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "cartola/cartola.h"
#include "devtree/panes/DlgPaneDev.h"
#include "map/DlgPaneMap.h"
#include "map/MapMonitorFollower.h"
#include "map/MapWindowCallsCartola.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "services/ExcelExport.h"

namespace {

constexpr int kVehicles = 10000;
constexpr int kDevicesPerVehicle = 2;
constexpr int kDevices = kVehicles * kDevicesPerVehicle;
constexpr int kFleetBound = 200000;

class QuietHost : public IKestovaHost {
public:
    void SetMainWndReady() override {}
    void QuitLoginThread() override {}
    int ShowTip(int, int, int, const QString&, const QString&) override { return 1; }
    void TouchInputTime() override {}
};

int g_handle = 0;

// The tree's library calls answered at once; nothing arrives but what the benchmark hands over.
DevTreeServices QuietServices() {
    DevTreeServices s;
    s.devDeviceChangeCB = [](void*, DeviceChangeCallback) { return 0; };
    s.vsOpenVehiStatus = [](void** h) {
        *h = &g_handle;
        return 0;
    };
    s.vsSetStatusCB = [](void*, void*, VehiStatusCallback) { return 0; };
    s.vsSetStatusDevice = [](void*, const char(*)[32], int) { return 0; };
    s.vsStartVSChan = [](void*) { return 0; };
    s.vsStopVSChan = [](void*) { return 0; };
    s.vsCloseVehiStatus = [](void*) { return 0; };
    s.vrOpenVehiRun = [](void** h) {
        *h = &g_handle;
        return 0;
    };
    s.vrSetRunningCB = [](void*, void*, VehiRunCallback) { return 0; };
    s.vrAddDevice = [](void*, int, const char*) { return 0; };
    s.vrDelDevice = [](void*, int) { return 0; };
    s.vrStartVRChan = [](void*) { return 0; };
    s.vrStopVRChan = [](void*) { return 0; };
    s.vrCloseVehiRun = [](void*) { return 0; };
    return s;
}

std::vector<std::string> DeviceIdnos() {
    std::vector<std::string> idnos;
    for (const DeviceIdnoEntry& entry : *g_VMgrDevice.GetIdnoArray()) idnos.emplace_back(entry.data());
    return idnos;
}

// A vehicle's second device ("D<n>-1") reports a second later than its first, with the engine off and an input on:
// bits that no count reads.
model::VehiStatusRecord StatusRecord(const std::string& idno, uint32_t second) {
    const bool secondDevice = idno.find('-') != std::string::npos;
    if (!secondDevice) --second;
    model::VehiStatusRecord record;
    record.SetDevIdno(idno);
    model::PackedTime time;
    time.year = 2026;
    time.month = 3;
    time.day = 14 + second / 86400;
    time.hour = second / 3600 % 24;
    time.minute = second / 60 % 60;
    time.second = second % 60;
    model::GpsRecord gps;
    gps.time = time.Encode();
    gps.status1 = secondDevice ? 1u | (1u << 20) : 1u | (1u << 1);
    gps.longitude = 113000000 + static_cast<int32_t>(second % 1000) * 100;
    gps.latitude = 23000000;
    record.SetGps(gps);
    return record;
}

// A status batch of every device as the library hands it over: records, then one online byte each.
struct BatchBytes {
    std::vector<uint8_t> records;
    std::vector<unsigned char> online;
};
BatchBytes MakeBatch(const std::vector<std::string>& idnos, const std::vector<unsigned char>& online,
                     uint32_t second = 1) {
    BatchBytes batch;
    batch.records.resize(idnos.size() * model::kVehiStatusRecordSize);
    for (size_t i = 0; i < idnos.size(); ++i) {
        const model::VehiStatusRecord record = StatusRecord(idnos[i], second);
        std::memcpy(&batch.records[i * model::kVehiStatusRecordSize], record.bytes.data(),
                    model::kVehiStatusRecordSize);
    }
    batch.online = online;
    return batch;
}

void Apply(CDlgPaneDev& pane, const BatchBytes& bytes) {
    auto batch = CVehicleStatusUpdater::CopyBatch(bytes.records.data(), bytes.online.data(),
                                                  static_cast<int>(bytes.online.size()));
    if (batch) pane.OnVehiStatus(std::move(batch));
}

void ProcessEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A logged-in main window over platsim's generated fleet of that many vehicles, whose devices are all online and
// checked into the monitor list. As the program has it instead: the fleet's online states as `platsim --scale`
// answers its first poll (each vehicle's first device online), the window shown with its map (the map library's
// own window, drawing its grid where no tile server answers) following the monitor list.
class Session {
public:
    explicit Session(int vehicles, bool asTheProgram = false) : m_vehicles(vehicles), m_asTheProgram(asTheProgram) {
        BenchStatusPoll firstPoll;
        if (asTheProgram) {
            mappane::SetMapWindowCalls(mappane::CartolaMapWindowCalls());
            MAP_SetMapIPPort(u"127.0.0.1", 1);
            firstPoll = LoadScaleFleet(vehicles);
        } else {
            LoadBenchFleet(platsim::CFleet::Generated(vehicles, kDevicesPerVehicle));
        }
        m_main = std::make_unique<CKestovaDlg>(&m_host);
        m_main->OnInitDialog();
        m_main->SetLoginEvent(1);
        m_main->OnLoginAnswered();
        if (asTheProgram) {
            m_main->resize(1600, 900);
            m_main->show();
            m_main->GetPaneMap()->InitMap();
        }
        // The event pane starts its lists at the end of the login.
        SendMessage(platform::ui::HwndOf(m_main->GetPaneEvent()), WM_EVENTPANE_START, 0, 0);
        m_idnos = DeviceIdnos();
        m_allOnline = MakeBatch(m_idnos, std::vector<unsigned char>(m_idnos.size(), 1));
        Apply(*Pane(), asTheProgram ? BatchBytes{firstPoll.records, firstPoll.online} : m_allOnline);
        QElapsedTimer clock;
        clock.start();
        while (!Pane()->IsMonitorPlaced() && clock.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ~Session() {
        m_main.reset();
        if (m_asTheProgram) mappane::SetMapWindowCalls(mappane::MapWindowCalls{});
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    int Vehicles() const { return m_vehicles; }
    CDlgPaneDev* Pane() const { return m_main->GetPaneDev(); }
    CDlgPaneEvent* Events() const { return m_main->GetPaneEvent(); }
    CDlgPaneMap* MapPane() const { return m_main->GetPaneMap(); }
    const std::vector<std::string>& Idnos() const { return m_idnos; }
    const BatchBytes& AllOnline() const { return m_allOnline; }

private:
    int m_vehicles;
    bool m_asTheProgram;
    QuietHost m_host;
    std::unique_ptr<CKestovaDlg> m_main;
    std::vector<std::string> m_idnos;
    BatchBytes m_allOnline;
};

// Made by the first benchmark that needs it (again for another fleet size), gone before the application.
std::unique_ptr<Session> g_session;
Session& TheSession(int vehicles = kVehicles) {
    if (g_session && g_session->Vehicles() != vehicles) g_session.reset();
    if (!g_session) g_session = std::make_unique<Session>(vehicles);
    return *g_session;
}

void MainWindowToFilledTree(benchmark::State& state) {
    const int vehicles = static_cast<int>(state.range(0));
    g_session.reset();
    LoadBenchFleet(platsim::CFleet::Generated(vehicles, kDevicesPerVehicle));
    int items = 0;
    double shownMs = 0;
    double longestMs = 0;
    double longestCpuMs = 0;
    double fillLongestMs = 0;
    double fillLongestCpuMs = 0;
    for (auto _ : state) {
        QuietHost host;
        // The panes are made while the login window runs: the hand-over starts at OnLoginAnswered.
        auto main = std::make_unique<CKestovaDlg>(&host);
        main->OnInitDialog();
        main->SetLoginEvent(1);
        QCoreApplication::processEvents();
        CUiStallProbe probe;
        QElapsedTimer clock;
        clock.start();
        main->OnLoginAnswered();
        main->show();
        QCoreApplication::processEvents();
        shownMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const CUiStallProbe fillProbe;
        while (main->GetPaneDev()->IsTreeLoading() && clock.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        longestMs = probe.LongestMs();
        longestCpuMs = probe.LongestCpuMs();
        fillLongestMs = std::max(fillLongestMs, fillProbe.LongestMs());
        fillLongestCpuMs = std::max(fillLongestCpuMs, fillProbe.LongestCpuMs());
        items = main->GetPaneDev()->GetTree()->GetCount();
        main.reset();
        QCoreApplication::processEvents();
    }
    state.counters["tree_items"] = items;
    state.counters["main_window_ms"] = shownMs;
    state.counters["longest_block_ms"] = longestMs;
    state.counters["longest_block_cpu_ms"] = longestCpuMs;
    state.counters["fill_longest_block_ms"] = fillLongestMs;
    state.counters["fill_longest_block_cpu_ms"] = fillLongestCpuMs;
}
BENCHMARK(MainWindowToFilledTree)
    ->Arg(kVehicles)
    ->Arg(kFleetBound)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void RunningRecord(benchmark::State& state) {
    TheSession();
    std::vector<model::VehiStatusRecord> records;
    const std::vector<std::string>& idnos = TheSession().Idnos();
    uint32_t second = 100;
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (next == records.size()) {
            records.clear();
            ++second;
            for (const std::string& idno : idnos) records.push_back(StatusRecord(idno, second));
            next = 0;
        }
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i, ++next)
            CVehicleRunning::RunningCallback(records[next].bytes.data(), &g_VehicleRunning);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(RunningRecord)->Unit(benchmark::kMicrosecond);

void StatusBatch(benchmark::State& state) {
    Session& session = TheSession();
    const size_t changing = static_cast<size_t>(state.range(0));
    // Every second batch takes the changing devices offline, the next brings them back.
    std::vector<unsigned char> online(session.Idnos().size(), 1);
    for (size_t i = 0; i < changing && i < online.size(); ++i) online[i * (online.size() / changing)] = 0;
    const BatchBytes some = MakeBatch(session.Idnos(), online);
    bool flip = false;
    for (auto _ : state) {
        Apply(*session.Pane(), (flip = !flip) ? some : session.AllOnline());
    }
    Apply(*session.Pane(), session.AllOnline());
}
BENCHMARK(StatusBatch)->Arg(0)->Arg(200)->Arg(kDevices)->Unit(benchmark::kMillisecond);

void RunningTick(benchmark::State& state) {
    Session& session = TheSession();
    const std::vector<std::string>& idnos = session.Idnos();
    uint32_t second = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        // 5 s of 20,000 records a second: each device's status four or five times newer.
        for (int i = 0; i < 5; ++i, ++second) {
            for (const std::string& idno : idnos) {
                const model::VehiStatusRecord record = StatusRecord(idno, second);
                CVehicleRunning::RunningCallback(record.bytes.data(), &g_VehicleRunning);
            }
        }
        state.ResumeTiming();
        session.Events()->RefreshRunningVehicles();
    }
}
BENCHMARK(RunningTick)->Unit(benchmark::kMillisecond)->Iterations(5);

void StatusStripRecount(benchmark::State& state) {
    TheSession();
    for (auto _ : state) {
        int total = 0, online = 0, lost = 0, alarm = 0;
        g_VehicleBaseMgr.CountStatus(total, online, lost, alarm);
        benchmark::DoNotOptimize(total + online + lost + alarm);
        benchmark::DoNotOptimize(g_VMgrDevice.CountDevices(0x11, 0x111, 0x100));
    }
}
BENCHMARK(StatusStripRecount)->Unit(benchmark::kMillisecond);

void StatusStripRefresh(benchmark::State& state) {
    TheSession();
    const size_t changing = static_cast<size_t>(state.range(0));
    std::vector<std::shared_ptr<CDevBase>> devices;
    for (const std::string& idno : TheSession().Idnos()) {
        if (devices.size() == changing) break;
        devices.push_back(g_VMgrDevice.FindDeviceByIdno(idno));
    }
    const auto catchUp = [] {
        int slices = 0;
        do {
            benchmark::DoNotOptimize(g_FleetStatusCounter.Refresh(model::LostClock::Now()).nOnline);
            ++slices;
        } while (g_FleetStatusCounter.IsCatchingUp());
        return slices;
    };
    catchUp();
    int flip = 0;
    int slices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        flip ^= 1;
        for (const auto& device : devices) device->SetOnline(flip);
        state.ResumeTiming();
        slices = catchUp();
    }
    state.counters["slices"] = slices;
    for (const auto& device : devices) device->SetOnline(1);
}
BENCHMARK(StatusStripRefresh)->Arg(0)->Arg(100)->Arg(kDevices)->Unit(benchmark::kMillisecond);

void EventLoopLateness(benchmark::State& state) {
    Session& session = TheSession();
    const int rate = static_cast<int>(state.range(0));
    const std::vector<std::string>& idnos = session.Idnos();
    const HWND pane = platform::ui::HwndOf(session.Pane());
    // The status poll: every device each second, one in a hundred changing state each time.
    std::vector<unsigned char> online(idnos.size(), 1);
    for (size_t i = 0; i < online.size(); i += 100) online[i] = 0;
    const BatchBytes polls[] = {MakeBatch(idnos, online), session.AllOnline()};
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::thread running([&] {
            if (rate == 0) return;
            uint32_t second = 20000;
            size_t next = 0;
            auto due = std::chrono::steady_clock::now();
            while (!stop) {
                // A millisecond's worth at a time.
                for (int i = 0; i < rate / 1000; ++i, ++next) {
                    if (next == idnos.size()) next = 0, ++second;
                    const model::VehiStatusRecord record = StatusRecord(idnos[next], second);
                    CVehicleRunning::RunningCallback(record.bytes.data(), &g_VehicleRunning);
                }
                due += std::chrono::milliseconds(1);
                std::this_thread::sleep_until(due);
            }
        });
        std::thread poll([&] {
            for (int n = 0; !stop; ++n) {
                const BatchBytes& bytes = polls[n % 2];
                CDlgPaneDev::VehiStatusProc(bytes.records.data(), bytes.online.data(),
                                            static_cast<int>(bytes.online.size()), pane);
                for (int i = 0; i < 100 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        QElapsedTimer clock;
        clock.start();
        qint64 expected = 10;
        qint64 worst = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            worst = std::max(worst, clock.elapsed() - expected);
            expected = clock.elapsed() + 10;
        });
        probe.start(10);
        ProcessEventsFor(10000);
        probe.stop();
        stop = true;
        running.join();
        poll.join();
        ProcessEventsFor(200);
        state.SetIterationTime(static_cast<double>(worst) / 1000.0);
        state.counters["worst_ms"] = static_cast<double>(worst);
    }
    Apply(*session.Pane(), session.AllOnline());
}
BENCHMARK(EventLoopLateness)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void StatusStripLag(benchmark::State& state) {
    Session& session = TheSession(kFleetBound);
    const std::vector<std::string>& idnos = session.Idnos();
    const int changing = static_cast<int>(state.range(0));
    const bool acting = state.range(1) != 0;
    const int total = session.Vehicles();
    // The vehicles that go offline, spread over the fleet: both devices of each.
    std::vector<unsigned char> online(idnos.size(), 1);
    std::set<std::string> offline;
    for (int n = 0; n < changing; ++n) offline.insert("D" + std::to_string(100000 + n * (total / changing)));
    for (size_t i = 0; i < idnos.size(); ++i)
        if (offline.count(idnos[i].substr(0, idnos[i].find('-'))) != 0) online[i] = 0;
    uint32_t second = 1000;
    CDGTreeCtrl* tree = session.Pane()->GetTree();
    const auto rootText = [tree] { return tree->GetItemText(tree->GetRootItem()); };
    // The operator's export writes here and its tips are answered at once.
    QTemporaryDir folder;
    const QString exportPath = folder.path() + QStringLiteral("/monitor.xlsx");
    shell::ScopedFileChooser chooser([&exportPath](const shell::FileChoiceRequest&) { return exportPath; });
    int exportTips = 0;
    controls::SetMsgTipHook([&exportTips](int, const QString&) {
        ++exportTips;
        return IDOK;
    });
    // Hands the poll over on another thread, as the library's status thread does, and runs the event loop until the
    // counts, the tree and the pane show it (or five minutes went by). Every count the counter answers meanwhile (what
    // the strips show) is kept.
    struct Lag {
        double countS = -1;
        double treeS = -1;
        double throughS = -1;
        double longestMs = 0;
        double longestCpuMs = 0;
        int answers = 0;
        int mixed = 0;  // answers that are neither the counts before the poll nor those after it
        int mixedOnline = -1;
    };
    const auto same = [](const FleetStatusCounts& a, const FleetStatusCounts& b) {
        return a.nTotal == b.nTotal && a.nOnline == b.nOnline && a.nLost == b.nLost && a.nAlarm == b.nAlarm &&
               a.nDevices == b.nDevices;
    };
    const auto poll = [&](const std::vector<unsigned char>& values, int expected) {
        second += 300;
        const BatchBytes bytes = MakeBatch(idnos, values, second);
        const QString treeCount = QStringLiteral("(%1/%2)").arg(expected).arg(total);
        const FleetStatusCounts before = g_FleetStatusCounter.Counts();
        Lag lag;
        std::vector<FleetStatusCounts> answered;
        CUiStallProbe probe;
        QElapsedTimer clock;
        clock.start();
        const int ticket = CFleetCounterDriver::Join([&](bool, bool) {
            const FleetStatusCounts& counts = g_FleetStatusCounter.Counts();
            if (answered.empty() || !same(answered.back(), counts)) answered.push_back(counts);
            if (lag.countS < 0 && counts.nOnline == expected)
                lag.countS = static_cast<double>(clock.elapsed()) / 1000.0;
        });
        const HWND pane = platform::ui::HwndOf(session.Pane());
        std::thread library([&bytes, pane] {
            CDlgPaneDev::VehiStatusProc(bytes.records.data(), bytes.online.data(),
                                        static_cast<int>(bytes.online.size()), pane);
        });
        // The operator meanwhile: the firmware window from the root, a click on the root's box, the monitor list
        // exported.
        std::vector<std::pair<qint64, std::function<void()>>> acts;
        if (acting) {
            acts = {{500, [] { transfer::OpenDevUpgrade(-1, -1); }},
                    {1000,
                     [tree] {
                         const HTREEITEM root = tree->GetRootItem();
                         tree->SetCheckState(root, controls::ToggledCheckState(*tree->Model(), root),
                                             TVIS_STATEIMAGEMASK, TRUE);
                     }},
                    {1500, [&session] {
                         CExcelExport().ExportListCtrlToExcel(session.Events()->ListOfTab(CDlgPaneEvent::kTabMonitor),
                                                              CLanguage::Text(35017));
                     }}};
        }
        size_t nextAct = 0;
        while ((lag.countS < 0 || lag.treeS < 0 || lag.throughS < 0) && clock.elapsed() < 300000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (nextAct < acts.size() && clock.elapsed() >= acts[nextAct].first) acts[nextAct++].second();
            const double now = static_cast<double>(clock.elapsed()) / 1000.0;
            if (lag.treeS < 0 && rootText().endsWith(treeCount)) lag.treeS = now;
            if (lag.throughS < 0 && lag.treeS >= 0 && !session.Pane()->IsApplyingStatus()) lag.throughS = now;
        }
        library.join();
        lag.longestMs = probe.LongestMs();
        lag.longestCpuMs = probe.LongestCpuMs();
        // The counts after the poll: a refresh begun now, once through (the operator's work may still run).
        CFleetCounterDriver::RefreshSoon();
        while ((g_FleetStatusCounter.IsCatchingUp() || answered.empty() ||
                !same(answered.back(), g_FleetStatusCounter.Counts())) &&
               clock.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ProcessEventsFor(1500);
        CFleetCounterDriver::Leave(ticket);
        const FleetStatusCounts after = g_FleetStatusCounter.Counts();
        lag.answers = static_cast<int>(answered.size());
        for (const FleetStatusCounts& counts : answered) {
            if (same(counts, before) || same(counts, after)) continue;
            if (lag.mixed++ == 0) lag.mixedOnline = counts.nOnline;
        }
        transfer::DestroyTransferWindows();
        return lag;
    };
    const std::vector<unsigned char> allOnline(idnos.size(), 1);
    poll(allOnline, total);
    Lag lag;
    Lag back;
    for (auto _ : state) {
        lag = poll(online, total - changing);
        state.SetIterationTime(lag.countS);
        back = poll(allOnline, total);
    }
    controls::SetMsgTipHook([](int, const QString&) { return IDOK; });
    const auto report = [&state](const std::string& prefix, const Lag& l) {
        state.counters[prefix + "count_s"] = l.countS;
        state.counters[prefix + "tree_s"] = l.treeS;
        state.counters[prefix + "through_s"] = l.throughS;
        state.counters[prefix + "longest_block_ms"] = l.longestMs;
        state.counters[prefix + "longest_block_cpu_ms"] = l.longestCpuMs;
        state.counters[prefix + "answers"] = l.answers;
        state.counters[prefix + "mixed"] = l.mixed;
        state.counters[prefix + "mixed_online"] = l.mixedOnline;
    };
    report("", lag);
    report("back_", back);
    state.counters["export_tips"] = exportTips;
}
BENCHMARK(StatusStripLag)
    ->Args({1, 0})
    ->Args({200, 0})
    ->Args({kFleetBound, 0})
    ->Args({kFleetBound, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs the event loop until the monitor list holds that many rows with their records and the map has placed them
// (or five minutes went by).
void SettleMonitor(const Session& session, int rows) {
    const CMonitorList& list = session.Events()->Monitor();
    const CMapMonitorFollower* map = session.MapPane() != nullptr ? session.MapPane()->Follower() : nullptr;
    QElapsedTimer clock;
    clock.start();
    while ((list.GetRowCount() != rows || list.IsRecountDue() || (map != nullptr && map->IsPlacing())) &&
           clock.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A click on the root's box of the program's session over a fleet of the benchmark's size; checked: the box set,
// else cleared (after it was set).
void RootBox(benchmark::State& state, bool checked) {
    const int vehicles = static_cast<int>(state.range(0));
    g_session.reset();
    {
        Session session(vehicles, true);
        CDGTreeCtrl* tree = session.Pane()->GetTree();
        const HTREEITEM root = tree->GetRootItem();
        const auto click = [tree, root](bool check) {
            tree->SetCheckState(root,
                                static_cast<UINT>(check ? controls::kCheckChecked : controls::kCheckUnchecked) << 12,
                                TVIS_STATEIMAGEMASK, TRUE);
        };
        const CMonitorList& list = session.Events()->Monitor();
        for (auto _ : state) {
            state.PauseTiming();
            SettleMonitor(session, list.GetRowCount());
            ProcessEventsFor(2000);
            const double rssBeforeTick = ResidentMiB();
            if (!checked) {
                click(true);
                SettleMonitor(session, vehicles);
                ProcessEventsFor(2000);
            }
            const double rssBefore = ResidentMiB();
            state.ResumeTiming();
            CUiStallProbe probe;
            QElapsedTimer clock;
            clock.start();
            click(checked);
            state.counters["click_ms"] = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            SettleMonitor(session, checked ? vehicles : 0);
            state.counters["through_s"] = static_cast<double>(clock.elapsed()) / 1000.0;
            ProcessEventsFor(5000);
            state.SetIterationTime(probe.LongestMs() / 1000.0);
            state.counters["block_cpu_ms"] = probe.LongestCpuMs();
            state.counters["rss_MiB"] = ResidentMiB() - rssBefore;
            if (!checked) state.counters["rss_vs_before_tick_MiB"] = ResidentMiB() - rssBeforeTick;
            state.counters["rows"] = list.GetRowCount();
        }
    }
    ProcessEventsFor(200);
}

void RootUncheck(benchmark::State& state) {
    RootBox(state, false);
}
BENCHMARK(RootUncheck)->Arg(kVehicles)->Arg(200000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void RootCheck(benchmark::State& state) {
    RootBox(state, true);
}
BENCHMARK(RootCheck)->Arg(kVehicles)->Arg(200000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A reload of the device list as the program makes it once the next fleet is swapped in (ReloadDevices: every
// registered tree refilled, the preview cells, the monitor list), over the program's session with the root ticked.
// The longest hold of the UI thread until the tree is whole, its counts written and the running data's set made
// ("placed_s"); the call itself apart.
void TreeReload(benchmark::State& state) {
    const int vehicles = static_cast<int>(state.range(0));
    g_session.reset();
    {
        Session session(vehicles, true);
        CDGTreeCtrl* tree = session.Pane()->GetTree();
        tree->SetCheckState(tree->GetRootItem(), static_cast<UINT>(controls::kCheckChecked) << 12, TVIS_STATEIMAGEMASK,
                            TRUE);
        SettleMonitor(session, vehicles);
        for (auto _ : state) {
            state.PauseTiming();
            ProcessEventsFor(2000);
            state.ResumeTiming();
            CUiStallProbe probe;
            QElapsedTimer clock;
            clock.start();
            session.Pane()->ReloadDevices();
            state.counters["call_ms"] = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            while (session.Pane()->IsTreeLoading() && clock.elapsed() < 300000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            state.counters["whole_s"] = static_cast<double>(clock.elapsed()) / 1000.0;
            SettleMonitor(session, vehicles);
            // The running data's set follows the rows in slices of its own.
            while (session.Pane()->IsMonitorFilling() && clock.elapsed() < 300000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            state.counters["placed_s"] = static_cast<double>(clock.elapsed()) / 1000.0;
            ProcessEventsFor(1000);
            state.SetIterationTime(probe.LongestMs() / 1000.0);
            state.counters["block_cpu_ms"] = probe.LongestCpuMs();
            state.counters["root_checked"] =
                controls::CheckIndexOf(*tree->Model(), tree->GetRootItem()) == controls::kCheckChecked ? 1 : 0;
            state.counters["rows"] = session.Events()->Monitor().GetRowCount();
        }
    }
    ProcessEventsFor(200);
}
BENCHMARK(TreeReload)->Arg(200000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

double HeapInUseMiB() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

void WholeFleetChange(benchmark::State& state) {
    g_session.reset();
    ProcessEventsFor(200);
    Session session(kFleetBound);
    const std::vector<std::string>& idnos = session.Idnos();
    const int total = session.Vehicles();
    CMonitorList& monitor = session.Events()->Monitor();
    const QString rootAll = QStringLiteral("(%1/%2)").arg(total).arg(total);
    const QString rootNone = QStringLiteral("(0/%1)").arg(total);
    const auto rootText = [&session] {
        CDGTreeCtrl* tree = session.Pane()->GetTree();
        return tree->GetItemText(tree->GetRootItem());
    };
    constexpr int kOfflineState = 1;
    uint32_t second = 1000;
    // As platsim serves the fleet: each vehicle's second device offline.
    std::vector<unsigned char> served(idnos.size(), 1);
    for (size_t i = 0; i < idnos.size(); ++i) served[i] = idnos[i].find('-') == std::string::npos ? 1 : 0;
    const std::vector<unsigned char> noneOnline(idnos.size(), 0);
    struct Change {
        double countS = -1, treeS = -1, monitorS = -1, throughS = -1;
        double longestMs = 0, lateP99Ms = 0;
        double rssBefore = 0, rssPeak = 0, rssAfter = 0, heapBefore = 0, heapAfter = 0;
    };
    const auto poll = [&](const std::vector<unsigned char>& values, bool offline) {
        second += 300;
        Change change;
        {
            const BatchBytes bytes = MakeBatch(idnos, values, second);
            ProcessEventsFor(2000);
            change.rssBefore = ResidentMiB();
            change.heapBefore = HeapInUseMiB();
            change.rssPeak = change.rssBefore;
            const int expected = offline ? 0 : total;
            const auto monitorShows = [&] {
                const MonitorCounts& counts = monitor.Counts();
                return offline ? counts.Of(kOfflineState) == counts.total
                               : monitor.GetRowCount() == total && counts.Of(kOfflineState) == 0;
            };
            CUiStallProbe probe;
            CLatenessProbe lateness;
            QElapsedTimer clock;
            clock.start();
            const HWND pane = platform::ui::HwndOf(session.Pane());
            std::thread library([&bytes, pane] {
                CDlgPaneDev::VehiStatusProc(bytes.records.data(), bytes.online.data(),
                                            static_cast<int>(bytes.online.size()), pane);
            });
            qint64 lastSample = 0;
            qint64 settled = -1;
            while (clock.elapsed() < 600000 && (settled < 0 || clock.elapsed() < settled + 5000)) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                const double now = static_cast<double>(clock.elapsed()) / 1000.0;
                if (change.countS < 0 && g_FleetStatusCounter.Counts().nOnline == expected) change.countS = now;
                if (change.treeS < 0 && rootText().endsWith(offline ? rootNone : rootAll)) change.treeS = now;
                if (change.monitorS < 0 && monitorShows()) change.monitorS = now;
                if (change.throughS < 0 && change.treeS >= 0 && !session.Pane()->IsApplyingStatus())
                    change.throughS = now;
                if (settled < 0 && change.throughS >= 0 && change.countS >= 0 && change.monitorS >= 0)
                    settled = clock.elapsed();
                if (clock.elapsed() - lastSample >= 100) {
                    lastSample = clock.elapsed();
                    change.rssPeak = std::max(change.rssPeak, ResidentMiB());
                }
            }
            library.join();
            change.longestMs = probe.LongestMs();
            change.lateP99Ms = lateness.Read().p99Ms;
        }
        change.rssAfter = ResidentMiB();
        change.heapAfter = HeapInUseMiB();
        return change;
    };
    poll(served, false);
    Change off;
    Change back;
    for (auto _ : state) {
        off = poll(noneOnline, true);
        back = poll(served, false);
        state.SetIterationTime(off.longestMs / 1000.0);
    }
    const auto report = [&state](const std::string& prefix, const Change& c) {
        state.counters[prefix + "count_s"] = c.countS;
        state.counters[prefix + "tree_s"] = c.treeS;
        state.counters[prefix + "monitor_s"] = c.monitorS;
        state.counters[prefix + "through_s"] = c.throughS;
        state.counters[prefix + "longest_block_ms"] = c.longestMs;
        state.counters[prefix + "late_p99_ms"] = c.lateP99Ms;
        state.counters[prefix + "rss_before_MiB"] = c.rssBefore;
        state.counters[prefix + "rss_peak_MiB"] = c.rssPeak;
        state.counters[prefix + "rss_after_MiB"] = c.rssAfter;
        state.counters[prefix + "heap_before_MiB"] = c.heapBefore;
        state.counters[prefix + "heap_after_MiB"] = c.heapAfter;
    };
    report("", off);
    report("back_", back);
    state.counters["rows"] = monitor.GetRowCount();
}
BENCHMARK(WholeFleetChange)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    ShellBenchApp app(argc, argv);
    CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
    const QString skin = GetAppDir() + QStringLiteral("Theme/Default/");
    controls::SetSkinFolder(skin);
    g_UIManager.InitWithStyle(skin, 1);
    CLayoutMgr::SetPrivilegeTest([](int) { return true; });
    g_LayoutMgr.SetPage(3, 0);
    SetDevTreeServices(QuietServices());
    LINKARA_Initialize(0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_session.reset();
    LINKARA_UnInitialize();
    return 0;
}
