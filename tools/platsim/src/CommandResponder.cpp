/*
 * Answers the listed main-control requests a directory server passes in. OnDatagram parses and
 * counts a request, picks an Answer, settles its body separately, then sends the reply at once,
 * parks it for SendHeld or leaves it to the delay thread. Queues, counts, callbacks and waiting
 * replies all sit behind m_lock, which is released while a callback runs or a reply goes out.
 * Waiting replies keep raw listener pointers, so the listeners have to outlive them or Stop has to
 * run first.
 */
#include "CommandResponder.h"

#include <algorithm>

#include "netcommon/CtrlHeader.h"
#include "netcommon/NetUtil.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace platsim {

using namespace netcommon;

namespace {

// A device control's body: IDNO 32, value 4, user 256, password digest 256.
constexpr size_t kControlBodySize = 548;

// A type missing here is refused by OnDatagram even when a default, a queued answer or a callback
// has been set for it.
bool InList(uint8_t mainType, uint16_t subType) {
    static constexpr uint16_t kMain2[] = {3,  5,  7,  9,  11, 15, 17, 19, 21, 29, 34,
                                          36, 46, 48, 50, 52, 54, 56, 62, 64, 68};
    static constexpr uint16_t kMain6[] = {1, 19, 23, 27, 29, 34, 38, 40, 70};
    switch (mainType) {
        case 1:
            return subType == 9;
        case 2:
            return std::find(std::begin(kMain2), std::end(kMain2), subType) != std::end(kMain2);
        case 6:
            return std::find(std::begin(kMain6), std::end(kMain6), subType) != std::end(kMain6);
        case 7:
            return subType == 2;
        default:
            return false;
    }
}

}  // namespace

CCommandResponder::CCommandResponder() = default;

CCommandResponder::~CCommandResponder() {
    Stop();
}

// The thread object is moved out under the lock but joined outside it: DelayLoop needs m_lock to
// wake and see m_stop, so joining with the lock held would deadlock. The move also leaves m_thread
// unjoinable, which is what lets OnDatagram start a new thread later.
void CCommandResponder::Stop() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
        m_pending.clear();
        m_held.clear();
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    if (thread.joinable()) thread.join();
    // Reset only after the join, so the old loop is sure to have seen the flag and a later thread
    // does not end at once.
    std::lock_guard<std::mutex> lock(m_lock);
    m_stop = false;
}

CDirectoryServer::UserHandler CCommandResponder::Handler() {
    // The handler captures this, so the responder must outlive its registration.
    return [this](CUdpListener& listener, std::span<const uint8_t> datagram, const sockaddr_in& from) {
        return OnDatagram(listener, datagram, from);
    };
}

// A default outranks a judge: once one is set, the judge of the same type is no longer asked.
void CCommandResponder::SetDefault(uint8_t mainType, uint16_t subType, Answer answer) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_defaults[{mainType, subType}] = std::move(answer);
}

// The builder also serves queued and chosen answers without a body, whatever their result code.
void CCommandResponder::SetBodyBuilder(uint8_t mainType, uint16_t subType, BodyBuilder builder) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_builders[{mainType, subType}] = std::move(builder);
}

void CCommandResponder::SetResultJudge(uint8_t mainType, uint16_t subType, ResultJudge judge) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_judges[{mainType, subType}] = std::move(judge);
}

void CCommandResponder::SetAnswerChooser(uint8_t mainType, uint16_t subType, AnswerChooser chooser) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_choosers[{mainType, subType}] = std::move(chooser);
}

void CCommandResponder::Queue(uint8_t mainType, uint16_t subType, Answer answer) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_queues[{mainType, subType}].push_back(std::move(answer));
}

size_t CCommandResponder::SendHeld() {
    // Swapping the list out sends each held answer once and keeps the lock free during the sends;
    // a request held meanwhile waits for the next call.
    std::vector<Pending> held;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        held.swap(m_held);
    }
    for (const Pending& answer : held) answer.listener->SendTo(answer.datagram, answer.to);
    return held.size();
}

