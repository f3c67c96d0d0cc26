// The time from a platform server's return to the client being logged in again, at the library's real
// intervals (heartbeat 10 s, loss after 30 s, login reply waited for 5 s, relogin interval 10 s). The server is
// killed, the client finds the link lost, and a fresh server starts on the same ports after the client's first,
// second or third login datagram while it was away (the argument). Each run takes 40-50 s; run by hand:
// build/bench/bin/relogin_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "PlatSim.h"
#include "ServerRestart.h"
#include "linkara/linkara.h"

namespace {

struct LoginCodes {
    std::mutex lock;
    std::condition_variable changed;
    int accepted = 0;
    static void Callback(int code, void* user) {
        auto* self = static_cast<LoginCodes*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        if (code == 0) ++self->accepted;
        self->changed.notify_all();
    }
    bool WaitAccepted(int n) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(120), [&] { return accepted >= n; });
    }
};

void BM_ServerBackToLoggedIn(benchmark::State& state) {
    const platsim::CFleet fleet = platsim::CFleet::Demo();
    LINKARA_Initialize(0);
    for (auto _ : state) {
        auto platform = std::make_unique<platsim::CPlatSim>(fleet);
        if (!platform->Start({})) {
            state.SkipWithError("platsim did not start");
            break;
        }
        LoginCodes codes;
        LINKARA_RegLoginMsg(&codes, &LoginCodes::Callback);
        LINKARA_LoginDirSvr("127.0.0.1", platform->Directory().DirPort(), "", "demo", "demo", 1);
        if (!codes.WaitAccepted(1)) {
            state.SkipWithError("no login");
            break;
        }
        integration::ServerRestart restart =
            integration::RestartOnTheSamePorts(*platform, fleet, {}, static_cast<int>(state.range(0)), 120000);
        if (!restart.platform || !codes.WaitAccepted(2)) {
            state.SkipWithError("not logged in again");
            break;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - restart.backAt).count();
        state.SetIterationTime(seconds);
        state.counters["back_to_logged_in_s"] = seconds;
        LINKARA_LogoutDirSvr();
        LINKARA_RegLoginMsg(nullptr, nullptr);
    }
    LINKARA_UnInitialize();
}

BENCHMARK(BM_ServerBackToLoggedIn)
    ->ArgName("datagrams_while_away")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
