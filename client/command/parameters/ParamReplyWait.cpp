/*
 * Pairs a blocked Wait with a result that may come from another thread. Begin files the object in
 * a shared map under a fresh number, Complete finds it again by that number, and Store fills in
 * the result and wakes the waiter. Where both mutexes are needed, the table's is taken first and
 * the object's second; the reverse order could deadlock.
 */
#include "command/parameters/ParamReplyWait.h"

#include <chrono>
#include <cstring>
#include <map>

namespace {

// Live waits by their current sequence number. Numbers are never reused in a run, so a stale number finds
// nothing.
struct LiveWaits {
    std::mutex mutex;
    std::map<uint64_t, CParamReplyWait*> bySequence;  // guarded by mutex
    uint64_t lastSequence = 0;                        // guarded by mutex
};

LiveWaits& Live() {
    static LiveWaits live;
    return live;
}

// Assembles a little-endian value byte by byte, so the block needs no alignment: 01 02 00 00 gives
// 513.
int32_t ReadReplyI32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

CParamReplyWait::CParamReplyWait(uint32_t limitMs) : m_limitMs(limitMs) {}

// Taking the table mutex lets a Complete that is already storing into this object finish first.
// Numbers start at 1, so erasing the initial 0 removes nothing.
CParamReplyWait::~CParamReplyWait() {
    LiveWaits& live = Live();
    std::lock_guard lock(live.mutex);
    std::lock_guard own(m_mutex);
    live.bySequence.erase(m_sequence);
}

void* CParamReplyWait::Begin() {
    LiveWaits& live = Live();
    std::lock_guard lock(live.mutex);
    std::lock_guard own(m_mutex);
    // With the old number gone, a late answer to the previous request finds no entry.
    live.bySequence.erase(m_sequence);
    m_sequence = ++live.lastSequence;
    live.bySequence[m_sequence] = this;
    m_done = false;
    m_success = false;
    m_errorCode = 0;
    m_reply = ParamBuf{};
    return reinterpret_cast<void*>(static_cast<uintptr_t>(m_sequence));
}

CParamReplyWait::Outcome CParamReplyWait::Wait(ParamBuf& reply, int& errorCode) {
    std::unique_lock own(m_mutex);
    // The predicate also covers a result stored before the wait began, and spurious wake-ups.
    if (!m_cv.wait_for(own, std::chrono::milliseconds(m_limitMs), [this] { return m_done; })) return Outcome::TimedOut;
    if (!m_success) {
        errorCode = m_errorCode;
        return Outcome::Failed;
    }
    reply.nLength = m_reply.nLength;
    std::memcpy(reply.szParam, m_reply.szParam, static_cast<size_t>(m_reply.nLength));
    return Outcome::Replied;
}

void CParamReplyWait::Complete(const CmdResultMsg& msg, void* user) {
    Complete(user, msg.nResult, reinterpret_cast<const uint8_t*>(msg.nWord[0]));
}

void CParamReplyWait::Complete(void* user, int result, const uint8_t* replyBlock) {
    LiveWaits& live = Live();
    std::lock_guard lock(live.mutex);
    const auto it = live.bySequence.find(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(user)));
    if (it == live.bySequence.end()) return;
    // Store runs with the table still locked, which keeps the destructor from finishing meanwhile.
    it->second->Store(result, replyBlock);
}

void CParamReplyWait::Store(int result, const uint8_t* replyBlock) {
    std::lock_guard own(m_mutex);
    if (m_done) return;  // one result per request
    m_done = true;
    if (result != 0) {
        m_errorCode = result;
    } else if (replyBlock == nullptr) {
        m_errorCode = kResultBadReply;
    } else {
        const int32_t length = ReadReplyI32(replyBlock);
        // The bound is checked before the copy, since the length comes from the reply itself; the
        // data follows its four bytes.
        if (length < 0 || length > static_cast<int32_t>(sizeof m_reply.szParam)) {
            m_errorCode = kResultBadReply;
        } else {
            m_success = true;
            m_reply.nLength = length;
            std::memcpy(m_reply.szParam, replyBlock + 4, static_cast<size_t>(length));
        }
    }
    m_cv.notify_all();
}
