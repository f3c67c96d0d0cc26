#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "TcpListener.h"

namespace platsim {

// The subscription side of the user server (the protocol of outside/subcastra/PROTOCOL.md): takes the
// connections that the user-data server hands over after their subscribe request (8/1), accepts them (8/2),
// answers heartbeats, and pushes records of a kind to every connection subscribed to it.
class CSubsServer {
public:
    struct Subscription {
        int connection = 0;
        uint32_t kind = 0;
        std::vector<std::string> ids;
    };

    explicit CSubsServer(CTcpListener* listener);

    // The handler the user-data server calls for subscription connections.
    void OnTcp(int connection, CTcpListener::Event event, std::span<const uint8_t> bytes);

    std::vector<Subscription> Subscriptions() const;
    // Subscribe requests received so far.
    int SubscribeCount() const;
    // Waits until pred holds for the current subscriptions, at most ms; true when it held.
    bool WaitFor(const std::function<bool(const std::vector<Subscription>&)>& pred, unsigned ms) const;
    // Sends the record as a data frame (kind, value) to every connection of the kind; how many got it.
    int Push(uint32_t kind, std::span<const uint8_t> record, uint32_t value);
    // Sends the record as a data frame to one connection; false when it could not be sent.
    bool PushTo(int connection, uint32_t kind, std::span<const uint8_t> record, uint32_t value);
    // Closes every subscription connection (the clients reconnect).
    void DropAll();

private:
    CTcpListener* m_listener;
    std::map<int, std::vector<uint8_t>> m_pending;  // listener thread only

    mutable std::mutex m_lock;  // guards the two below
    mutable std::condition_variable m_changed;
    std::map<int, Subscription> m_subs;
    int m_subscribeCount = 0;
};

}  // namespace platsim
