#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "netcommon/FrameBuffer.h"
#include "netcommon/LinkLog.h"
#include "netcommon/NetLock.h"
#include "netcommon/ThreadWrapper.h"
#include "subcastra/subcastra.h"

namespace subcastra {

// Intervals of the subscriptions (SUBCASTRA_SetIntervals).
struct Intervals {
    DWORD heartbeatMs = 10000;
    DWORD silenceMs = 30000;
    DWORD reconnectMs = 5000;
};
Intervals GetIntervals();
void SetIntervals(const Intervals& intervals);
// The session kept by SUBCASTRA_SetSession.
std::string CurrentSession();

// One subscription: its thread connects, subscribes the kind and the devices, delivers pushed records to the
// data callback, sends heartbeats and reconnects after a loss (see PROTOCOL.md). Each loss with its cause and
// each reconnect go to this library's log (netcommon/LinkLog.h).
//
// m_lock guards the server and the device list, which the caller may change while the thread runs; the data
// callback pair is set before StartWork and read by the thread without a lock.
class CSubscription {
public:
    static constexpr size_t kEntrySize = 36;

    explicit CSubscription(int kind);
    ~CSubscription();
    CSubscription(const CSubscription&) = delete;
    CSubscription& operator=(const CSubscription&) = delete;

    void SetServer(const char* address, unsigned short port);
    void SetDataCallback(void* user, SubsDataCallback callback);
    void SetDevices(const void* entries, int count);
    int StartWork();  // 0 started, 1 running
    int StopWork();   // 0 stopped, 1 not running; from the data callback the thread ends when it has returned
    // Stops and deletes the subscription; from its own data callback the thread does so once it has returned.
    static void Close(CSubscription* subscription);

private:
    static DWORD ThreadRoutine(void* self);
    void WorkProcess();
    // One connection's life: returns when it ends, with the cause of a loss (end of stream, read error, silence,
    // a frame it cannot read), empty for a resubscription or a stop; frames skipped on the way go to link.
    std::string RunConnection(int socket, const Intervals& intervals, netcommon::CLinkLog* link);
    // Empty when the server accepted the subscription, else why not.
    std::string Subscribe(int socket, const std::vector<uint8_t>& entries, size_t count, const Intervals& intervals);

    const int m_kind;
    netcommon::CThreadWrapper m_thread;
    netcommon::CFrameBuffer m_frames;

    netcommon::CNetLock m_lock;  // guards the four below
    std::string m_address;
    unsigned short m_port = 0;
    std::vector<uint8_t> m_entries;
    bool m_changed = false;  // the devices changed since the current connection subscribed

    SubsDataCallback m_callback = nullptr;
    void* m_user = nullptr;
};

}  // namespace subcastra
