/*
 * Collects subscribe requests and heartbeats from a byte stream, remembers what each connection
 * subscribed to and pushes records to the matching ones. OnTcp runs on the listener's thread and
 * gathers bytes per connection, since a block may hold part of a message or several. Accepted
 * subscriptions go into m_subs under m_lock, where Push, DropAll and the waiting and reading
 * methods find them from other threads. The listener is used through a plain pointer and must
 * outlive this object's calls.
 */
#include "SubsServer.h"

#include <chrono>
#include <cstring>

#include "netcommon/CtrlHeader.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"

namespace platsim {

using namespace netcommon;

namespace {
constexpr uint8_t kMainSubscribe = 8;
constexpr size_t kEntrySize = 36;
}  // namespace

CSubsServer::CSubsServer(CTcpListener* listener) : m_listener(listener) {}

void CSubsServer::OnTcp(int connection, CTcpListener::Event event, std::span<const uint8_t> bytes) {
    if (event == CTcpListener::Event::kClosed) {
        // m_pending needs no lock because only the listener thread touches it; m_subs does, and
        // waiters are woken because the set they watch has shrunk.
        m_pending.erase(connection);
        std::lock_guard<std::mutex> lock(m_lock);
        m_subs.erase(connection);
        m_changed.notify_all();
        return;
    }
    if (event != CTcpListener::Event::kData) return;
    std::vector<uint8_t>& pending = m_pending[connection];
    pending.insert(pending.end(), bytes.begin(), bytes.end());
    // Each round takes one whole message off the front. A '#' starts a control request, anything
    // else must be a stream frame; an incomplete message stays in pending for the next block.
    while (!pending.empty()) {
        if (pending[0] == '#') {
            if (pending.size() < kCtrlHeaderSize) return;
            const auto header = CCtrlHeader::Parse(pending);
            // The lower bound leaves room for the kind and the count that follow the header; the
            // upper bound limits how much one request can make pending hold.
            if (!header || header->m_mainType != kMainSubscribe || header->m_totalLength < kCtrlHeaderSize + 8 ||
                header->m_totalLength > netcommon::kMaxFleetRequestLength) {
                m_listener->CloseConnection(connection);
                // This ends the life of the vector that pending refers to, so the return must
                // follow at once.
                m_pending.erase(connection);
                return;
            }
            if (pending.size() < header->m_totalLength) return;
            Subscription subscription;
            subscription.connection = connection;
            subscription.kind = ReadU32(&pending[48]);
            // The count sent by the client is cut to the entries that fit in the message: with a
            // total length of 128 and a count of 5, (128 - 56) / 36 gives 2 ids.
            const size_t count = std::min<size_t>(ReadU32(&pending[52]), (header->m_totalLength - 56) / kEntrySize);
            for (size_t i = 0; i < count; ++i) subscription.ids.push_back(ReadText(&pending[56 + i * kEntrySize], 32));
            pending.erase(pending.begin(), pending.begin() + header->m_totalLength);
            std::vector<uint8_t> reply(kCtrlHeaderSize, 0);
            CCtrlHeader::Build(reply.data(), kMainSubscribe, static_cast<uint16_t>(header->m_subType + 1),
                               kCtrlHeaderSize, nullptr, 0);
            // The answer goes out before the subscription is stored, so a Push from another thread
            // cannot reach the client ahead of it.
            m_listener->Send(connection, reply);
            std::lock_guard<std::mutex> lock(m_lock);
            // A second request on the same connection replaces the first subscription, while the
            // count still goes up.
            m_subs[connection] = std::move(subscription);
            ++m_subscribeCount;
            m_changed.notify_all();
            continue;
        }
        if (pending.size() < 8) return;
        // A length below the 8 header bytes is refused; a length of 0 would erase nothing and keep
        // the loop on the same frame forever.
        if (!CStreamFrame::HasMarker(pending.data()) || ReadU16(&pending[6]) < 8) {
            m_listener->CloseConnection(connection);
            m_pending.erase(connection);
            return;
        }
        const size_t length = ReadU16(&pending[6]);
        if (pending.size() < length) return;
        if (CStreamFrame::TypeOf(pending[5]) == netcommon::kFrameHeartbeat) {
            uint8_t frame[8];
            CStreamFrame::Build(frame, netcommon::kFrameHeartbeat, 8);
            m_listener->Send(connection, std::span<const uint8_t>(frame, 8));
        }
        // Frames of other types are dropped without an answer. With 20 bytes pending and a length
        // of 12, 8 stay for the next round.
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(length));
    }
}

std::vector<CSubsServer::Subscription> CSubsServer::Subscriptions() const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<Subscription> out;
    for (const auto& [connection, subscription] : m_subs) out.push_back(subscription);
    return out;
}

int CSubsServer::SubscribeCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_subscribeCount;
}

bool CSubsServer::WaitFor(const std::function<bool(const std::vector<Subscription>&)>& pred, unsigned ms) const {
    std::unique_lock<std::mutex> lock(m_lock);
    // The predicate is tested before the first wait and after each wake-up, with m_lock held, so
    // it must not call methods of this object that take the lock.
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        std::vector<Subscription> out;
        for (const auto& [connection, subscription] : m_subs) out.push_back(subscription);
        return pred(out);
    });
}

bool CSubsServer::PushTo(int connection, uint32_t kind, std::span<const uint8_t> record, uint32_t value) {
    std::vector<uint8_t> frame(16 + record.size(), 0);
    CStreamFrame::BuildData(frame.data(), static_cast<uint32_t>(record.size()), value, kind);
    // The record follows the 16 header bytes, so 100 bytes make a frame of 116. For an empty
    // record frame[16] would lie past the end, hence the test.
    if (!record.empty()) std::memcpy(&frame[16], record.data(), record.size());
    return m_listener->Send(connection, frame);
}

int CSubsServer::Push(uint32_t kind, std::span<const uint8_t> record, uint32_t value) {
    std::vector<int> targets;
    {
        // Only the ids are gathered under the lock. Sending can block, and holding m_lock
        // meanwhile would stall OnTcp; a connection that ends in between just isn't counted.
        std::lock_guard<std::mutex> lock(m_lock);
        for (const auto& [connection, subscription] : m_subs) {
            if (subscription.kind == kind) targets.push_back(connection);
        }
    }
    int sent = 0;
    for (int connection : targets) sent += PushTo(connection, kind, record, value) ? 1 : 0;
    return sent;
}

void CSubsServer::DropAll() {
    std::vector<int> connections;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const auto& [connection, subscription] : m_subs) connections.push_back(connection);
    }
    // The entries stay in m_subs until OnTcp gets kClosed for them, so Subscriptions may still
    // list them right after this returns.
    for (int connection : connections) m_listener->CloseConnection(connection);
}

}  // namespace platsim
