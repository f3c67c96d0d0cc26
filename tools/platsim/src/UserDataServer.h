#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Fleet.h"
#include "FleetState.h"
#include "Recorder.h"
#include "TcpListener.h"

namespace platsim {

// The user server's TCP side for the client's one-shot downloads and requests (main types 2 and 6), its queries
// (main type 4: a reply header, then the records as type-16 data frames ending with a type-14 frame) and the
// subscriptions (main type 8, handed to the subscription handler). It listens on 127.0.0.1, normally on the
// same port number as the user server's UDP side, since the client reaches both through the one address the
// login learnt. Everything received is recorded ("userdata").
//
// Replies are built from the fleet: groups, vehicles (856 bytes), devices (960 bytes), one status record per
// device (104 bytes, on line for every other device), the application information, the user information
// (privileges) and empty lists for the rest. Knobs make the server busy (107), refuse with a result, drop the
// connection, replace a reply body, or hold a query open without data.
class CUserDataServer {
public:
    // The application information the server publishes (328 bytes: client version at 0, web port at 4, web
    // host at 8, page path at 168, UTF-8 flag at 296).
    struct AppInfo {
        int32_t clientVersion = 0;
        uint16_t webPort = 0;
        std::string webHost = "127.0.0.1";
        std::string pagePath;
        uint8_t textMode = 1;  // byte 296: 1 the server takes UTF-8 texts, 0 ANSI ones
        uint8_t longText = 0;  // byte 297: non-zero, the server takes long speech texts
    };
    // One data frame of a query answer: the kind (second head word) and the record bytes.
    struct QueryRecord {
        uint32_t kind = 0;
        std::vector<uint8_t> bytes;
    };
    // Takes a subscription connection's bytes (connection events included); returns nothing.
    using SubsHandler = std::function<void(int connection, CTcpListener::Event event, std::span<const uint8_t> bytes)>;

    CUserDataServer(const CFleet* fleet, CRecorder* recorder);
    ~CUserDataServer();

    // Listens on port (0: kernel-chosen); false when it cannot be bound.
    bool Start(unsigned short port);
    void Stop();
    unsigned short Port() const { return m_listener.Port(); }
    CTcpListener& Listener() { return m_listener; }

    // The devices' live state (online, position) the status and device-list replies are built from; without
    // one, the fleet's starting state. Set before Start.
    void SetFleetState(const CFleetState* state) { m_state = state; }
    // The fleet the device lists describe from now on, as the administrator's edits left it (CFleetEdits); any thread.
    void SetListedFleet(std::shared_ptr<const CFleet> fleet);
    void SetAppInfo(const AppInfo& info);
    AppInfo GetAppInfo() const;
    // The account's privileges as a comma list of ids ("621,627"); empty (the default) grants every privilege.
    void SetPrivileges(const std::string& ids);
    // The server's version decides the device-list reply (2/77 with devices for 2, else 2/33 and 2/61).
    void SetServerVersion(uint16_t version);
    // The next n requests of (main, sub) are answered with this result byte and no body (107: busy).
    void ForceResult(uint8_t mainType, uint16_t subType, uint8_t result, int count);
    // The next n requests of (main, sub) are answered by closing the connection.
    void DropRequests(uint8_t mainType, uint16_t subType, int count);
    // Replies to (main, sub) carry this body instead of the built one (result 0).
    void SetReplyBody(uint8_t mainType, uint16_t subType, std::vector<uint8_t> body);
    // Builds the reply body of (main, sub) from the request's body, unless SetReplyBody set one. Runs on the
    // listener's thread, without the server's lock. Set before Start.
    using ReplyBuilder = std::function<std::vector<uint8_t>(std::span<const uint8_t> requestBody)>;
    void SetReplyBuilder(uint8_t mainType, uint16_t subType, ReplyBuilder builder);
    // The records a query (4/sub) answers with; without, a query answers a count frame and no records.
    void SetQueryRecords(uint16_t subType, std::vector<QueryRecord> records);
    // Answers the queries of a sub type from their request body when no fixed records are set; none leaves a
    // query to the count frame without records.
    using QueryAnswer = std::function<std::optional<std::vector<QueryRecord>>(std::span<const uint8_t> body)>;
    void SetQueryAnswer(uint16_t subType, QueryAnswer answer);
    // Queries of this sub type get their reply header and then nothing (no data, no end, no close).
    void HoldQuery(uint16_t subType, bool hold);
    // Requests of (main, sub) are recorded and never answered.
    void SetSilent(uint8_t mainType, uint16_t subType, bool silent);
    void SetSubsHandler(SubsHandler handler);

    // How many requests of (main, sub) arrived.
    int RequestCount(uint8_t mainType, uint16_t subType) const;
    // Waits until at least count requests of (main, sub) have arrived, at most ms; true when they have.
    bool WaitRequestCount(uint8_t mainType, uint16_t subType, int count, DWORD ms) const;
    // The body of the last request of (main, sub).
    std::vector<uint8_t> LastBody(uint8_t mainType, uint16_t subType) const;

    // Reply bodies as the server builds them from the fleet (for tests and benchmarks).
    static std::vector<uint8_t> BuildDeviceList(const CFleet& fleet, bool version2, const CFleetState* state = nullptr);
    static std::vector<uint8_t> BuildStatus(const CFleetState& state, std::span<const uint8_t> request,
                                            bool withOnline);
    static std::vector<uint8_t> BuildAppInfo(const AppInfo& info);
    static std::vector<uint8_t> BuildUserInfo(const CFleet& fleet, uint32_t mask, const std::string& privileges = {});
    static std::vector<uint8_t> StreamFrame(uint32_t kind, std::span<const uint8_t> record);

private:
    using Key = std::pair<uint8_t, uint16_t>;
    void OnTcp(int connection, CTcpListener::Event event, std::span<const uint8_t> bytes);
    void HandleRequest(int connection, const std::vector<uint8_t>& request);
    std::vector<uint8_t> BuildReply(uint8_t mainType, uint16_t subType, std::span<const uint8_t> body);
    void SendReply(int connection, uint8_t mainType, uint16_t subType, uint8_t result,
                   const std::vector<uint8_t>& body);
    void AnswerQuery(int connection, uint16_t subType, std::span<const uint8_t> body);
    std::string Privileges() const;

    const CFleet* m_fleet;
    const CFleetState* m_state = nullptr;
    CRecorder* m_recorder;
    CTcpListener m_listener;
    std::map<int, std::vector<uint8_t>> m_pending;  // listener thread only: bytes of unfinished requests
    std::map<int, bool> m_subsConnections;          // listener thread only: connections handed to subscriptions

    mutable std::mutex m_lock;  // guards everything below
    uint16_t m_version = 2;
    AppInfo m_appInfo;
    std::string m_privileges;
    std::map<Key, std::pair<uint8_t, int>> m_forced;
    std::map<Key, int> m_drops;
    std::map<Key, std::vector<uint8_t>> m_bodies;
    std::map<Key, ReplyBuilder> m_builders;
    std::shared_ptr<const CFleet> m_listed;  // null: the device lists describe the fleet
    std::map<uint16_t, std::vector<QueryRecord>> m_queryRecords;
    std::map<uint16_t, QueryAnswer> m_queryAnswers;
    std::map<uint16_t, bool> m_held;
    std::map<Key, bool> m_silent;
    std::map<Key, int> m_counts;
    mutable std::condition_variable m_requested;  // m_counts grew
    std::map<Key, std::vector<uint8_t>> m_lastBodies;
    SubsHandler m_subsHandler;
};

}  // namespace platsim
