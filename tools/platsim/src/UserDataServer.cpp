/*
 * Plays the user data server over TCP: collects each connection's bytes, cuts them into requests
 * and answers each with the request's subtype plus one. A request is first counted and its body
 * kept, then the settings for its type decide: silence, a dropped connection, a forced result, or
 * else a query's record stream or a built body. A subscription request hands its connection to
 * another handler for good. Settings, counts and bodies are guarded by m_lock, which is released
 * before anything is sent or a callback runs; m_pending and m_subsConnections are used without it.
 */
#include "UserDataServer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "netcommon/CtrlHeader.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "FleetState.h"
#include "VehicleTexts.h"

namespace platsim {

using namespace netcommon;

namespace {
constexpr uint8_t kMainDevice = 2;
constexpr uint8_t kMainQuery = 4;
constexpr uint8_t kMainUser = 6;
constexpr uint8_t kMainSubscribe = 8;
// Requests that name every device of the largest fleet (status, subscriptions) are the longest.
constexpr uint32_t kMaxRequest = netcommon::kMaxFleetRequestLength;
constexpr size_t kGroupSize = 104;
constexpr size_t kVehicleSize = 856;
constexpr size_t kDeviceSize = 960;
constexpr size_t kStatusSize = 104;

// Channel numbers from 1 with commas: 3 gives "1,2,3", 0 gives an empty text.
std::string ChannelList(size_t n) {
    std::string text;
    for (size_t i = 1; i <= n; ++i) text += (i > 1 ? "," : "") + std::to_string(i);
    return text;
}

}  // namespace

CUserDataServer::CUserDataServer(const CFleet* fleet, CRecorder* recorder)
    : m_fleet(fleet), m_recorder(recorder), m_listener("userdata", recorder) {}

// The listener's callback captures this, so it has to be stopped before the members go.
CUserDataServer::~CUserDataServer() {
    Stop();
}

bool CUserDataServer::Start(unsigned short port) {
    return m_listener.Start(port, [this](int c, CTcpListener::Event e, std::span<const uint8_t> b) { OnTcp(c, e, b); });
}

void CUserDataServer::Stop() {
    // The listener goes first, since its callback uses both maps without a lock.
    m_listener.Stop();
    m_pending.clear();
    m_subsConnections.clear();
}

void CUserDataServer::SetServerVersion(uint16_t version) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_version = version;
}

// Applies to the next count requests of this type, which get the result code and an empty body. A
// new call replaces what was left of the earlier one.
void CUserDataServer::ForceResult(uint8_t mainType, uint16_t subType, uint8_t result, int count) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_forced[{mainType, subType}] = {result, count};
}

void CUserDataServer::DropRequests(uint8_t mainType, uint16_t subType, int count) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_drops[{mainType, subType}] = count;
}

// A body set here wins over a reply builder and the built-in replies. It has no effect on main
// type 4, which is answered by AnswerQuery and never reaches BuildReply.
void CUserDataServer::SetReplyBody(uint8_t mainType, uint16_t subType, std::vector<uint8_t> body) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bodies[{mainType, subType}] = std::move(body);
}

// Fixed records win over a SetQueryAnswer function of the same subtype. An empty list counts as
// set too: the client then gets the end frame alone, without the default zero record.
void CUserDataServer::SetQueryRecords(uint16_t subType, std::vector<QueryRecord> records) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_queryRecords[subType] = std::move(records);
}

void CUserDataServer::SetQueryAnswer(uint16_t subType, QueryAnswer answer) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_queryAnswers[subType] = std::move(answer);
}

// A held query gets its reply header but no records and no end frame. The flag is read once per
// query, so lifting the hold affects later queries and does not finish one already held.
void CUserDataServer::HoldQuery(uint16_t subType, bool hold) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_held[subType] = hold;
}

// Silent requests are still counted and their bodies kept, so tests can wait for a request that
// gets no answer.
void CUserDataServer::SetSilent(uint8_t mainType, uint16_t subType, bool silent) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_silent[{mainType, subType}] = silent;
}

