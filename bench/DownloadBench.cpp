// Record-file download throughput over loopback: one 200 MB recording from platsim's record service into a
// local file through the DF exports, in pieces of 60,000 bytes. The record service runs in a child process, so
// the figures separate the client's CPU time per MiB from the server's.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "ChildServer.h"
#include "MediaManager.h"
#include "RecordServer.h"
#include "streamora/streamora.h"

namespace {

// Serves both as the name the child registers and as the file the client asks for, so the two
// sides cannot drift apart.
constexpr char kName[] = "/rec/BENCH/ch1-20140418-010000.mdvx";
// 209,715,200 bytes, which still fits the signed int that nFileSize is cast to.
constexpr uint32_t kFileBytes = 200u * 1024u * 1024u;
constexpr double kMiB = 1024.0 * 1024.0;

// Either 1 or 3 ends the benchmark's wait, but only 3 counts as success there; other messages
// leave the flag at 0.
void OnMessage(int nMsg, int, void* pUser) {
    if (nMsg == 1 || nMsg == 3) static_cast<std::atomic<int>*>(pUser)->store(nMsg);
}

// Global so that the server outlives the start callback that creates it.
std::unique_ptr<platsim::CRecordServer> g_server;  // the child's only

// The static is built on the first call, so every later call and iteration shares one child and
// one server.
bench::CChildServer& Child() {
    static bench::CChildServer child({.start =
                                          [] {
                                              g_server = std::make_unique<platsim::CRecordServer>();
                                              // Port 0 reports the failed start to the benchmark,
                                              // which checks for it. The cast keeps both returns
                                              // of the lambda the same type, as its deduced return
                                              // type requires.
                                              if (!g_server->Start()) return static_cast<unsigned short>(0);
                                              platsim::CRecordServer::File file;
                                              file.devIdno = "BENCH";
                                              file.name = kName;
                                              file.sizeBytes = kFileBytes;
                                              g_server->AddFile(file);
                                              platsim::CRecordServer::Script script;
                                              script.chunkBytes = 60000;
                                              g_server->SetScript(script);
                                              return g_server->Port();
                                          },
                                      .clear = [] {}});
    return child;
}

void BM_DownloadLoopback(benchmark::State& state) {
    bench::CChildServer& child = Child();
    if (child.Port() == 0) {
        state.SkipWithError("record service did not start");
        return;
    }
    STREAMORA_SetDirSvr("127.0.0.1", child.Port());
    STREAMORA_SetSession("bench");

    SearchFileRecord record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.szFile, kName);
    std::strcpy(record.szDevIdno, "BENCH");
    record.nFileSize = static_cast<int>(kFileBytes);
    const std::string path = (std::filesystem::temp_directory_path() / "orvane-download-bench.mdvx").string();
    double clientCpu = 0;
    double serverCpu = 0;
    for (auto _ : state) {
        // Without this, a full-size file left by the previous iteration could satisfy the size
        // check below.
        std::filesystem::remove(path);
        // Fresh for each iteration and handed to the callback by address, so it has to outlive the
        // handle, which is closed before the iteration ends.
        std::atomic<int> done{0};
        STREAMORA_HANDLE h = nullptr;
        STREAMORA_DFOpenDownFile(&h, 0);
        STREAMORA_DFSetDFileMsgCB(h, &done, &OnMessage);
        // The CPU spans run from just before the start to the final message; opening and closing
        // the handle count only towards the wall time.
        const double clientBefore = bench::ProcessCpuSeconds();
        const double serverBefore = child.CpuSeconds();
        STREAMORA_DFStartDownFile(h, &record, path.c_str());
        while (done.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        clientCpu += bench::ProcessCpuSeconds() - clientBefore;
        serverCpu += child.CpuSeconds() - serverBefore;
        STREAMORA_DFCloseDownFile(h);
        // The size is looked up only after message 3, as file_size throws when the file is
        // missing.
        if (done.load() != 3 || std::filesystem::file_size(path) != kFileBytes) state.SkipWithError("download failed");
    }
    std::filesystem::remove(path);
    // Three iterations make 600 MiB, so 1.2 s of client CPU would give 1200 / 600 = 2 ms per MiB.
    const double mebibytes = kFileBytes / kMiB * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(kFileBytes) * state.iterations());
    if (mebibytes > 0) {
        state.counters["client_cpu_ms_per_MiB"] = clientCpu * 1000.0 / mebibytes;
        state.counters["server_cpu_ms_per_MiB"] = serverCpu * 1000.0 / mebibytes;
    }
}
// Real time, since the main thread mostly sleeps while the transfer runs and its CPU time would
// overstate the throughput.
BENCHMARK(BM_DownloadLoopback)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Checked before the fork, so a mistyped flag starts no child.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Child();  // forked before any thread starts
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
