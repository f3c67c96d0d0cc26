/*
 * Sends one prepared HTTP request from a worker thread and gives the caller one outcome, with the
 * answer's content when there is any. WorkProcess paces the tries, OneTry connects, sends and
 * gathers bytes in m_answer, and Report parses them and makes the call. m_finished tells
 * WorkProcess that a complete answer is held, so no further try is made. The callback pair is the
 * state shared with the caller's thread, under m_callbackLock.
 */
#include "IHttpCmd.h"

#include <string_view>

#include "HttpRequest.h"
#include "IDirLogin.h"
#include "RetryCount.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace linkara {

using namespace netcommon;

namespace {
constexpr int kMainType = 2;
constexpr int kSubType = 74;
constexpr size_t kReadChunk = 1460;
}  // namespace

CIHttpCmd::CIHttpCmd(const char* id, const char* query, const char* body)
    : m_request(BuildHttpRequest(kMainType, kSubType, query, body)) {
    CopyBounded(m_id, sizeof m_id, id != nullptr ? id : "");
}

CIHttpCmd::~CIHttpCmd() {
    Stop();
}

void CIHttpCmd::SetCallback(void* user, HttpCmdCallback callback) {
    CNetAutoLock lock(&m_callbackLock);
    m_user = user;
    m_callback = callback;
}

int CIHttpCmd::Start() {
    if (m_thread.HasThread()) return 1;
    return m_thread.Start(&CIHttpCmd::ThreadRoutine, this) == 1 ? 0 : 1;
}

int CIHttpCmd::Stop() {
    // The pair is cleared before the thread is joined, so a thread that reaches Report while being
    // stopped finds no callback to call.
    SetCallback(nullptr, nullptr);
    m_thread.Stop(INFINITE);
    return 0;
}

DWORD CIHttpCmd::ThreadRoutine(void* self) {
    static_cast<CIHttpCmd*>(self)->WorkProcess();
    return 0;
}

void CIHttpCmd::WorkProcess() {
    // Stands as the report when the loop ends before any try, as on a handle started again after
    // its tries are used up.
    int outcome = kMsgStatus;
    bool tried = false;
    // The wait comes before the check, so it also delays the first try and the final report. With
    // a retry count of 3, passes one to three each make a try and the fourth leaves.
    while (!m_thread.WaitStop(GetNetTiming().httpPauseMs)) {
        const bool done = m_tries >= GetRetryCount() || m_finished;
        ++m_tries;
        if (done) break;
        m_finished = false;
        // Drops the bytes of a failed try and restores the lone NUL; the number of bytes held is
        // always the size minus one.
        m_answer.assign(1, '\0');
        outcome = OneTry();
        tried = true;
    }
    if (m_thread.IsStopSet() && !tried) return;  // stopped before any try: nothing to report
    Report(outcome);
}

int CIHttpCmd::OneTry() {
    const NetTiming timing = GetNetTiming();
    CIDirLogin* login = CIDirLogin::GetInstance();
    const std::string address = login->UserServerAddress();
    int s = kNoSocket;
    if (ConnectToHost(&s, address.c_str(), login->UserServerPort(), timing.httpConnectMs, m_thread.StopFd()) != 0) {
        return kMsgConnectFailed;
    }
    // A request sent only in part is reported as a failed connection, although the connection was
    // made.
    if (SendAll(s, m_request.data(), m_request.size(), timing.httpSendMs, m_thread.StopFd()) !=
        static_cast<int>(m_request.size())) {
        CloseSocket(s);
        return kMsgConnectFailed;
    }
    int outcome = kMsgOk;
    // Restarted by each chunk, so httpSilenceMs limits the gap between chunks and not the whole
    // answer.
    DWORD lastBytes = GetTickCount();
    char chunk[kReadChunk];
    while (!m_finished && !m_thread.IsStopSet()) {
        const int ready = WaitSocket(s, 0, timing.cmdRecvWaitMs, m_thread.StopFd());
        if (ready == kWaitStopped) break;
        if (ready > 0) {
            const int n = RecvOnce(s, chunk, sizeof chunk);
            // A connection that closes before IsResponseComplete accepted the bytes loses the try,
            // even when part of the answer has arrived.
            if (n <= 0) {
                DebugTrace("CIHttpCmd::RecvFromSvr Disconnect\n");
                outcome = kMsgLost;
                break;
            }
            const size_t held = m_answer.size() - 1;
            if (held + static_cast<size_t>(n) > kHttpAnswerCap) {
                DebugTrace("CIHttpCmd::RecvFromSvr answer above %zu bytes\n", kHttpAnswerCap);
                outcome = kMsgLost;
                break;
            }
            // Inserting before the final NUL keeps the buffer a C string for the trace: 3 bytes
            // held plus 2 new ones make a size of 6.
            m_answer.insert(m_answer.end() - 1, chunk, chunk + n);
            lastBytes = GetTickCount();
            m_finished = IsResponseComplete(std::string_view(m_answer.data(), m_answer.size() - 1));
            DebugTrace("CIHttpCmd::RecvFromSvr [Finished:%d, HttpResp:%s]\n", m_finished ? 1 : 0, m_answer.data());
        } else if (ready < 0 || HasTickElapsed(lastBytes, timing.httpSilenceMs)) {
            DebugTrace("CIHttpCmd::RecvFromSvr Timeout\n");
            outcome = kMsgLost;
            break;
        }
    }
    CloseSocket(s);
    return outcome;
}

void CIHttpCmd::Report(int outcome) {
    int msg = outcome;
    std::string content;
    const char* text = nullptr;
    if (outcome == kMsgOk) {
        HttpResponse response;
        if (!ParseHttpResponse(std::string_view(m_answer.data(), m_answer.size() - 1), &response)) {
            msg = kMsgNotHttp;
        } else {
            // A status other than 200 still passes its content on; only a failed try or an answer
            // that is not HTTP gives a null text. The text points into a local string, so the
            // callback must copy what it wants to keep.
            msg = response.status == 200 ? kMsgOk : kMsgStatus;
            content = std::move(response.content);
            text = content.c_str();
        }
    }
    DebugTrace("CIHttpCmd::CallHttpCmdCB [nMsg:%d, szContent:%s]\n", msg, text != nullptr ? text : "(null)");
    CNetAutoLock lock(&m_callbackLock);
    if (m_callback != nullptr) m_callback(msg, text, m_user);
}

}  // namespace linkara