void CUserDataServer::SetSubsHandler(SubsHandler handler) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_subsHandler = std::move(handler);
}

int CUserDataServer::RequestCount(uint8_t mainType, uint16_t subType) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_counts.find({mainType, subType});
    return it == m_counts.end() ? 0 : it->second;
}

// Waits for the total seen so far, not for new requests: with 2 already counted, waiting for 2
// returns at once. The count grows before the answer is sent, so success does not mean that the
// client has its reply.
bool CUserDataServer::WaitRequestCount(uint8_t mainType, uint16_t subType, int count, DWORD ms) const {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_requested.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        auto it = m_counts.find({mainType, subType});
        return it != m_counts.end() && it->second >= count;
    });
}

std::vector<uint8_t> CUserDataServer::LastBody(uint8_t mainType, uint16_t subType) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_lastBodies.find({mainType, subType});
    return it == m_lastBodies.end() ? std::vector<uint8_t>{} : it->second;
}

void CUserDataServer::OnTcp(int connection, CTcpListener::Event event, std::span<const uint8_t> bytes) {
    if (m_subsConnections.count(connection) != 0) {
        SubsHandler handler;
        {
            // Copied so that it runs without m_lock; a handler that calls one of the setters would
            // otherwise deadlock.
            std::lock_guard<std::mutex> lock(m_lock);
            handler = m_subsHandler;
        }
        if (handler) handler(connection, event, bytes);
        // Erased only after the handler has seen the close. A later connection with the same
        // number then starts as an ordinary one.
        if (event == CTcpListener::Event::kClosed) m_subsConnections.erase(connection);
        return;
    }
    // Both a new and a closed connection drop leftover bytes, so a partial request never runs into
    // the next connection's data.
    if (event != CTcpListener::Event::kData) {
        m_pending.erase(connection);
        return;
    }
    // TCP keeps no message borders: one call may bring part of a request or several at once.
    // Whatever is incomplete stays here until more bytes arrive.
    std::vector<uint8_t>& pending = m_pending[connection];
    pending.insert(pending.end(), bytes.begin(), bytes.end());
    while (!pending.empty()) {
        // Heartbeat frames of a query connection follow its request: skip whole frames, wait for partial ones.
        if (pending[0] == '@') {
            // The marker and the 16-bit length at offset 6 lie within the first 8 bytes.
            if (pending.size() < 8) return;
            if (!CStreamFrame::HasMarker(pending.data())) {
                pending.clear();
                return;
            }
            const size_t length = ReadU16(&pending[6]);
            // The length includes these 8 bytes. A length of 0 would erase nothing and keep the
            // loop on the same frame forever.
            if (length < 8) {
                pending.clear();
                return;
            }
            if (pending.size() < length) return;
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(length));
            continue;
        }
        if (pending.size() < kCtrlHeaderSize) return;
        const auto header = CCtrlHeader::Parse(pending);
        // Checked before waiting for the rest, so a senseless length cannot keep the buffer
        // growing. The lower bound also keeps the body size in HandleRequest from wrapping below
        // zero.
        if (!header || header->m_totalLength < kCtrlHeaderSize || header->m_totalLength > kMaxRequest) {
            m_listener.CloseConnection(connection);  // not our protocol
            m_pending.erase(connection);
            return;
        }
        if (pending.size() < header->m_totalLength) return;
        const std::vector<uint8_t> request(pending.begin(), pending.begin() + header->m_totalLength);
        pending.erase(pending.begin(), pending.begin() + header->m_totalLength);
        if (header->m_mainType == kMainSubscribe) {
            // From here on the connection belongs to the subscription handler, the request included.
            m_subsConnections[connection] = true;
            // The request goes first, then whatever arrived behind it, so the handler sees the
            // stream from its first subscription byte.
            std::vector<uint8_t> rest = request;
            rest.insert(rest.end(), pending.begin(), pending.end());
            m_pending.erase(connection);
            SubsHandler handler;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                handler = m_subsHandler;
            }
            if (handler) {
                // The handler has not seen this connection's real connect event, so it gets one
                // before the data.
                handler(connection, CTcpListener::Event::kConnected, {});
                handler(connection, CTcpListener::Event::kData, rest);
            }
            return;
        }
        HandleRequest(connection, request);
        // HandleRequest erases the buffer when it drops the connection, which leaves the reference
        // pending dangling; the map has to be asked before the loop touches it again.
        if (m_pending.count(connection) == 0) return;  // dropped
    }
}

