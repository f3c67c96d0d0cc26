/*
 * Polls the user server for the status of a device list from a thread of its own and reports each
 * full answer to a callback. StatusProcess is the loop: it calls Poll when the interval has
 * passed, lets LogNewDevices write out a replaced list, then sleeps until the retry time or a
 * stop. SetDevices may swap the list at any moment, so both readers copy it under m_lock and work
 * on the copy. The stop descriptor is given to the network calls as well, so that a stop need not
 * wait for their timeouts.
 */
#include "IVSVehiStatus.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "IDirLogin.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetRequest.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace linkara {

namespace {
constexpr size_t kStatusRecordSize = 104;

// The poll interval: LINKARA_STATUS_POLL_MS (a positive number of milliseconds, set by test runs of the
// program before the first poll) or the configured one.
DWORD StatusPollMs(const netcommon::NetTiming& timing) {
    // Evaluated once, at the first call, so later changes to the environment have no effect.
    // "1500" gives 1500; "1500ms", "0" and values above 86400000 (one day) give 0, which selects
    // the configured interval.
    static const DWORD overridden = [] {
        const char* text = std::getenv("LINKARA_STATUS_POLL_MS");
        if (text == nullptr) return 0UL;
        char* end = nullptr;
        const unsigned long ms = std::strtoul(text, &end, 10);
        return end != text && *end == '\0' && ms > 0 && ms <= 86400000UL ? ms : 0UL;
    }();
    return overridden != 0 ? overridden : timing.statusPollMs;
}
}  // namespace

CIVSVehiStatus::~CIVSVehiStatus() {
    Stop();
}

void CIVSVehiStatus::SetCallback(void* user, VehiStatusCallback callback) {
    m_user = user;
    m_callback = callback;
    netcommon::CLogWriter::GetInstance()->Print(2, "设置状态订阅回调函数[%d]", callback != nullptr ? 1 : 0);
}

void CIVSVehiStatus::SetDevices(const char (*ids)[32], int count) {
    netcommon::CNetAutoLock lock(&m_lock);
    m_ids.clear();
    // The status thread writes the new list's lines (LogNewDevices): a fleet's lines would hold the caller, the
    // program's UI thread, for seconds.
    m_bIdsLogged = false;
    if (ids == nullptr || count <= 0) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(ids);
    // The caller's array is copied as raw 32-byte slots, so it must hold count full slots, but it
    // need not outlive the call.
    m_ids.assign(bytes, bytes + 32 * static_cast<size_t>(count));
}

void CIVSVehiStatus::LogNewDevices() {
    std::vector<uint8_t> ids;
    {
        netcommon::CNetAutoLock lock(&m_lock);
        if (m_bIdsLogged) return;
        m_bIdsLogged = true;
        // The flag and the copy are taken in one locked step, and the lines are written without
        // the lock. A list set meanwhile clears the flag again and is logged on the next pass.
        ids = m_ids;
    }
    netcommon::CLogWriter* log = netcommon::CLogWriter::GetInstance();
    const auto held = log->HoldFlush();
    for (size_t at = 0; at + 32 <= ids.size() && !m_thread.IsStopSet(); at += 32)
        log->Print(2, "订阅车辆状态[%s]", netcommon::ReadText(&ids[at], 32).c_str());
}

int CIVSVehiStatus::Start() {
    if (m_thread.HasThread()) return 1;
    // The thread wrapper reports success as 1, while this class reports it as 0, so the result is
    // turned round here and in Stop.
    return m_thread.Start(&CIVSVehiStatus::ThreadRoutine, this) == 1 ? 0 : 1;
}

int CIVSVehiStatus::Stop() {
    netcommon::CLogWriter::GetInstance()->Print(2, "退出订阅");
    return m_thread.Stop(INFINITE) == 1 ? 0 : 1;
}

DWORD CIVSVehiStatus::ThreadRoutine(void* self) {
    static_cast<CIVSVehiStatus*>(self)->StatusProcess();
    return 0;
}

