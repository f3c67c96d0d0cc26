/*
 * Keeps a keyed list of vehicles subscribed to running data and passes their status records to a
 * callback. AddDevice and DelDevice only edit the map and call Changed, which starts or wakes the
 * resubscriber thread; that thread waits for a lull and then sends the whole list at once. The
 * map, the flags and the change times are shared under m_lock. Once stopping is set, edits still
 * reach the map but are no longer sent.
 */
#include "IVRVehiRun.h"

#include <cstring>
#include <vector>

#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "netcommon/Wire.h"
#include "subcastra/subcastra.h"

namespace linkara {

CIVRVehiRun::CIVRVehiRun() : CISubsChannel(SUBCASTRA_KIND_RUNNING) {}

CIVRVehiRun::~CIVRVehiRun() {
    // The thread calls SetDevices on the base's subscription, so it must be joined before that
    // subscription is stopped and closed. After an earlier Shutdown this finds nothing left to
    // join.
    StopResubscriber();
    StopWork();
    std::lock_guard<std::mutex> lock(m_lock);
    m_devices.clear();
}

void CIVRVehiRun::SetCallback(void* user, VehiRunCallback callback) {
    m_user = user;
    m_callback = callback;
}

int CIVRVehiRun::AddDevice(int key, const char* idno) {
    std::lock_guard<std::mutex> lock(m_lock);
    // An existing key keeps its old id: adding key 5 again with another idno returns 1 and changes
    // nothing. To replace an id, delete the key first.
    if (!m_devices.try_emplace(key, idno, strnlen(idno, 31)).second) return 1;
    Changed();
    return 0;
}

int CIVRVehiRun::DelDevice(int key) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_devices.erase(key) == 0) return 1;
    Changed();
    return 0;
}

int CIVRVehiRun::Resubscriptions() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_resubscriptions;
}

void CIVRVehiRun::Shutdown() {
    StopResubscriber();
    CISubsChannel::Shutdown();
}

void CIVRVehiRun::Changed() {
    m_lastChange = Clock::now();
    if (m_pending) return;  // the resubscriber is waiting for these already
    m_pending = true;
    m_firstChange = m_lastChange;
    if (m_stopping) return;
    if (m_resubscriberRunning) {
        m_wake.notify_one();
        return;
    }
    // The last resubscriber left its loop under the lock we hold, so this join does not wait for long.
    if (m_resubscriber.joinable()) m_resubscriber.join();
    m_resubscriberRunning = true;
    m_resubscriber = std::thread([this] { ResubscribeLoop(); });
}

void CIVRVehiRun::ResubscribeLoop() {
    std::unique_lock<std::mutex> lock(m_lock);
    // The thread ends once the changes are handed over, so a stopped subscription keeps no thread of its own.
    while (!m_stopping && m_pending) {
        const auto quiet = std::chrono::milliseconds(netcommon::GetNetTiming().runningResubscribeMs);
        // The earlier of two deadlines. With a quiet time of 100 ms and a change every 60 ms from
        // time 0, the first term keeps moving ahead, but the second stays at 2000 ms and forces
        // the hand-over.
        const Clock::time_point due = std::min(m_lastChange + quiet, m_firstChange + kLatestResubscribeFactor * quiet);
        if (Clock::now() < due) {
            m_wake.wait_until(lock, due);
            // Both deadlines are worked out again after each wake, since a later change may have
            // moved m_lastChange or a stop may have been asked for.
            continue;
        }
        Resubscribe();
    }
    m_resubscriberRunning = false;
}

void CIVRVehiRun::StopResubscriber() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
        m_wake.notify_one();
    }
    // Joined with the lock released, because the loop must take m_lock again to see m_stopping and
    // leave.
    if (m_resubscriber.joinable()) m_resubscriber.join();
}

void CIVRVehiRun::Resubscribe() {
    // Cleared under the same lock as the copy of the map, so a change made after this hand-over
    // counts as new and gets its own resubscription.
    m_pending = false;
    ++m_resubscriptions;
    if (m_devices.empty()) {
        SetDevices(nullptr, 0);
        return;
    }
    std::vector<uint8_t> entries(m_devices.size() * 36, 0);
    size_t i = 0;
    for (const auto& [key, idno] : m_devices) netcommon::WriteText(&entries[36 * i++], 32, idno, 31);
    SetDevices(entries.data(), static_cast<int>(m_devices.size()));
}

void CIVRVehiRun::OnData(const void* record, int length, int) {
    if (record == nullptr || length < kMinRecordSize) return;
    if (length < kStatusRecordSize) {
        uint8_t padded[kStatusRecordSize] = {};
        std::memcpy(padded, record, static_cast<size_t>(length));
        if (m_callback != nullptr) m_callback(padded, m_user);
    } else if (m_callback != nullptr) {
        m_callback(record, m_user);
    }
    // The trace reads the original record, not the padded copy: the 32 bits at offset 36 end at
    // byte 40, which is exactly the minimum length checked above.
    const auto* p = static_cast<const uint8_t*>(record);
    netcommon::DebugTrace("CIVRVehiRun::DoSubscribeDataCB[DevIDNO:%s, Speed:%d]", netcommon::ReadText(p, 32).c_str(),
                          static_cast<int>(netcommon::ReadU32(p + 36) & 0x3FFF));
}

}  // namespace linkara