int CCommandResponder::Count(uint8_t mainType, uint16_t subType) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_counts.find({mainType, subType});
    return it != m_counts.end() ? it->second : 0;
}

// Takes m_lock itself, so it must not be called with the lock held. For 2/48 only a default or a
// waiting queued answer counts; when the last queued one is used up and no default exists, the
// next 2/48 is declined again.
bool CCommandResponder::IsCommand(uint8_t mainType, uint16_t subType) const {
    if (!InList(mainType, subType)) return false;
    if (mainType != 2 || subType != 48) return true;
    std::lock_guard<std::mutex> lock(m_lock);
    const auto queue = m_queues.find({mainType, subType});
    return m_defaults.count({mainType, subType}) != 0 || (queue != m_queues.end() && !queue->second.empty());
}

// Static, so it has no object counter: 6/19 and 6/29 come back empty here and OnDatagram numbers
// them itself.
std::vector<uint8_t> CCommandResponder::DefaultBody(uint8_t mainType, uint16_t subType,
                                                    std::span<const uint8_t> requestBody) {
    auto filled = [](size_t size) {
        std::vector<uint8_t> body(size);
        // The pattern wraps at a byte: offset 254 holds 255, offset 255 holds 0 and offset 256
        // holds 1 again.
        for (size_t i = 0; i < size; ++i) body[i] = static_cast<uint8_t>(i + 1);
        return body;
    };
    if (mainType == 2) {
        switch (subType) {
            case 11:
                return filled(380);
            case 19: {
                // Motion settings a device holds before any write: on, middle sensitivity, the middle cells (rows
                // 2 to 6, columns 3 to 7: bits 7 to 3 of each row's mask).
                std::vector<uint8_t> body(44, 0);
                for (size_t row = 2; row <= 6; ++row) WriteU32(&body[4 * row], 0xF8);
                WriteU32(&body[36], 1);
                WriteU32(&body[40], 1);
                return body;
            }
            case 52:
                return filled(20);
            case 54:
                return filled(328);
            case 46: {
                std::vector<uint8_t> body(1028, 0);
                // The block starts after the IDNO (32) and type (4); a request under 1064 bytes
                // gets an all-zero block.
                if (requestBody.size() >= 36 + 1028) std::copy_n(requestBody.begin() + 36, 1028, body.begin());
                return body;
            }
            case 48: {
                std::vector<uint8_t> body(36, 0);
                if (requestBody.size() >= 36) WriteU32(body.data(), ReadU32(&requestBody[32]) + 1);
                return body;
            }
            default:
                return {};
        }
    }
    if (mainType == 6 && subType == 38) return filled(108);
    return {};
}

std::vector<CCommandResponder::DeviceControl> CCommandResponder::Controls() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_controls;
}

