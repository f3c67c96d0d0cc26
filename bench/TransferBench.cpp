// Upload and download throughput of linkara's transfer workers over loopback against platsim's data server:
// a 200 MB file each way, the server's data frames of the default 4,096 bytes one way, the upload's frames of
// up to 64 KiB the other. The server runs in a child process, so the figures separate the client's CPU time
// per MiB from the server's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ChildServer.h"
#include "DataServer.h"
#include "IDirLogin.h"
#include "linkara/linkara.h"

namespace {

constexpr size_t kFileBytes = 200u * 1024u * 1024u;
constexpr double kMiB = 1024.0 * 1024.0;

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

// The data server (in the child) and the local file to upload.
class TransferFixture {
public:
    TransferFixture()
        : m_child({.start =
                       [this] {
                           m_server = std::make_unique<platsim::CDataServer>();
                           if (!m_server->Start()) return static_cast<unsigned short>(0);
                           m_server->SetContent(4, "", std::vector<uint8_t>(kFileBytes, 0x5A));
                           platsim::CDataServer::Script script;
                           script.holdUploads = false;  // fresh pages for 200 MB would cost more than the upload
                           m_server->SetScript(script);
                           return m_server->AddressPort();
                       },
                   .clear = [this] { m_server->ClearStored(); }}) {
        m_file = std::filesystem::temp_directory_path() / ("transfer_bench_" + std::to_string(::getpid()) + ".bin");
        std::vector<char> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + (i >> 8));
        std::ofstream out(m_file, std::ios::binary);
        for (size_t done = 0; done < kFileBytes; done += block.size()) out.write(block.data(), block.size());
        LINKARA_SetUserSvrInfo("127.0.0.1", m_child.Port());
    }
    ~TransferFixture() {
        std::filesystem::remove(m_file);
        linkara::CIDirLogin::ReleaseInstance();
    }
    bool Ready() const { return m_child.Port() != 0; }
    std::unique_ptr<platsim::CDataServer> m_server;  // the child's only
    bench::CChildServer m_child;
    std::filesystem::path m_file;
};

TransferFixture& Fixture() {
    static TransferFixture fixture;
    return fixture;
}

// CPU seconds of one transfer, the client's (this process) and the server's (the child).
struct Cpu {
    double client = 0;
    double server = 0;
};

class CpuSpan {
public:
    explicit CpuSpan(TransferFixture& fixture)
        : m_fixture(fixture), m_client(bench::ProcessCpuSeconds()), m_server(fixture.m_child.CpuSeconds()) {}
    void AddTo(Cpu& cpu) {
        cpu.client += bench::ProcessCpuSeconds() - m_client;
        cpu.server += m_fixture.m_child.CpuSeconds() - m_server;
    }

private:
    TransferFixture& m_fixture;
    double m_client;
    double m_server;
};

void Report(benchmark::State& state, const Cpu& cpu, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    const double mebibytes = static_cast<double>(bytes) / kMiB;
    if (mebibytes <= 0) return;
    state.counters["client_cpu_ms_per_MiB"] = cpu.client * 1000.0 / mebibytes;
    state.counters["server_cpu_ms_per_MiB"] = cpu.server * 1000.0 / mebibytes;
}

void BM_Upload200MB(benchmark::State& state) {
    TransferFixture& fixture = Fixture();
    if (!fixture.Ready()) {
        state.SkipWithError("no data server");
        return;
    }
    Cpu cpu;
    size_t total = 0;
    for (auto _ : state) {
        fixture.m_child.Clear();
        Done done;
        void* handle = nullptr;
        LINKARA_ULOpenDevParamFile(&handle, fixture.m_file.c_str());
        LINKARA_ULSetUploadMsgCB(handle, &done, &Done::Msg);
        CpuSpan span(fixture);
        LINKARA_ULStartUpload(handle);
        done.Wait();
        span.AddTo(cpu);
        LINKARA_ULStopUpload(handle);
        LINKARA_ULCloseUpload(handle);
        if (done.code != 0) state.SkipWithError("upload failed");
        total += kFileBytes;
    }
    fixture.m_child.Clear();
    Report(state, cpu, total);
}

void BM_Download200MB(benchmark::State& state) {
    TransferFixture& fixture = Fixture();
    if (!fixture.Ready()) {
        state.SkipWithError("no data server");
        return;
    }
    Cpu cpu;
    size_t total = 0;
    for (auto _ : state) {
        Done done;
        done.download = true;
        void* handle = nullptr;
        LINKARA_DLOpenGetDevCfg(&handle, "BENCH");
        LINKARA_DLSetGetDCfgMsgCB(handle, &done, &Done::Msg);
        LINKARA_DLSetGetDCfgDataCB(handle, &done, &Done::Data);
        CpuSpan span(fixture);
        LINKARA_DLStartGetDevCfg(handle);
        done.Wait();
        span.AddTo(cpu);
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Fixture();  // the server's child is forked before any thread starts
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
