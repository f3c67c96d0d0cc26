#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "ISubsChannel.h"
#include "linkara/linkara.h"

namespace linkara {

// The vehicle-running subscription (kind 2): devices are added and removed by key, and all entries are
// resubscribed in ascending key order. Changes that come together are resubscribed once: a resubscriber thread
// (started with the first change, ended once they are handed over) hands the list over when no change has come for
// runningResubscribeMs (NetTiming.h), or at the latest 20 times that long after the first pending change, so that a
// fleet's additions cost one copy of the list, not one per device. Records shorter than 40 bytes are dropped; the
// callback always gets at least a whole 104-byte status record (a shorter one is handed over zero-padded),
// since it has no length.
class CIVRVehiRun : public CISubsChannel {
public:
    static constexpr int kMinRecordSize = 40;
    static constexpr int kStatusRecordSize = 104;
    static constexpr int kLatestResubscribeFactor = 20;

    CIVRVehiRun();
    ~CIVRVehiRun() override;
    void SetCallback(void* user, VehiRunCallback callback);
    int AddDevice(int key, const char* idno);  // 0 added, 1 present (nothing changes)
    int DelDevice(int key);                    // 0 removed, 1 absent (nothing changes)
    // How often the device list has been handed to the subscription client (for tests).
    int Resubscriptions() const;

protected:
    void Shutdown() override;
    void OnData(const void* record, int length, int value) override;

private:
    using Clock = std::chrono::steady_clock;

    void Changed();  // under m_lock
    void ResubscribeLoop();
    void Resubscribe();  // under m_lock
    void StopResubscriber();

    mutable std::mutex m_lock;  // guards the members up to m_resubscriber
    std::condition_variable m_wake;
    std::map<int32_t, std::string> m_devices;  // key -> device id (31 characters at most)
    bool m_pending = false;                    // changed since the last resubscription
    bool m_stopping = false;
    bool m_resubscriberRunning = false;
    Clock::time_point m_firstChange;  // of the pending changes
    Clock::time_point m_lastChange;
    int m_resubscriptions = 0;
    std::thread m_resubscriber;

    VehiRunCallback m_callback = nullptr;
    void* m_user = nullptr;
};

}  // namespace linkara
