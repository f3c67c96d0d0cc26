/*
 * Runs a thread that wakes every 10 ms, pushes status records of online devices to the
 * subscriptions and now and then toggles a device. Start and Stop control it through a flag under
 * the mutex. The state and subscription objects are borrowed, so they must outlive the thread.
 */
#include "FleetActivity.h"

#include <chrono>
#include <cstdio>

#include "FleetState.h"
#include "SubsServer.h"

namespace platsim {

namespace {
constexpr uint32_t kKindRunning = 2;
constexpr auto kTick = std::chrono::milliseconds(10);
}  // namespace

CFleetActivity::CFleetActivity(CFleetState* state, CSubsServer* subs) : m_state(state), m_subs(subs) {}

CFleetActivity::~CFleetActivity() {
    Stop();
}

void CFleetActivity::Start(const Options& options) {
    // Joining the old thread first lets the options be replaced unlocked, as Run reads them
    // without the mutex.
    Stop();
    if (options.runningRate <= 0 && options.onlineChangeS == 0) return;
    m_options = options;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = false;
    }
    m_thread = std::thread([this] { Run(); });
}

void CFleetActivity::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CFleetActivity::Run() {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto lastChange = start;
    uint64_t due = 0;
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_wake.wait_for(lock, kTick, [this] { return m_stop; })) {
        // Released during the work so that Stop can set its flag meanwhile; the wait needs it
        // locked again.
        lock.unlock();
        const auto now = clock::now();
        if (m_options.runningRate > 0) {
            // As many records as the rate asks for since the start, so a slow tick catches up.
            const double seconds = std::chrono::duration<double>(now - start).count();
            // At 50 records a second, 0.25 s gives 12.5, cut to 12; the fraction counts in a later
            // tick.
            const auto target = static_cast<uint64_t>(seconds * m_options.runningRate);
            if (target > due) {
                PushRunning(static_cast<size_t>(target - due));
                due = target;
            }
        }
        if (m_options.onlineChangeS != 0 && now - lastChange >= std::chrono::seconds(m_options.onlineChangeS)) {
            lastChange = now;
            const std::string idno = m_state->ToggleNext();
            std::printf("platsim: %s is %s\n", idno.c_str(), m_state->IsOnline(idno) ? "online" : "offline");
            std::fflush(stdout);
        }
        lock.lock();
    }
}

void CFleetActivity::PushRunning(size_t count) {
    for (const CSubsServer::Subscription& s : m_subs->Subscriptions()) {
        if (s.kind != kKindRunning || s.ids.empty()) continue;
        // The limit on tries ends the loop when no device is online: 3 ids and a count of 5 allow
        // 11.
        for (size_t sent = 0, tried = 0; sent < count && tried < s.ids.size() * 2 + count; ++tried) {
            const std::string& idno = s.ids[m_next++ % s.ids.size()];
            if (!m_state->IsOnline(idno)) continue;
            m_subs->PushTo(s.connection, kKindRunning, m_state->StatusRecord(idno), 0);
            ++sent;
            ++m_pushed;
        }
    }
}

}  // namespace platsim
