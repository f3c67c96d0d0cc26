#include "IMngCmdMgr.h"

#include <algorithm>
#include <vector>

#include "IDirLogin.h"
#include "LinkaraHandle.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetRequest.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "platform/Time.h"

namespace linkara {

using namespace netcommon;

namespace {

constexpr int kResultNoAnswer = 101;
constexpr int kResultDevNoResponse = 22;
constexpr size_t kRecvBufferSize = 1460;

// The answers matched to commands: the request's main type and sub type + 1 of every command kind.
bool IsAcceptedAnswer(uint8_t mainType, uint16_t subType) {
    static constexpr uint16_t kMain2[] = {4,  6,  8,  10, 12, 16, 18, 20, 22, 24, 26, 28,
                                          30, 35, 37, 47, 49, 51, 53, 55, 57, 63, 65, 69};
    static constexpr uint16_t kMain6[] = {2, 8, 20, 24, 28, 30, 35, 37, 39, 41, 43, 55, 71};
    switch (mainType) {
        case 1:
            return subType == 10;
        case 2:
            return std::find(std::begin(kMain2), std::end(kMain2), subType) != std::end(kMain2);
        case 6:
            return std::find(std::begin(kMain6), std::end(kMain6), subType) != std::end(kMain6);
        case 7:
            return subType == 3;
        default:
            return false;
    }
}

bool SameEndpoint(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

}  // namespace

CIMngCmdMgr* CIMngCmdMgr::GetInstance() {
    // Made on first use and never destroyed: exit() runs the destructors of function-local statics before the
    // library's unload function, which still stops the thread through this instance.
    static CIMngCmdMgr* const instance = new CIMngCmdMgr;
    return instance;
}

CIMngCmdMgr::~CIMngCmdMgr() {
    StopWork();
}

int CIMngCmdMgr::StartWork() {
    if (m_thread.IsCurrentThread()) return 1;  // from a result callback: the manager is running
    std::lock_guard<std::mutex> life(m_lifeLock);
    // Stopped from a result callback: the worker has emptied the table on its way out, or is about to.
    if (m_stoppedByWorker.exchange(false)) m_thread.Stop(INFINITE);
    if (m_thread.HasThread()) return 1;
    {
        CNetAutoLock lock(&m_tableLock);
        if (m_socket < 0 && CreateUdpSocket(&m_socket) != 0) m_socket = kNoSocket;
    }
    return m_thread.Start(&CIMngCmdMgr::ThreadRoutine, this) == 1 ? 0 : 1;
}

int CIMngCmdMgr::StopWork() {
    if (m_thread.IsCurrentThread()) {
        // From a result callback, inside the sweep or the answer handling: the worker cannot wait for itself
        // and the table is in use below this call, so the worker empties it once the callback has returned.
        if (m_thread.Stop(0) == 1) m_stoppedByWorker = true;
        return 0;
    }
    std::lock_guard<std::mutex> life(m_lifeLock);
    m_thread.Stop(INFINITE);
    m_stoppedByWorker = false;
    Clear();
    return 0;
}

void CIMngCmdMgr::Clear() {
    CNetAutoLock lock(&m_tableLock);
    CloseSocket(m_socket);
    m_socket = kNoSocket;
    // A result no longer comes: the reference it would have carried goes. Commands still referenced by a
    // message or a handle outlive the table; their last release frees them.
    for (auto& [sequence, command] : m_table) {
        command->m_inTable = false;
        if (!command->m_delivered) command->m_refCount.fetch_sub(1);
        if (command->m_refCount.load() <= 0) delete command;
    }
    m_table.clear();
}

void CIMngCmdMgr::RegMsgCB(void* user, CmdResultCallback callback) {
    m_msgUser = user;
    m_msgCallback = callback;
}

void CIMngCmdMgr::SetLastSequence(uint16_t sequence) {
    CNetAutoLock lock(&m_tableLock);
    m_sequence = sequence;
}

size_t CIMngCmdMgr::TableSize() {
    CNetAutoLock lock(&m_tableLock);
    return m_table.size();
}

int CIMngCmdMgr::Submit(CIMngCmd* command, void** out) {
    if (command == nullptr) return 1;
    CIDirLogin* login = CIDirLogin::GetInstance();
    if (!login->IsLoggedIn()) {
        delete command;
        return kResultNoAnswer;
    }
    const std::string session = login->Session();
    CNetAutoLock lock(&m_tableLock);
    // Before StartWork, after StopWork or without a socket nothing would send, resend or deliver the command:
    // it is refused rather than counted as sent.
    if (m_socket < 0 || m_thread.IsStopSet() || !m_thread.HasThread()) {
        delete command;
        return 1;
    }
    // The next number not held by a command still in the table (it holds one command per number).
    bool found = false;
    for (size_t i = 0; i < 65536 && !found; ++i) found = m_table.count(++m_sequence) == 0;
    if (!found || !command->BuildPacket(session.c_str(), m_sequence)) {
        delete command;
        return 1;
    }
    command->m_sequence = m_sequence;
    command->m_refCount.fetch_add(1);  // travels with the result message
    command->m_inTable = true;
    m_table.emplace(m_sequence, command);
    if (out != nullptr) {
        command->m_refCount.fetch_add(1);  // the caller's handle
        *out = CLinkaraHandle::Publish(command);
    }
    Send(command);
    return 0;
}

void CIMngCmdMgr::Send(CIMngCmd* command) {
    command->m_lastSend = GetTickCount();
    command->m_tries += 1;
    CIDirLogin* login = CIDirLogin::GetInstance();
    in_addr address{};
    if (ResolveHostIPv4(login->UserServerAddress().c_str(), &address) != 0) return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = address;
    to.sin_port = htons(login->UserServerPort());
    command->m_dest = to;
    const std::vector<uint8_t>& packet = command->Packet();
    SendToWithTimeout(m_socket, packet.data(), packet.size(), to, GetNetTiming().cmdSendWaitMs);
}

int CIMngCmdMgr::ReleaseMsg(CmdResultMsg* msg) {
    if (msg == nullptr) return 1;
    {
        CNetAutoLock lock(&m_tableLock);
        if (msg->pCommand != nullptr) {
            DropReference(static_cast<CIMngCmd*>(static_cast<CLinkaraHandle*>(msg->pCommand)));
        }
    }
    delete msg;
    return 0;
}

int CIMngCmdMgr::ReleaseHandle(CIMngCmd* command) {
    if (command == nullptr) return 0;
    CNetAutoLock lock(&m_tableLock);
    command->SetCallback(nullptr, nullptr);
    DropReference(command);
    return 0;
}

void CIMngCmdMgr::DropReference(CIMngCmd* command) {
    // Commands in the table are destroyed by the worker (a callback may still be using one); the others here.
    if (command->m_refCount.fetch_sub(1) == 1 && !command->m_inTable) delete command;
}

DWORD CIMngCmdMgr::ThreadRoutine(void* self) {
    static_cast<CIMngCmdMgr*>(self)->WorkProcess();
    return 0;
}

void CIMngCmdMgr::WorkProcess() {
    std::vector<uint8_t> buffer(kRecvBufferSize);
    DWORD lastSweep = GetTickCount();
    while (!m_thread.IsStopSet()) {
        const NetTiming timing = GetNetTiming();
        const int s = m_socket;  // fixed while the thread runs: StopWork closes it after the thread has ended
        if (s < 0) {
            m_thread.WaitStop(timing.cmdRecvWaitMs);
        } else if (WaitSocket(s, 0, timing.cmdRecvWaitMs, m_thread.StopFd()) > 0) {
            sockaddr_in from{};
            const int n = RecvFromOnce(s, buffer.data(), buffer.size(), &from);
            if (n <= 0) {
                DisableUdpConnReset(s);
            } else {
                OnDatagram(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(n)), from);
            }
        }
        if (HasTickElapsed(lastSweep, timing.cmdSweepMs)) {
            Sweep();
            lastSweep = GetTickCount();
        }
    }
    if (m_stoppedByWorker.load()) Clear();
}

void CIMngCmdMgr::OnDatagram(std::span<const uint8_t> datagram, const sockaddr_in& from) {
    if (!CCtrlHeader::IsPush(datagram)) return;
    const auto header = CCtrlHeader::Parse(datagram);
    if (!header || !IsAcceptedAnswer(header->m_mainType, header->m_subType)) return;
    CNetAutoLock lock(&m_tableLock);
    const auto it = m_table.find(header->m_sequence);
    if (it == m_table.end()) return;
    CIMngCmd* command = it->second;
    // Only the server the command went to may answer it, and only once: a late answer after the final
    // time-out has nothing left to deliver.
    if (!SameEndpoint(from, command->m_dest)) return;
    if (!command->m_answered && !command->m_delivered) {
        if (header->m_result == kResultDevNoResponse && command->m_tries == 1) {
            CLogWriter::GetInstance()->Print(1, "CIMngCmdMgr[%p]::DoCmdSMSRtn GPS_ERR_DEV_NO_RESP Retran",
                                             static_cast<void*>(command));
        } else {
            command->m_answered = true;
            command->m_tries = 0;
            command->TakeAnswer(datagram.subspan(kCtrlHeaderSize));
            Deliver(command, header->m_result);
        }
    }
    if (command->m_refCount.load() <= 0) {
        m_table.erase(it);
        delete command;
    }
}

void CIMngCmdMgr::Sweep() {
    const NetTiming timing = GetNetTiming();
    CNetAutoLock lock(&m_tableLock);
    // A StopWork from inside a result callback ends the sweep: no further result is delivered.
    for (auto it = m_table.begin(); it != m_table.end() && !m_thread.IsStopSet();) {
        CIMngCmd* command = it->second;
        if (command->m_refCount.load() <= 0) {
            it = m_table.erase(it);
            delete command;
            continue;
        }
        if (!command->m_delivered && !command->m_answered) {
            if (command->m_tries < command->m_retryCount) {
                if (HasTickElapsed(command->m_lastSend, timing.cmdResendMs)) Send(command);
            } else if (HasTickElapsed(command->m_lastSend, timing.cmdFinalMs)) {
                Deliver(command, kResultNoAnswer);
            }
        }
        ++it;
    }
}

void CIMngCmdMgr::Deliver(CIMngCmd* command, int result) {
    command->m_delivered = true;
    {
        CNetAutoLock commandLock(&command->m_lock);
        if (command->m_callback != nullptr) {
            auto* msg = new CmdResultMsg{};
            command->FillMessage(msg, result);
            command->m_callback(msg, command->m_user);
            return;
        }
    }
    const CmdResultCallback callback = m_msgCallback.load();
    void* const user = m_msgUser.load();
    if (callback != nullptr && user != nullptr) {
        auto* msg = new CmdResultMsg{};
        command->FillMessage(msg, result);
        callback(msg, user);
        return;
    }
    command->m_refCount.fetch_sub(1);  // no message carries the reference
}

}  // namespace linkara
