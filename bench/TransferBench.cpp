// Upload and download throughput of linkara's transfer workers over loopback against platsim's data server:
// a 200 MB file each way. Reports MB/s and the process's CPU time per MB (client and server together, as both
// run in this process).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "DataServer.h"
#include "IDirLogin.h"
#include "linkara/linkara.h"

namespace {

constexpr size_t kFileBytes = 200u * 1024u * 1024u;
constexpr double kMiB = 1024.0 * 1024.0;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Done {
    static void Msg(int msg, int param, void* user) {
        auto* self = static_cast<Done*>(user);
        if (msg == 3 && !self->download) return;  // upload progress
        std::lock_guard<std::mutex> lock(self->lock);
        self->finished = true;
        self->code = msg == 1 ? param : 0;
        self->changed.notify_all();
    }
    static void Data(const char*, int length, int, void* user) { static_cast<Done*>(user)->bytes += length; }
    void Wait() {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return finished; });
    }
    bool download = false;
    std::mutex lock;
    std::condition_variable changed;
    bool finished = false;
    int code = 0;
    size_t bytes = 0;  // worker thread only until finished
};

class TransferFixture {
public:
    TransferFixture() {
        m_server.Start();
        m_file = std::filesystem::temp_directory_path() / ("transfer_bench_" + std::to_string(::getpid()) + ".bin");
        std::vector<char> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + (i >> 8));
        std::ofstream out(m_file, std::ios::binary);
        for (size_t done = 0; done < kFileBytes; done += block.size()) out.write(block.data(), block.size());
        m_server.SetContent(4, "", std::vector<uint8_t>(kFileBytes, 0x5A));
        LINKARA_SetUserSvrInfo("127.0.0.1", m_server.AddressPort());
    }
    ~TransferFixture() {
        m_server.Stop();
        std::filesystem::remove(m_file);
        linkara::CIDirLogin::ReleaseInstance();
    }
    platsim::CDataServer m_server;
    std::filesystem::path m_file;
};

TransferFixture& Fixture() {
    static TransferFixture fixture;
    return fixture;
}

void Report(benchmark::State& state, double cpuSeconds, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["cpu_ms_per_MB"] = benchmark::Counter(cpuSeconds * 1000.0 / (static_cast<double>(bytes) / kMiB),
                                                         benchmark::Counter::kAvgIterations);
}

void BM_Upload200MB(benchmark::State& state) {
    TransferFixture& fixture = Fixture();
    double cpu = 0;
    size_t total = 0;
    for (auto _ : state) {
        fixture.m_server.ClearStored();
        Done done;
        void* handle = nullptr;
        LINKARA_ULOpenDevParamFile(&handle, fixture.m_file.c_str());
        LINKARA_ULSetUploadMsgCB(handle, &done, &Done::Msg);
        const double before = ProcessCpuSeconds();
        LINKARA_ULStartUpload(handle);
        done.Wait();
        cpu += ProcessCpuSeconds() - before;
        LINKARA_ULStopUpload(handle);
        LINKARA_ULCloseUpload(handle);
        if (done.code != 0) state.SkipWithError("upload failed");
        total += kFileBytes;
    }
    fixture.m_server.ClearStored();
    Report(state, cpu, total);
}

void BM_Download200MB(benchmark::State& state) {
    TransferFixture& fixture = Fixture();
    double cpu = 0;
    size_t total = 0;
    for (auto _ : state) {
        Done done;
        done.download = true;
        void* handle = nullptr;
        LINKARA_DLOpenGetDevCfg(&handle, "BENCH");
        LINKARA_DLSetGetDCfgMsgCB(handle, &done, &Done::Msg);
        LINKARA_DLSetGetDCfgDataCB(handle, &done, &Done::Data);
        const double before = ProcessCpuSeconds();
        LINKARA_DLStartGetDevCfg(handle);
        done.Wait();
        cpu += ProcessCpuSeconds() - before;
        LINKARA_DLStopGetDevCfg(handle);
        LINKARA_DLCloseGetDevCfg(handle);
        if (done.code != 0 || done.bytes != kFileBytes) state.SkipWithError("download failed");
        total += kFileBytes;
    }
    Report(state, cpu, total);
}

BENCHMARK(BM_Upload200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Download200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