void CIVSVehiStatus::StatusProcess() {
    m_link = netcommon::CLinkLog();
    // Counting from now puts the first poll a whole interval after the start.
    DWORD polled = GetTickCount();
    while (!m_thread.IsStopSet()) {
        const netcommon::NetTiming timing = netcommon::GetNetTiming();
        // The time moves on only when Poll returns true. After a failure, or while the list is
        // empty, the interval stays elapsed and Poll runs again on each pass, so a list set late
        // is asked for within about one retry time.
        if (netcommon::HasTickElapsed(polled, StatusPollMs(timing)) && Poll()) polled = GetTickCount();
        LogNewDevices();
        m_thread.WaitStop(timing.statusRetryMs);
    }
}

bool CIVSVehiStatus::Poll() {
    std::vector<uint8_t> body;
    {
        netcommon::CNetAutoLock lock(&m_lock);
        if (m_ids.empty()) return false;
        // The count sits at offset 0, four zero bytes follow, and the ids start at offset 8: three
        // devices make 8 + 96 = 104 bytes.
        body.assign(8 + m_ids.size(), 0);
        netcommon::WriteU32(body.data(), static_cast<uint32_t>(m_ids.size() / 32));
        std::memcpy(&body[8], m_ids.data(), m_ids.size());
    }
    // Taken from the request and not from m_ids, which may have been replaced since; the reply
    // must be measured against what was asked.
    const size_t count = (body.size() - 8) / 32;
    CIDirLogin* login = CIDirLogin::GetInstance();
    const std::string address = login->UserServerAddress();
    const unsigned short port = login->UserServerPort();
    m_link.SetName("status polls to " + address + ":" + std::to_string(port));
    const netcommon::NetTiming timing = netcommon::GetNetTiming();
    int socket = netcommon::kNoSocket;
    if (netcommon::ConnectToHost(&socket, address.c_str(), port, timing.oneShotConnectMs, m_thread.StopFd()) != 0) {
        // A connection broken off by a stop is not a link failure, so it is kept out of the log;
        // the same holds for the request below.
        if (!m_thread.IsStopSet()) m_link.Down("cannot connect");
        return false;
    }
    const std::string session = login->Session();
    netcommon::NetRequest request;
    request.session = session.c_str();
    request.mainType = 2;
    request.subType = 13;
    request.body = body.data();
    request.bodyLength = static_cast<uint32_t>(body.size());
    request.replySubType = 14;
    request.maxReplyLength = netcommon::kMaxDevStatusReplyLength;
    uint8_t result = 0;
    std::vector<uint8_t> reply;
    const int failed = netcommon::NetRequestTcpOn(socket, request, &result, &reply, timing.oneShotTcpSendMs,
                                                  timing.oneShotTcpReadMs, m_thread.StopFd());
    // Closed before the outcome is looked at, so both paths release the socket; each poll uses a
    // new connection.
    netcommon::CloseSocket(socket);
    if (failed != 0) {
        if (!m_thread.IsStopSet()) m_link.Down("no whole answer to the poll");
        return false;
    }
    m_link.Up();
    // The server answered: the poll is done, and the next one waits the whole interval. A refusal, or a reply
    // too short for the count records and count on-line bytes the callback reads, gives no callback.
    if (result != 0 || reply.size() < count * (kStatusRecordSize + 1)) {
        netcommon::DebugTrace("CIVSVehiStatus::Poll result %d, %zu bytes for %zu devices", result, reply.size(), count);
        return true;
    }
    // The on-line bytes follow all the records: for three devices they start at 3 * 104 = 312 and
    // the reply needs at least 315 bytes.
    const uint8_t* online = reply.data() + count * kStatusRecordSize;
    // Runs on the status thread without m_lock, so the callback may call SetDevices. Both pointers
    // lead into the local reply and end with this call.
    if (m_callback != nullptr) m_callback(reply.data(), online, static_cast<int>(count), m_user);
    netcommon::CLogWriter* log = netcommon::CLogWriter::GetInstance();
    const auto held = log->HoldFlush();
    for (size_t i = 0; i < count; ++i) {
        const std::string idno = netcommon::ReadText(&reply[i * kStatusRecordSize], 32);
        log->Print(2, online[i] != 0 ? "车辆状态回调[%s-在线]" : "车辆状态回调[%s-离线]", idno.c_str());
    }
    return true;
}

}  // namespace linkara
