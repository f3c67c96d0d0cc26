#pragma once

#include <vector>

#include "LinkaraHandle.h"
#include "linkara/linkara.h"
#include "netcommon/LinkLog.h"
#include "netcommon/NetLock.h"
#include "netcommon/ThreadWrapper.h"

namespace linkara {

// The vehicle-status channel: its thread asks the user server for the status of its devices (2/13 -> 2/14)
// one status-poll interval after Start and then every interval; a poll that got no answer (no connection, no
// reply) is repeated after the retry interval, and the log tells when polls start failing and when they are
// answered again. An answer ends the poll: the callback comes when its result is 0
// and it holds count x 104 status bytes and count on-line bytes; a refusal or a shorter reply gives none.
//
// m_lock guards the device list (replaceable while running); the callback pair is set before Start.
class CIVSVehiStatus : public CLinkaraHandle {
public:
    ~CIVSVehiStatus() override;
    void SetCallback(void* user, VehiStatusCallback callback);
    void SetDevices(const char (*ids)[32], int count);
    int Start();  // 0 started, 1 running
    int Stop();   // 0 stopped, 1 not running

protected:
    void Shutdown() override { m_thread.Stop(INFINITE); }
    netcommon::CThreadWrapper* Worker() override { return &m_thread; }

private:
    static DWORD ThreadRoutine(void* self);
    void StatusProcess();
    bool Poll();
    // The log's line for every device of a list set since the last call (on the status thread; a stop ends it).
    void LogNewDevices();

    netcommon::CThreadWrapper m_thread;
    netcommon::CNetLock m_lock;  // guards m_ids and m_bIdsLogged
    std::vector<uint8_t> m_ids;  // 32 bytes per device
    bool m_bIdsLogged = true;
    VehiStatusCallback m_callback = nullptr;
    void* m_user = nullptr;
    netcommon::CLinkLog m_link;  // the status thread's own: a failed poll and the next answered one in the log
};

}  // namespace linkara
