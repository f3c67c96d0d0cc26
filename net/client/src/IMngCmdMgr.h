#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>

#include "IMngCmd.h"
#include "linkara/linkara.h"
#include "netcommon/NetLock.h"
#include "netcommon/ThreadWrapper.h"

namespace linkara {

// The library's one sender of main-control commands: numbers every command, sends it as one UDP datagram to
// the user server learnt at login, sends it again when no answer comes, gives up after a final time-out,
// matches each answer to its command by sequence and hands a CmdResultMsg to the command's callback or to
// the registered one.
//
// Commands live by reference count: one reference travels with the result message, one more with a handle
// given to the caller; a command whose count has dropped to zero is destroyed by the next answer handling
// or sweep. Commands still referenced when StopWork empties the table are destroyed by their last release.
//
// Threads: callers submit and release on any thread; the worker receives, resends and delivers. Callbacks
// run on the worker under the table lock (and a per-command callback also under the command's lock); both
// locks are re-entrant, so a callback may release its message or handle. Lock order: m_lifeLock, then
// m_tableLock, then a command's lock; the table of published handles (Submit) comes last.
class CIMngCmdMgr {
public:
    static CIMngCmdMgr* GetInstance();  // created on first use, destroyed when the library unloads

    // 0 started; 1 when the thread already runs or cannot be started. A socket that cannot be made is
    // tolerated (no answers are received then).
    int StartWork();
    // Stops the thread, closes the socket and empties the table. 0. From a result callback the thread ends,
    // and the socket and table go, once the callback has returned.
    int StopWork();
    int Socket() const { return m_socket; }

    void RegMsgCB(void* user, CmdResultCallback callback);
    // Takes the command (destroys it when it is not queued). 0 queued; 101 not logged in; 1 when the manager
    // is not working (before StartWork, after StopWork, or without a socket), when its packet would not fit one
    // datagram or every sequence number is in use. *out is written only when queued, with the command published
    // as a handle before anything can deliver its result.
    int Submit(CIMngCmd* command, void** out);
    int ReleaseMsg(CmdResultMsg* msg);
    // Drops the reference of a handle the caller has withdrawn from the published handles. 0.
    int ReleaseHandle(CIMngCmd* command);

    // Tests: the number the next sequence follows, and the commands in the table.
    void SetLastSequence(uint16_t sequence);
    size_t TableSize();

    virtual ~CIMngCmdMgr();

private:
    CIMngCmdMgr() = default;
    static DWORD ThreadRoutine(void* self);
    void WorkProcess();
    void Send(CIMngCmd* command);
    void OnDatagram(std::span<const uint8_t> datagram, const sockaddr_in& from);
    void Sweep();
    void Deliver(CIMngCmd* command, int result);
    // Drops one reference; destroys a command outside the table when it was the last.
    void DropReference(CIMngCmd* command);
    // Closes the socket and empties the table (commands still referenced are freed by their last release).
    void Clear();

    std::mutex m_lifeLock;  // serialises StartWork and StopWork
    netcommon::CThreadWrapper m_thread;
    std::atomic<bool> m_stoppedByWorker{false};  // StopWork came from a result callback: the worker clears up

    netcommon::CNetLock m_tableLock;  // guards the fields below and the manager fields of every command
    std::map<uint16_t, CIMngCmd*> m_table;
    uint16_t m_sequence = 0;
    int m_socket = -1;

    // Set once at start-up; atomic, since the worker reads them without a lock.
    std::atomic<void*> m_msgUser{nullptr};
    std::atomic<CmdResultCallback> m_msgCallback{nullptr};
};

}  // namespace linkara