// Needs one complete request that OnTcp has already checked: the parsed header is used without
// another test, and the body is everything behind it.
void CUserDataServer::HandleRequest(int connection, const std::vector<uint8_t>& request) {
    const auto header = CCtrlHeader::Parse(request);
    const Key key{header->m_mainType, header->m_subType};
    const std::span<const uint8_t> body(request.data() + kCtrlHeaderSize, request.size() - kCtrlHeaderSize);
    std::optional<uint8_t> forced;
    bool drop = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Done before any setting is looked at, so silent, dropped and forced requests count as
        // well.
        ++m_counts[key];
        m_requested.notify_all();
        m_lastBodies[key].assign(body.begin(), body.end());
        auto s = m_silent.find(key);
        if (s != m_silent.end() && s->second) return;
        auto d = m_drops.find(key);
        if (d != m_drops.end() && d->second > 0) {
            --d->second;
            // A dropped request does not use up a forced result. With 1 drop and 2 forced results
            // set, the first request loses its connection, the next two get the forced code and
            // the fourth a normal answer.
            drop = true;
        }
        auto f = m_forced.find(key);
        if (!drop && f != m_forced.end() && f->second.second > 0) {
            --f->second.second;
            forced = f->second.first;
        }
    }
    if (drop) {
        m_listener.CloseConnection(connection);
        m_pending.erase(connection);
        return;
    }
    if (forced) {
        SendReply(connection, key.first, key.second, *forced, {});
        return;
    }
    if (key.first == kMainQuery) {
        AnswerQuery(connection, key.second, body);
        return;
    }
    SendReply(connection, key.first, key.second, 0, BuildReply(key.first, key.second, body));
}

// The reply's subtype is the request's plus one (76 is answered by 77), its length covers header
// and body, and the result code travels in header byte 4.
void CUserDataServer::SendReply(int connection, uint8_t mainType, uint16_t subType, uint8_t result,
                                const std::vector<uint8_t>& body) {
    uint8_t header[kCtrlHeaderSize] = {};
    CCtrlHeader::Build(header, mainType, static_cast<uint16_t>(subType + 1),
                       static_cast<uint32_t>(kCtrlHeaderSize + body.size()), nullptr, 0);
    header[4] = result;
    m_listener.Send(connection, header, body);  // a device list of a large fleet is not copied behind its header
}

std::vector<uint8_t> CUserDataServer::StreamFrame(uint32_t kind, std::span<const uint8_t> record) {
    std::vector<uint8_t> frame(16 + record.size(), 0);
    CStreamFrame::BuildData(frame.data(), static_cast<uint32_t>(record.size()), kind, 0);
    // An empty record is skipped because the frame is then just 16 bytes long and has no element
    // 16.
    if (!record.empty()) std::memcpy(&frame[16], record.data(), record.size());
    return frame;
}

// Sends a reply with result 0 and no body, then the records as stream frames, then an 8-byte end
// frame. Records come from the fixed list, else from the answer function, else the default.
void CUserDataServer::AnswerQuery(int connection, uint16_t subType, std::span<const uint8_t> body) {
    std::vector<QueryRecord> records;
    bool held = false;
    bool custom = false;
    QueryAnswer answer;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_queryRecords.find(subType);
        if (it != m_queryRecords.end()) {
            records = it->second;
            custom = true;
        } else if (auto a = m_queryAnswers.find(subType); a != m_queryAnswers.end()) {
            answer = a->second;
        }
        auto h = m_held.find(subType);
        held = h != m_held.end() && h->second;
    }
    if (answer) {
        // Runs without m_lock. When it returns no value, the query falls back to the default
        // below.
        if (auto answered = answer(body)) {
            records = std::move(*answered);
            custom = true;
        }
    }
    SendReply(connection, kMainQuery, subType, 0, {});
    if (held) return;
    // With nothing set for the subtype, the client gets a single record of kind 0 holding four
    // zero bytes.
    if (!custom) {
        uint8_t zero[4] = {0, 0, 0, 0};
        m_listener.Send(connection, StreamFrame(0, zero));
    }
    std::vector<uint8_t> out;
    for (const QueryRecord& record : records) {
        const std::vector<uint8_t> frame = StreamFrame(record.kind, record.bytes);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    uint8_t end[8];
    CStreamFrame::Build(end, netcommon::kFrameAllSent, 8);
    out.insert(out.end(), end, end + 8);
    m_listener.Send(connection, out);
}

