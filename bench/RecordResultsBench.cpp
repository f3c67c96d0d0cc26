// The record search's results pane at scale, offscreen: 5,000 found files posted to it as a search posts them
// (four channels of one vehicle, out of order every seventh file), into the file list and the time line, with
// the pane shown. Prints the longest stall of the UI thread (the longest gap between two turns of a 1 ms
// timer while the files arrive) and the time until the last file is listed; then 500 of the files queued for
// download in one command (the download calls are a stub that starts nothing).

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <memory>

#include <benchmark/benchmark.h>

#include "ShellBenchApp.h"
#include "UiStallProbe.h"
#include "controls/DragListCtrl.h"
#include "model/DevMDVR.h"
#include "model/ModelRecords.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "playback/core/DownFile.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/core/SearchFileFields.h"
#include "playback/ui/DlgRecSearchInfo.h"
#include "playback/ui/WndRecordInfo.h"

namespace {

constexpr int kFiles = 5000;
constexpr int kVehicleId = 1;

FoundFileEntry* MakeFile(int i) {
    auto* entry = new FoundFileEntry;
    SearchFileRecord& file = entry->record;
    std::snprintf(file.szFile, sizeof file.szFile, "/mnt/hdd/record/%05d.mdvx", i);
    std::strcpy(file.szDevIdno, "D10001");
    file.nYear = 2026;
    file.nMonth = 1;
    file.nDay = 1;
    // Mostly ascending, as a device answers; every seventh file earlier than the rest.
    const int begin = (i % 7 == 6 ? i / 2 : i) * 17 % 86000;
    file.nBegSeconds = begin;
    file.nEndSeconds = begin + 60;
    file.nFileSize = 1048576;
    file.nLocation = kLocationDevice;
    FileChannel(file) = i % 4;
    FileRecordType(file) = i % 11 == 0 ? 1 : 0;
    entry->fileType = kFileTypeRecording;
    entry->location = kLocationDevice;
    return entry;
}

void FoundFilesIntoThePane(benchmark::State& state) {
    double longestStallMs = 0;
    for (auto _ : state) {
        QWidget host;
        host.resize(1000, 320);
        auto* pane = new CDlgRecSearchInfo(&host);
        pane->setGeometry(0, 0, 1000, 320);
        host.show();
        pane->TimeLine()->SetVehicle(kVehicleId);
        const HWND target = platform::ui::HwndOf(pane);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kFiles; ++i) PostMessage(target, WM_SEARCH_FILE, reinterpret_cast<WPARAM>(MakeFile(i)), 0);
        const CUiStallProbe probe;
        while (pane->GetFileCount() < kFiles) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        pane->ShowView(CDlgRecSearchInfo::kViewFiles);
        QCoreApplication::processEvents();
        pane->ShowView(CDlgRecSearchInfo::kViewTimeLine);
        QCoreApplication::processEvents();
        state.counters["listed_ms"] = static_cast<double>(clock.elapsed());
        longestStallMs = std::max(longestStallMs, probe.LongestMs());

        // 500 files queued in one command.
        pane->FileList()->SetItemState(-1, 0, LVIS_SELECTED);
        for (int row = 0; row < 500; ++row) pane->FileList()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        QElapsedTimer queueing;
        queueing.start();
        pane->DownloadSelected(0);
        state.counters["queue_500_ms"] = static_cast<double>(queueing.elapsed());
    }
    state.counters["longest_stall_ms"] = longestStallMs;
    std::printf("longest UI-thread stall while %d found files arrived: %.0f ms\n", kFiles, longestStallMs);
}
BENCHMARK(FoundFilesIntoThePane)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    ShellBenchApp app(argc, argv);
    AddBenchVehicle(kVehicleId, 4);
    // Downloads start nothing: the benchmark measures the pane, not the network.
    DownFileCalls calls;
    calls.open = [](STREAMORA_HANDLE* handle, int) {
        *handle = nullptr;
        return 1;
    };
    SetDownFileCalls(calls);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
