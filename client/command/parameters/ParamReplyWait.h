#pragma once

// The wait of the parameter window for one device reply. Every request gets a new sequence number, which
// travels as the command's user pointer; the command thread's result is kept only when its number is the
// current one, so an answer that arrives after its wait gave up never completes (or fills) a later request.
// The wait blocks its thread without pumping events, up to a limit that tests shorten.
//
// Results reach the owner through a process-wide table of live waits (guarded by its own mutex), so a result
// for a window that is already gone is dropped instead of touching freed memory.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "linkara/linkara.h"

class CParamReplyWait {
public:
    static constexpr uint32_t kDefaultLimitMs = 10000;

    explicit CParamReplyWait(uint32_t limitMs = kDefaultLimitMs);
    ~CParamReplyWait();
    CParamReplyWait(const CParamReplyWait&) = delete;
    CParamReplyWait& operator=(const CParamReplyWait&) = delete;

    void SetLimitMs(uint32_t limitMs) { m_limitMs = limitMs; }
    uint32_t LimitMs() const { return m_limitMs; }

    // Starts a request: a new sequence number, no reply, the event reset. The result is the user pointer to
    // give the command (the number, not an address).
    void* Begin();

    enum class Outcome { Replied, Failed, TimedOut };
    // Waits for the current request's result. Replied: reply holds the device's answer; Failed: errorCode
    // holds the result code.
    Outcome Wait(ParamBuf& reply, int& errorCode);

    // Result of a command (any thread): stored when user names the current request of a live wait. A reply
    // block whose length lies outside 0..1024 is a failed reply (code kResultBadReply). Does not release pMsg.
    static void Complete(const CmdResultMsg& msg, void* user);
    // The same with the pieces, for tests and for a result that carries no message.
    static void Complete(void* user, int result, const uint8_t* replyBlock);

    // The code a malformed reply fails with (shown as "the device did not answer").
    static constexpr int kResultBadReply = 2;

private:
    void Store(int result, const uint8_t* replyBlock);

    uint32_t m_limitMs;
    // Guarded by m_mutex:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    uint64_t m_sequence = 0;
    bool m_done = false;
    bool m_success = false;
    int m_errorCode = 0;
    ParamBuf m_reply{};
};