// Looks for a fixed body first, then a builder, then the built-in reply for the type. The shared
// pointer copied here keeps the listed fleet alive while the reply is built, even if
// SetListedFleet replaces it meanwhile.
std::vector<uint8_t> CUserDataServer::BuildReply(uint8_t mainType, uint16_t subType, std::span<const uint8_t> body) {
    uint16_t version = 2;
    ReplyBuilder builder;
    std::shared_ptr<const CFleet> listed;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_bodies.find({mainType, subType});
        if (it != m_bodies.end()) return it->second;
        version = m_version;
        auto built = m_builders.find({mainType, subType});
        if (built != m_builders.end()) builder = built->second;
        listed = m_listed;
    }
    // The lock must be free by now: GetAppInfo and Privileges below take it again, and std::mutex
    // is not recursive.
    if (builder) return builder(body);
    const CFleet empty;
    const CFleet& fleet = m_fleet != nullptr ? *m_fleet : empty;
    // A listed fleet changes the device lists only; status and user info still use the
    // constructor's fleet.
    const CFleet& devices = listed ? *listed : fleet;
    if (mainType == kMainDevice) {
        switch (subType) {
            case 76:
                return BuildDeviceList(devices, true, m_state);
            case 32:
            case 60:
                return BuildDeviceList(devices, false, m_state);
            case 13:
                if (m_state != nullptr) return BuildStatus(*m_state, body, true);
                // Without a shared state, each request is answered from a fresh one built from the
                // fleet.
                return BuildStatus(CFleetState(fleet), body, true);
            default:
                break;
        }
    } else if (mainType == kMainUser) {
        switch (subType) {
            case 17:
                return BuildAppInfo(GetAppInfo());
            case 49:
                return BuildUserInfo(fleet, 0x3F, Privileges());
            case 25:
                return {1, 0, 0, 0};  // the new line's id
            default:
                break;
        }
    }
    (void)version;
    // Lists with nothing in them: enough zero counts for every layout.
    return std::vector<uint8_t>(20, 0);
}

