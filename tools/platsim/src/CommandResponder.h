#pragma once

#include <netinet/in.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DirectoryServer.h"
#include "UdpListener.h"
#include "platform/WinTypes.h"

namespace platsim {

// Answers the client's main-control commands on the user server's UDP port: a request (main, sub) is answered
// with (main, sub + 1), its sequence and a result byte, from the user server's own socket.
//
// Each request type has a default answer (result 0 and a body of the size the client keeps, see
// DefaultBody) and a queue of scripted answers used one per request before the default: a result code, a
// body, a delay, a hold until the test sends it (an answer after the client's final time-out, however late
// that comes on a loaded machine) or a drop. The free-preset
// query 2/48 is left to the directory server unless an answer for it is set here.
//
// Register Handler() with CDirectoryServer::AddUserHandler. Delayed answers go out from a thread of the
// responder, started with the first of them; Stop drops the answers still waiting and ends the thread (it
// must run before the directory server stops; a later delayed answer starts it again).
class CCommandResponder {
public:
    struct Answer {
        bool drop = false;
        uint8_t result = 0;
        std::optional<std::vector<uint8_t>> body;  // none: DefaultBody
        DWORD delayMs = 0;
        bool held = false;

        static Answer WithResult(uint8_t result) {
            Answer a;
            a.result = result;
            return a;
        }
        static Answer Dropped() {
            Answer a;
            a.drop = true;
            return a;
        }
        static Answer Delayed(DWORD delayMs, uint8_t result = 0) {
            Answer a;
            a.delayMs = delayMs;
            a.result = result;
            return a;
        }
        // Kept until SendHeld.
        static Answer Held(uint8_t result = 0) {
            Answer a;
            a.held = true;
            a.result = result;
            return a;
        }
        static Answer WithBody(std::vector<uint8_t> body, uint8_t result = 0) {
            Answer a;
            a.body = std::move(body);
            a.result = result;
            return a;
        }
    };

    CCommandResponder();
    ~CCommandResponder();
    CCommandResponder(const CCommandResponder&) = delete;
    CCommandResponder& operator=(const CCommandResponder&) = delete;

    CDirectoryServer::UserHandler Handler();
    void Stop();

    // The answer of every request of (main, sub) once the queue is empty.
    void SetDefault(uint8_t mainType, uint16_t subType, Answer answer);
    // Builds the body of the answers of (main, sub) that name no body of their own from the request's body;
    // nothing leaves it to DefaultBody. Runs on the user server's thread, without the responder's lock.
    using BodyBuilder = std::function<std::optional<std::vector<uint8_t>>(std::span<const uint8_t> requestBody)>;
    void SetBodyBuilder(uint8_t mainType, uint16_t subType, BodyBuilder builder);
    // Judges the result of (main, sub) from the request's session and body when no answer is queued or set
    // for it (the user's password change).
    using ResultJudge = std::function<uint8_t(const std::string& session, std::span<const uint8_t> requestBody)>;
    void SetResultJudge(uint8_t mainType, uint16_t subType, ResultJudge judge);
    // Chooses the answer of a request of (main, sub) from its body when none is queued; nothing leaves it to the
    // default and the judge. Runs on the user server's thread, without the responder's lock.
    using AnswerChooser = std::function<std::optional<Answer>(std::span<const uint8_t> requestBody)>;
    void SetAnswerChooser(uint8_t mainType, uint16_t subType, AnswerChooser chooser);
    // One answer for the next request of (main, sub).
    void Queue(uint8_t mainType, uint16_t subType, Answer answer);
    // Sends the held answers now, on the caller's thread, in the order their requests came; how many went.
    size_t SendHeld();
    // Requests of (main, sub) answered or dropped so far.
    int Count(uint8_t mainType, uint16_t subType) const;

    // A device control (2/7) as it arrived: the device IDNO, the control value (code in the low 16 bits, its
    // parameter in the high 16), the user text and the password digest the client sent.
    struct DeviceControl {
        std::string devIdno;
        uint32_t value = 0;
        std::string user;
        std::string digest;
    };
    // The device controls received so far, oldest first (a body too short for one is not kept).
    std::vector<DeviceControl> Controls() const;

    // True for the requests this responder answers (2/48 only once an answer for it is set).
    bool IsCommand(uint8_t mainType, uint16_t subType) const;
    // The default answer body of a request: the kept sizes (2/11 380, 2/19 44 holding a device's first motion
    // settings, 6/38 108, 2/52 20, 2/54 328, 2/46 1028 echoing the request's parameter block, 2/48 36 with the
    // asked value + 1, 6/19 and 6/29 a new object id); empty for the others.
    static std::vector<uint8_t> DefaultBody(uint8_t mainType, uint16_t subType, std::span<const uint8_t> requestBody);

private:
    struct Pending {
        DWORD due;
        CUdpListener* listener;
        sockaddr_in to;
        std::vector<uint8_t> datagram;
    };

    bool OnDatagram(CUdpListener& listener, std::span<const uint8_t> datagram, const sockaddr_in& from);
    void DelayLoop();

    mutable std::mutex m_lock;  // guards everything below
    std::condition_variable m_wake;
    std::map<std::pair<uint8_t, uint16_t>, Answer> m_defaults;
    std::map<std::pair<uint8_t, uint16_t>, std::deque<Answer>> m_queues;
    std::map<std::pair<uint8_t, uint16_t>, int> m_counts;
    std::map<std::pair<uint8_t, uint16_t>, BodyBuilder> m_builders;
    std::map<std::pair<uint8_t, uint16_t>, ResultJudge> m_judges;
    std::map<std::pair<uint8_t, uint16_t>, AnswerChooser> m_choosers;
    std::vector<Pending> m_pending;
    std::vector<Pending> m_held;  // due unused
    std::vector<DeviceControl> m_controls;
    int32_t m_nextObjectId = 1000;
    bool m_stop = false;
    std::thread m_thread;  // sends delayed answers; joined outside the lock
};

}  // namespace platsim