// Returns true once the request is taken, even if it is dropped, held or delayed; false leaves it
// to the caller.
bool CCommandResponder::OnDatagram(CUdpListener& listener, std::span<const uint8_t> datagram, const sockaddr_in& from) {
    const auto header = CCtrlHeader::Parse(datagram);
    if (!header || !IsCommand(header->m_mainType, header->m_subType)) return false;
    const std::pair<uint8_t, uint16_t> key{header->m_mainType, header->m_subType};
    const std::span<const uint8_t> requestBody = datagram.subspan(kCtrlHeaderSize);

    std::unique_lock<std::mutex> lock(m_lock);
    // Counted before the answer is chosen, so Count can rise before the reply is sent.
    ++m_counts[key];
    // The last field ends at 292 + 256 = 548, so the size check covers every read. A shorter
    // control is not recorded but still gets an answer.
    if (key == std::pair<uint8_t, uint16_t>{2, 7} && requestBody.size() >= kControlBodySize) {
        m_controls.push_back({ReadText(&requestBody[0], 32), ReadU32(&requestBody[32]), ReadText(&requestBody[36], 256),
                              ReadText(&requestBody[292], 256)});
    }
    Answer answer;
    std::optional<Answer> chosen;
    auto queue = m_queues.find(key);
    if (queue != m_queues.end() && !queue->second.empty()) {
        chosen = std::move(queue->second.front());
        queue->second.pop_front();
    } else if (auto chooser = m_choosers.find(key); chooser != m_choosers.end()) {
        // Copied because it runs unlocked, when a setter may replace the stored one; unlocked, it
        // may also call the responder's own locking methods.
        const AnswerChooser choose = chooser->second;
        lock.unlock();
        chosen = choose(requestBody);
        lock.lock();
    }
    if (chosen) {
        answer = std::move(*chosen);
    } else if (auto it = m_defaults.find(key); it != m_defaults.end()) {
        answer = it->second;
    } else if (auto judge = m_judges.find(key); judge != m_judges.end()) {
        const ResultJudge decide = judge->second;
        lock.unlock();
        answer.result = decide(header->m_session, requestBody);
        lock.lock();
    }
    // Leaving here means a dropped request neither runs the body builder nor uses up an object id.
    if (answer.drop) return true;
    std::vector<uint8_t> body;
    std::optional<std::vector<uint8_t>> built;
    if (auto builder = m_builders.find(key); !answer.body && builder != m_builders.end()) {
        const BodyBuilder build = builder->second;
        lock.unlock();
        built = build(requestBody);
        lock.lock();
    }
    if (answer.body) {
        body = *answer.body;
    } else if (built) {
        body = std::move(*built);
    } else if (key.first == 6 && (key.second == 19 || key.second == 29)) {
        body.assign(4, 0);
        // Both types share one counter: a 6/19 gets 1000 and a following 6/29 gets 1001. A
        // non-zero result uses up an id too.
        WriteU32(body.data(), static_cast<uint32_t>(m_nextObjectId++));
    } else {
        body = DefaultBody(key.first, key.second, requestBody);
    }
    std::vector<uint8_t> reply(kCtrlHeaderSize + body.size(), 0);
    CCtrlHeader::Build(reply.data(), key.first, static_cast<uint16_t>(key.second + 1),
                       static_cast<uint32_t>(reply.size()), header->m_session.c_str(), header->m_sequence);
    reply[4] = answer.result;
    std::copy(body.begin(), body.end(), reply.begin() + kCtrlHeaderSize);
    // Checked before the delay, so an answer with both set waits for SendHeld and its delayMs is
    // ignored.
    if (answer.held) {
        m_held.push_back({0, &listener, from, std::move(reply)});
        return true;
    }
    if (answer.delayMs == 0) {
        lock.unlock();
        listener.SendTo(reply, from);
        return true;
    }
    m_pending.push_back({GetTickCount() + answer.delayMs, &listener, from, std::move(reply)});
    // Tested under the lock, so two delayed answers cannot both start a thread.
    if (!m_thread.joinable()) m_thread = std::thread([this] { DelayLoop(); });
    lock.unlock();
    m_wake.notify_all();
    return true;
}

// Sends one due answer per pass, the earliest queued among those due, and polls every 5 ms while
// others wait, so a delay can run over by about that much.
void CCommandResponder::DelayLoop() {
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stop) {
        if (m_pending.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const DWORD now = GetTickCount();
        // The signed difference survives the tick counter's wrap: with now 0xFFFFFFF0 and due 0x10
        // it is -32, so not due yet, where a plain now >= due would fire early.
        auto due = std::find_if(m_pending.begin(), m_pending.end(),
                                [now](const Pending& p) { return static_cast<int32_t>(now - p.due) >= 0; });
        if (due == m_pending.end()) {
            m_wake.wait_for(lock, std::chrono::milliseconds(5));
            continue;
        }
        // Taken out before unlocking, because new requests may grow the vector during the send.
        // Stop can no longer discard this answer; its join waits for the send.
        Pending pending = std::move(*due);
        m_pending.erase(due);
        lock.unlock();
        pending.listener->SendTo(pending.datagram, pending.to);
        lock.lock();
    }
}

}  // namespace platsim