// Lays out a head of counts, then the companies, the vehicles and, for version 2, the devices. The
// buffer is sized up front and zeroed, so fields not written stay 0 and the loops must advance by
// the same record sizes. Version 2 with 1 company, 2 vehicles and 3 devices takes 12 + 104 + 1712
// + 2880 = 4708 bytes.
std::vector<uint8_t> CUserDataServer::BuildDeviceList(const CFleet& fleet, bool version2, const CFleetState* state) {
    const CFleetState start(fleet);
    const CFleetState& now = state != nullptr ? *state : start;
    size_t deviceCount = 0;
    for (const Vehicle& v : fleet.vehicles) deviceCount += v.devices.size();
    const size_t head = version2 ? 12 : 8;
    std::vector<uint8_t> out(head + fleet.companies.size() * kGroupSize + fleet.vehicles.size() * kVehicleSize +
                                 (version2 ? deviceCount * kDeviceSize : 0),
                             0);
    WriteU32(&out[0], static_cast<uint32_t>(fleet.companies.size()));
    WriteU32(&out[4], static_cast<uint32_t>(fleet.vehicles.size()));
    if (version2) WriteU32(&out[8], static_cast<uint32_t>(deviceCount));
    size_t at = head;
    for (const Company& c : fleet.companies) {
        uint8_t* r = &out[at];
        WriteU32(r, static_cast<uint32_t>(c.id));
        WriteText(r + 4, 32, c.name, 31);
        WriteU32(r + 36, static_cast<uint32_t>(c.parent));
        at += kGroupSize;
    }
    int vehicleId = 1;
    for (const Vehicle& v : fleet.vehicles) {
        uint8_t* r = &out[at];
        const Device* main = v.devices.empty() ? nullptr : &v.devices.front();
        // Needs the vehicle's zero-based index, so it has to come before vehicleId is incremented.
        WriteVehicleTexts(r, MakeVehicleTexts(fleet, static_cast<size_t>(vehicleId - 1)));
        // Id 0 means none given, and the vehicle's position from 1 is used. The counter moves on
        // for every vehicle: ids 0, 9, 0 become 1, 9, 3.
        WriteU32(r, static_cast<uint32_t>(v.id != 0 ? v.id : vehicleId));
        ++vehicleId;
        WriteText(r + 4, 32, v.idno, 31);
        WriteText(r + 36, 32, v.name, 31);
        const int type = main != nullptr && main->type != 0 ? main->type : 1;
        WriteU32(r + 84, static_cast<uint32_t>(type));
        WriteU32(r + 92, static_cast<uint32_t>(v.company));
        WriteU32(r + 96, 1);
        // The cap holds for the count byte and the names alike, so they agree. At 16 bytes a name,
        // 16 names from 232 end at 488 and 12 names from 236 end at 428.
        const size_t channels = main != nullptr ? std::min<size_t>(main->channels.size(), type == 3 ? 16 : 12) : 0;
        r[104] = static_cast<uint8_t>(channels);
        r[105] = static_cast<uint8_t>(v.icon > 0 ? v.icon : 1);
        if (main != nullptr) {
            WriteU32(r + 100, main->features);
            r[200] = static_cast<uint8_t>(main->kind);
            r[203] = static_cast<uint8_t>(main->subType);
            // The channel names of the body: 16 bytes each, at 232 for a DVS (type 3), else at 236.
            const size_t names = type == 3 ? 232 : 236;
            for (size_t c = 0; c < channels; ++c) WriteText(r + names + 16 * c, 16, main->channels[c], 15);
        }
        at += kVehicleSize;
    }
    if (version2) {
        int deviceId = 1;
        size_t index = 0;
        for (size_t vehicle = 0; vehicle < fleet.vehicles.size(); ++vehicle) {
            const Vehicle& v = fleet.vehicles[vehicle];
            bool first = true;
            for (const Device& d : v.devices) {
                uint8_t* r = &out[at];
                WriteU32(r, static_cast<uint32_t>(d.id != 0 ? d.id : deviceId));
                ++deviceId;
                WriteText(r + 4, 32, v.idno, 31);
                WriteText(r + 36, 32, d.idno, 31);
                // The vehicle's SIM is its main device's.
                if (first) WriteText(r + 68, 16, MakeVehicleTexts(fleet, vehicle).sim, 15);
                // 16 channels make 38 characters, just within the limit of 39; 17 would need 41.
                WriteText(r + 84, 40, ChannelList(d.channels.size()), 39);
                WriteU32(r + 244, d.features);
                WriteU32(r + 248, static_cast<uint32_t>(d.type != 0 ? d.type : 1));
                r[256] = first ? 1 : 0;
                r[257] = static_cast<uint8_t>(d.kind);
                r[260] = static_cast<uint8_t>(d.subType);
                WriteU32(r + 264, now.IsOnline(d.idno) ? 1u : 0u);
                first = false;
                ++index;
                at += kDeviceSize;
            }
        }
    }
    return out;
}

