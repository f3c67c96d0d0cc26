// Record-file download throughput over loopback: one 200 MB recording from platsim's record service into a
// local file through the DF exports. Reports MB/s and the process CPU time per MB.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "MediaManager.h"
#include "RecordServer.h"
#include "streamora/streamora.h"

namespace {

constexpr char kName[] = "/rec/BENCH/ch1-20140418-010000.mdvx";

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void OnMessage(int nMsg, int, void* pUser) {
    if (nMsg == 1 || nMsg == 3) static_cast<std::atomic<int>*>(pUser)->store(nMsg);
}

void BM_DownloadLoopback(benchmark::State& state) {
    const uint32_t nSize = static_cast<uint32_t>(state.range(0)) * 1024u * 1024u;
    platsim::CRecordServer server;
    if (!server.Start()) {
        state.SkipWithError("record service did not start");
        return;
    }
    platsim::CRecordServer::File file;
    file.devIdno = "BENCH";
    file.name = kName;
    file.sizeBytes = nSize;
    server.AddFile(file);
    platsim::CRecordServer::Script script;
    script.chunkBytes = 60000;
    server.SetScript(script);
    STREAMORA_SetDirSvr("127.0.0.1", server.Port());
    STREAMORA_SetSession("bench");

    SearchFileRecord record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.szFile, kName);
    std::strcpy(record.szDevIdno, "BENCH");
    record.nFileSize = static_cast<int>(nSize);
    const std::string path = (std::filesystem::temp_directory_path() / "orvane-download-bench.mdvx").string();
    double cpu = 0;
    for (auto _ : state) {
        std::filesystem::remove(path);
        std::atomic<int> done{0};
        STREAMORA_HANDLE h = nullptr;
        STREAMORA_DFOpenDownFile(&h, 0);
        STREAMORA_DFSetDFileMsgCB(h, &done, &OnMessage);
        const double cpuBefore = CpuSeconds();
        STREAMORA_DFStartDownFile(h, &record, path.c_str());
        while (done.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cpu += CpuSeconds() - cpuBefore;
        STREAMORA_DFCloseDownFile(h);
        if (done.load() != 3) state.SkipWithError("download failed");
    }
    std::filesystem::remove(path);
    server.Stop();
    const double megabytes = static_cast<double>(nSize) / (1024.0 * 1024.0) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(nSize) * state.iterations());
    state.counters["cpu_ms_per_MB"] = megabytes > 0 ? cpu * 1000.0 / megabytes : 0;
}
BENCHMARK(BM_DownloadLoopback)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
