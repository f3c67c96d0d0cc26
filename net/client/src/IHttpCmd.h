#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "LinkaraHandle.h"
#include "linkara/linkara.h"
#include "netcommon/NetLock.h"
#include "netcommon/ThreadWrapper.h"

namespace linkara {

// The answer of an HTTP command is held whole up to this size; a longer one ends the try.
constexpr size_t kHttpAnswerCap = 1024 * 1024;

// One HTTP command to the user server (main type 2, sub type 74): the request text is built once at Open;
// Start runs a thread that connects, sends, reads until the answer is complete and repeats a failed try up
// to the library's retry count (counted over the handle's life), then reports the last outcome once.
//
// Open, Start, Stop and the destructor run on the caller's thread; the tries and the callback on the
// handle's thread. The callback runs under m_callbackLock, which Stop takes to clear it, so after Stop
// returns no callback runs.
class CIHttpCmd : public CLinkaraHandle {
public:
    // Outcomes reported to the callback.
    static constexpr int kMsgOk = 0;
    static constexpr int kMsgStatus = 1;
    static constexpr int kMsgNotHttp = 6;
    static constexpr int kMsgConnectFailed = 101;
    static constexpr int kMsgLost = 110;

    CIHttpCmd(const char* id, const char* query, const char* body);
    ~CIHttpCmd() override;

    void SetCallback(void* user, HttpCmdCallback callback);
    // 0 started; 1 when a thread object is still held (Stop releases it) or cannot be made.
    int Start();
    int Stop();

    const std::string& Request() const { return m_request; }
    const char* Id() const { return m_id; }

protected:
    netcommon::CThreadWrapper* Worker() override { return &m_thread; }

private:
    static DWORD ThreadRoutine(void* self);
    void WorkProcess();
    int OneTry();
    void Report(int outcome);

    char m_id[32] = {};
    std::string m_request;
    int m_tries = 0;  // over the handle's life; handle thread only (Start begins after the previous thread ended)
    bool m_finished = false;
    std::vector<char> m_answer{0};  // the bytes held and a NUL; grows up to kHttpAnswerCap
    netcommon::CThreadWrapper m_thread;

    netcommon::CNetLock m_callbackLock;  // guards the callback pair
    void* m_user = nullptr;
    HttpCmdCallback m_callback = nullptr;
};

}  // namespace linkara