// The request holds a count, four bytes not read here, and 32-byte IDNOs from offset 8. The answer
// has all status records first and then, if asked for, one online byte per device in the same
// order. Two devices give 208 + 2 bytes, the second online byte at 209.
std::vector<uint8_t> CUserDataServer::BuildStatus(const CFleetState& state, std::span<const uint8_t> request,
                                                  bool withOnline) {
    if (request.size() < 8) return {};
    const uint32_t asked = ReadU32(request.data());
    // The count is cut to the IDNOs really present: 5 asked for in a 72-byte request gives (72 -
    // 8) / 32 = 2.
    const size_t count = std::min<size_t>(asked, (request.size() - 8) / 32);
    std::vector<uint8_t> out(count * kStatusSize + (withOnline ? count : 0), 0);
    for (size_t i = 0; i < count; ++i) {
        const std::string idno = ReadText(request.data() + 8 + i * 32, 32);
        const std::vector<uint8_t> record = state.StatusRecord(idno);
        // Copies 104 bytes unchecked, so StatusRecord has to return at least that many for every
        // IDNO, unknown ones included.
        std::memcpy(&out[i * kStatusSize], record.data(), kStatusSize);
        if (withOnline) out[count * kStatusSize + i] = state.IsOnline(idno) ? 1 : 0;
    }
    return out;
}

// A null pointer brings the device lists back to the constructor's fleet.
void CUserDataServer::SetListedFleet(std::shared_ptr<const CFleet> fleet) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_listed = std::move(fleet);
}

// The builder is called without m_lock, and an empty one leaves the built-in reply in place.
void CUserDataServer::SetReplyBuilder(uint8_t mainType, uint16_t subType, ReplyBuilder builder) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_builders[{mainType, subType}] = std::move(builder);
}

void CUserDataServer::SetAppInfo(const AppInfo& info) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_appInfo = info;
}

CUserDataServer::AppInfo CUserDataServer::GetAppInfo() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_appInfo;
}

void CUserDataServer::SetPrivileges(const std::string& ids) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_privileges = ids;
}

std::string CUserDataServer::Privileges() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_privileges;
}

// The texts fill their fields without gaps, 8 to 168 and 168 to 296; the bytes from 298 to the end
// stay 0.
std::vector<uint8_t> CUserDataServer::BuildAppInfo(const AppInfo& info) {
    std::vector<uint8_t> out(328, 0);
    WriteU32(&out[0], static_cast<uint32_t>(info.clientVersion));
    WriteU32(&out[4], info.webPort);
    WriteText(&out[8], 160, info.webHost, 159);
    WriteText(&out[168], 128, info.pagePath, 127);
    out[296] = info.textMode;
    out[297] = info.longText;
    return out;
}

// Writes the mask, then one block for each set bit in bit order with no gaps, so a block's offset
// depends on the lower bits. Mask 5 puts the 4-byte block at 4 and the 144-byte block at 8, 152
// bytes in all; 0x3F gives 1764.
std::vector<uint8_t> CUserDataServer::BuildUserInfo(const CFleet&, uint32_t mask, const std::string& privileges) {
    static constexpr size_t kSizes[6] = {4, 1028, 144, 552, 4, 28};
    std::vector<uint8_t> out(4, 0);
    WriteU32(out.data(), mask);
    for (int part = 0; part < 6; ++part) {
        if ((mask & (1u << part)) == 0) continue;
        // An offset rather than a pointer, since resize may move the buffer.
        const size_t at = out.size();
        out.resize(at + kSizes[part], 0);
        if (part == 0) WriteU32(&out[at], 1);  // server capabilities: bit 0, the user's own map objects
        if (part == 2) {
            // The user's map view: the demo city, where the fleet drives, at zoom 12.
            WriteU32(&out[at + 4], static_cast<uint32_t>(kDemoCityLongitude));
            WriteU32(&out[at + 8], static_cast<uint32_t>(kDemoCityLatitude));
            WriteU32(&out[at + 12], 12);
        }
        if (part == 1) {
            // privileges: restriction value 0 (every privilege) and no list, or 1 and the comma list of ids
            WriteU32(&out[at], privileges.empty() ? 0 : 1);
            WriteText(&out[at + 4], kSizes[1] - 4, privileges, kSizes[1] - 5);
        }
        // The account's function modules: every one but 12 (11 is the plug-in report pages, served on the web port).
        if (part == 5) {
            for (size_t m = 0; m < kSizes[5]; ++m) out[at + m] = m == 12 ? 0 : 1;
        }
    }
    return out;
}

}  // namespace platsim
