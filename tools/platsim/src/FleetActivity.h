#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platsim {

class CFleetState;
class CSubsServer;

// The demo fleet's life while the platform runs, on a thread of its own: running records of the subscribed
// online devices pushed at a steady rate (records per second over all subscriptions, in turn), and one device
// going online or offline every so often. Both are off at 0.
class CFleetActivity {
public:
    struct Options {
        double runningRate = 0;      // running records per second
        unsigned onlineChangeS = 0;  // seconds between two online changes
    };

    CFleetActivity(CFleetState* state, CSubsServer* subs);
    ~CFleetActivity();

    void Start(const Options& options);
    void Stop();
    // Running records pushed so far.
    uint64_t Pushed() const { return m_pushed.load(); }

private:
    void Run();
    void PushRunning(size_t count);

    CFleetState* m_state;
    CSubsServer* m_subs;
    Options m_options;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<uint64_t> m_pushed{0};
    size_t m_next = 0;  // the thread's own: the next subscribed device to report
};

}  // namespace platsim
