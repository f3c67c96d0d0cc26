/*
 * Serves file transfers over TCP and answers UDP requests for the address of that TCP port, with a
 * script deciding about refusals, errors, drops and results. OnTcp collects bytes per connection
 * and hands them to Parse, which takes the opening request first and stream frames after it. A
 * receive request is served at once from the contents; a send request gathers data frames until
 * the all-sent frame, when FinishSend files the upload and reports a result. Records, contents and
 * script are shared under m_lock, while m_live belongs to the TCP callback and is used without it.
 */
#include "DataServer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "netcommon/CtrlHeader.h"
#include "netcommon/ServerAddrRecord.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace platsim {

using namespace netcommon;

namespace {

// Four bytes of server number leave 200 for the address record.
constexpr size_t kAddrReplyBody = 204;
constexpr size_t kRecvRequestBody = 364;
// The least size of a send request's body, and also the number of its bytes that form the upload's
// key.
constexpr size_t kSendRequestBody = 404;
// The name field starts at 8 and holds 260 bytes, which makes 268.
constexpr size_t kUploadResultBody = 268;
constexpr size_t kDescriptionSize = 232;  // an MD5 upload's file description (kind 7), at 40
constexpr uint32_t kDataWord = 16;
// A device snapshot (receive kind 1) comes as picture pieces: word 12 names them (3).
constexpr int32_t kKindSnapshot = 1;
// A device's firmware upgrade (send mode).
constexpr int32_t kKindUpgrade = 2;
constexpr uint32_t kPictureWord = 3;
// A sending goal, not a hard limit: the last frame of a batch may run past it.
constexpr size_t kSendBatchBytes = 256 * 1024;

// The frame's length field has 16 bits and includes the head, so head and payload together must
// stay within 65535 bytes.
std::vector<uint8_t> Frame(int type, std::span<const uint8_t> payload) {
    std::vector<uint8_t> frame(kStreamFrameHeadSize + payload.size());
    CStreamFrame::Build(frame.data(), type, static_cast<uint16_t>(frame.size()));
    if (!payload.empty()) std::memcpy(&frame[kStreamFrameHeadSize], payload.data(), payload.size());
    return frame;
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out(words.size() * 4);
    size_t at = 0;
    for (uint32_t w : words) {
        WriteU32(&out[at], w);
        at += 4;
    }
    return out;
}

// Kind 1 and device "D7" give "1/D7". With an empty device the key is "1/", the entry FindContent
// falls back to for the whole kind.
std::string ContentKey(int32_t kind, const std::string& devIdno) {
    return std::to_string(kind) + "/" + devIdno;
}

}  // namespace

CDataServer::CDataServer() : m_udp("dataaddr", nullptr), m_tcp("data", nullptr) {}

CDataServer::~CDataServer() {
    Stop();
}

// TCP starts first because address answers quote its port. If UDP then fails, TCP is stopped
// again, so a false return leaves neither running.
bool CDataServer::Start(unsigned short udpPort, unsigned short tcpPort) {
    if (!m_tcp.Start(tcpPort, [this](int c, CTcpListener::Event e, std::span<const uint8_t> b) { OnTcp(c, e, b); })) {
        return false;
    }
    if (!m_udp.Start(udpPort, [this](std::span<const uint8_t> datagram, const sockaddr_in& from) {
            // A datagram that is no address request, or one the script drops, gets no reply at
            // all.
            if (auto reply = AnswerAddress(datagram)) m_udp.SendTo(*reply, from);
        })) {
        m_tcp.Stop();
        return false;
    }
    return true;
}

void CDataServer::Stop() {
    m_udp.Stop();
    m_tcp.Stop();
    // Cleared after both listeners are stopped, because OnTcp works on this map without a lock.
    // The connection records stay readable.
    m_live.clear();
}

// Resets the once-only marks, so a drop or a limited run of errors can happen again under the new
// script. Resume positions of receives are kept.
void CDataServer::SetScript(const Script& script) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_script = script;
    m_recvDropped = false;
    m_sendDropped = false;
    m_recvErrorsSent = 0;
}

// Changes the script in place and leaves the once-only marks alone. The function runs under
// m_lock, so it must not call a method here that takes the lock.
void CDataServer::UpdateScript(const std::function<void(Script&)>& change) {
    std::lock_guard<std::mutex> lock(m_lock);
    change(m_script);
}

void CDataServer::SetContent(int32_t kind, const std::string& devIdno, std::vector<uint8_t> content) {
    std::lock_guard<std::mutex> lock(m_lock);
    // A new shared buffer replaces the old one, so a transfer already under way finishes with the
    // bytes it began with.
    m_contents[ContentKey(kind, devIdno)] = std::make_shared<const std::vector<uint8_t>>(std::move(content));
}

std::vector<uint8_t> CDataServer::Content(int32_t kind, const std::string& devIdno) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const Bytes content = FindContent(ContentKey(kind, devIdno));
    return content ? *content : std::vector<uint8_t>();
}

// The caller must hold m_lock. The device's own entry wins; otherwise "1/D7" is cut to "1/" and
// tried as the kind's common content. Null means neither exists.
CDataServer::Bytes CDataServer::FindContent(const std::string& key) const {
    auto found = m_contents.find(key);
    if (found == m_contents.end()) found = m_contents.find(key.substr(0, key.find('/') + 1));
    return found == m_contents.end() ? nullptr : found->second;
}

std::optional<std::vector<uint8_t>> CDataServer::StoredFile(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_stored.find(name);
    if (found == m_stored.end()) return std::nullopt;
    return found->second.Whole();
}

// Goes in two steps, from the client's file name to the name given on storing, and from there to
// the bytes. When a name was uploaded twice, the later upload is found.
std::optional<std::vector<uint8_t>> CDataServer::FileAreaFile(const std::string& baseName) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto named = m_fileArea.find(baseName);
    if (named == m_fileArea.end()) return std::nullopt;
    const auto found = m_stored.find(named->second);
    if (found == m_stored.end()) return std::nullopt;
    return found->second.Whole();
}

// The counter behind the stored names is not reset, so names given out earlier are not used again.
void CDataServer::ClearStored() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stored.clear();
    m_fileArea.clear();
    m_uploads.clear();
    m_addrBodies.clear();
}

bool CDataServer::IsAddressRequest(std::span<const uint8_t> datagram) {
    const auto header = CCtrlHeader::Parse(datagram);
    if (!header || header->m_mainType != 3 || header->m_subType != 1) return false;
    // The length must match exactly; a longer datagram is refused as well as a shorter one.
    if (datagram.size() != kCtrlHeaderSize + 408) return false;
    const uint32_t direction = ReadU32(&datagram[kCtrlHeaderSize]);
    return direction == 2 || direction == 3;
}

std::optional<std::vector<uint8_t>> CDataServer::AnswerAddress(std::span<const uint8_t> datagram) {
    if (!IsAddressRequest(datagram)) return std::nullopt;
    const auto header = CCtrlHeader::Parse(datagram);
    Script script;
    {
        // The request is counted and recorded before the drop is decided, so waiting code sees
        // dropped requests too. With addrDrop at 2 the first two go unanswered and the third gets
        // a reply.
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_addrRequests;
        m_addrBodies.emplace_back(datagram.begin() + kCtrlHeaderSize, datagram.end());
        m_changed.notify_all();
        if (m_script.addrDrop > 0) {
            --m_script.addrDrop;
            return std::nullopt;
        }
        // Copied so the reply can be built without holding the lock.
        script = m_script;
    }
    // A non-zero result is sent as a bare header with no body.
    const size_t bodySize = script.addrResult == 0 ? kAddrReplyBody : 0;
    std::vector<uint8_t> reply(kCtrlHeaderSize + bodySize, 0);
    // The request's sequence number is returned, so the client can pair the reply with its
    // request.
    CCtrlHeader::Build(reply.data(), 3, 2, static_cast<uint32_t>(reply.size()), nullptr, header->m_sequence);
    reply[4] = script.addrResult;
    if (bodySize != 0) {
        WriteU32(&reply[kCtrlHeaderSize], script.serverNumber);
        ServerAddrRecord record;
        record.first = script.addrFirst;
        record.second = script.addrSecond;
        // The script may name another port; otherwise it is the one the listener really has.
        record.port = script.tcpPort.value_or(m_tcp.Port());
        record.Write(&reply[kCtrlHeaderSize + 4]);
    }
    return reply;
}

int CDataServer::AddressRequests() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_addrRequests;
}

std::vector<std::vector<uint8_t>> CDataServer::AddressBodies() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_addrBodies;
}

std::vector<CDataServer::Connection> CDataServer::Connections() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_connections;
}

// The predicate is tested at once and again after each change, and the return value is its last
// answer, false on timeout. It runs under m_lock and must not call the locking methods of this
// class.
bool CDataServer::WaitConnections(const std::function<bool(const std::vector<Connection>&)>& pred,
                                  DWORD nTimeoutMs) const {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [&] { return pred(m_connections); });
}

void CDataServer::OnTcp(int connection, CTcpListener::Event event, std::span<const uint8_t> bytes) {
    if (event == CTcpListener::Event::kConnected) {
        std::lock_guard<std::mutex> lock(m_lock);
        Live live;
        // The index stays valid because connection records are appended and not removed, even
        // after closing.
        live.index = m_connections.size();
        Connection seen;
        seen.id = connection;
        m_connections.push_back(seen);
        m_live[connection] = live;
        m_changed.notify_all();
        return;
    }
    auto found = m_live.find(connection);
    if (found == m_live.end()) return;
    Live& live = found->second;
    // After a scripted drop, data still arriving is ignored, but the close event must pass so that
    // the record is marked and the entry erased.
    if (live.dropped && event == CTcpListener::Event::kData) return;
    if (event == CTcpListener::Event::kClosed) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_connections[live.index].closed = true;
        m_live.erase(found);
        m_changed.notify_all();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Connection& seen = m_connections[live.index];
        // Counts what a client still sends once it has its result, whether or not it forms valid
        // frames.
        if (seen.resultSent) seen.bytesAfterResult += bytes.size();
    }
    // The block is parsed where it lies. Only a frame cut by the end of a block waits in pending, and only the
    // bytes that complete it join it there.
    std::span<const uint8_t> rest = bytes;
    if (!live.pending.empty()) {
        // If a frame of 1000 bytes has 300 waiting, 700 are taken from the block and the rest is
        // parsed in place.
        const size_t take = std::min(rest.size(), MissingBytes(live));
        live.pending.insert(live.pending.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(take));
        rest = rest.subspan(take);
        size_t used = Parse(connection, live, live.pending);
        if (!live.dropped && used < live.pending.size() && !rest.empty()) {
            // Still no whole frame (bytes without a marker before it): the rest of the block joins it after all.
            live.pending.insert(live.pending.end(), rest.begin(), rest.end());
            rest = {};
            // Parsing goes on behind the bytes already used; a new span is needed because the
            // insert may have moved the buffer.
            used += Parse(connection, live, std::span<const uint8_t>(live.pending).subspan(used));
        }
        if (live.dropped) used = live.pending.size();
        live.pending.erase(live.pending.begin(), live.pending.begin() + static_cast<std::ptrdiff_t>(used));
    }
    if (live.dropped || rest.empty()) return;
    const size_t used = Parse(connection, live, rest);
    // pending is empty by now: either its frame was completed, or the whole block went into it and
    // the method returned above. The unfinished tail can therefore simply be assigned.
    if (!live.dropped) live.pending.assign(rest.begin() + static_cast<std::ptrdiff_t>(used), rest.end());
}

// Tells how many bytes complete the request or frame held in pending. SIZE_MAX means the length is
// not known yet or the start is no frame, and OnTcp then takes the whole block.
size_t CDataServer::MissingBytes(const Live& live) const {
    const std::vector<uint8_t>& held = live.pending;
    uint16_t subType;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        subType = m_connections[live.index].subType;
    }
    if (subType == 0) {
        // First the header is completed; the next call can read the total length from it.
        if (held.size() < kCtrlHeaderSize) return kCtrlHeaderSize - held.size();
        const uint32_t total = ReadU32(&held[8]);
        return total > held.size() ? total - held.size() : 0;
    }
    if (held.size() < kStreamFrameHeadSize || !CStreamFrame::HasMarker(held.data())) return SIZE_MAX;
    const uint16_t length = ReadU16(&held[6]);
    return length > held.size() ? length - held.size() : SIZE_MAX;
}

// Returns how many input bytes are done with; the caller keeps the rest. The recorded sub type is
// the state: 0 before the request, 5 for a receive, 7 for a send, 0xFFFF after a refusal.
size_t CDataServer::Parse(int connection, Live& live, std::span<const uint8_t> input) {
    uint16_t subType;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        subType = m_connections[live.index].subType;
    }
    size_t used = 0;
    if (subType == 0) {
        if (input.size() < kCtrlHeaderSize) return 0;
        const auto header = CCtrlHeader::Parse(input);
        // The limits keep a nonsense length from making the connection wait for, or hold, more
        // than 4096 bytes of request.
        if (!header || header->m_mainType != 3 || header->m_totalLength < kCtrlHeaderSize ||
            header->m_totalLength > 4096) {
            m_tcp.CloseConnection(connection);
            return input.size();
        }
        if (input.size() < header->m_totalLength) return 0;
        used = header->m_totalLength;
        const std::vector<uint8_t> body(input.begin() + kCtrlHeaderSize, input.begin() + used);
        HandleRequest(connection, live, header->m_subType, body);
        // HandleRequest has changed the sub type, which decides how bytes after the request in the
        // same block are read.
        std::lock_guard<std::mutex> lock(m_lock);
        subType = m_connections[live.index].subType;
    }
    if (subType != 5 && subType != 7) return input.size();  // refused: nothing more is read
    return used + HandleFrames(connection, live, input.subspan(used), subType == 7);
}

// A request of another sub type or with too short a body closes the connection without a reply.
// Otherwise the request is recorded, a result chosen and the reply sent, before data of a receive
// follows.
void CDataServer::HandleRequest(int connection, Live& live, uint16_t subType, const std::vector<uint8_t>& body) {
    const bool receive = subType == 5 && body.size() >= kRecvRequestBody;
    const bool send = subType == 7 && body.size() >= kSendRequestBody;
    if (!receive && !send) {
        m_tcp.CloseConnection(connection);
        return;
    }
    uint8_t result = 0;
    uint32_t offset = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Connection& seen = m_connections[live.index];
        seen.tick = GetTickCount();
        seen.subType = subType;
        seen.request = body;
        // Busy answers come before a standing refusal and are used up one per request.
        if (m_script.busy > 0) {
            --m_script.busy;
            result = receive ? 107 : 108;
        } else if (m_script.refuse != 0) {
            result = m_script.refuse;
        }
        seen.replied = result;
        if (send) {
            // The request body itself is the key, so a client resumes an upload by sending the
            // same bytes again on a new connection.
            live.key.assign(reinterpret_cast<const char*>(body.data()), kSendRequestBody);
            // An upload begun earlier is left as it is, and its size becomes the offset in the
            // reply: with 1000 bytes held the client is told to go on at 1000.
            CHeldBytes& held = m_uploads.try_emplace(live.key, m_script.holdUploads).first->second;
            if (result == 0 && m_script.resumeOffset) held.Resize(*m_script.resumeOffset);
            offset = static_cast<uint32_t>(held.Size());
            seen.offset = offset;
        } else {
            live.key = ContentKey(static_cast<int32_t>(ReadU32(body.data())), ReadText(&body[4], 32));
        }
        m_changed.notify_all();
    }
    std::vector<uint8_t> reply(kCtrlHeaderSize + (send ? 4 : 0), 0);
    CCtrlHeader::Build(reply.data(), 3, static_cast<uint16_t>(subType + 1), static_cast<uint32_t>(reply.size()),
                       nullptr, 0);
    reply[4] = result;
    if (send) WriteU32(&reply[kCtrlHeaderSize], offset);
    m_tcp.Send(connection, reply);
    if (result != 0) {
        std::lock_guard<std::mutex> lock(m_lock);
        // Set after the reply has gone; from here Parse discards all input of this connection.
        m_connections[live.index].subType = 0xFFFF;  // refused: nothing more is read
        return;
    }
    if (receive) ServeReceive(connection, live);
}

// Sends one of several endings chosen by the script: silence, an error frame, listed pieces, a cut
// after some bytes, or the whole content followed by the all-sent frame.
void CDataServer::ServeReceive(int connection, Live& live) {
    Script script;
    bool dropThis = false;
    int errorCode = 0;
    Bytes content;
    uint64_t offset = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        script = m_script;
        if (script.recvSilent) return;
        // A count of 0 means every receive fails; a count of 2 fails the first two and lets later
        // ones through. Errors set for one content apply when this general one does not.
        if (script.recvErrorCode != 0 && (script.recvErrorCount == 0 || m_recvErrorsSent < script.recvErrorCount)) {
            ++m_recvErrorsSent;
            errorCode = script.recvErrorCode;
        } else if (const auto own = script.recvErrorsByContent.find(live.key);
                   own != script.recvErrorsByContent.end()) {
            errorCode = own->second;
        }
        dropThis = script.recvDropAfter >= 0 && !m_recvDropped;
        content = FindContent(live.key);
        // Starts where the last transfer of this content broke off; a content not sent before
        // starts at 0.
        offset = m_recvSent[live.key];
    }
    if (errorCode != 0) {
        m_tcp.Send(connection, Frame(kFrameError, Words({static_cast<uint32_t>(errorCode)})));
        return;
    }
    // Content that does not exist is treated as empty: the client gets the all-sent frame alone.
    const size_t size = content ? content->size() : 0;
    // The listed pieces go out in their order, so they may overlap or leave gaps. Neither the
    // resume position nor the scripted drop plays a part here.
    if (!script.recvPieces.empty()) {
        live.out.clear();
        for (const auto& [at, length] : script.recvPieces) {
            if (at >= size) continue;
            // A piece is cut at the end of the content: 200 bytes from 900 in a content of 1000
            // become 100.
            const auto chunk = static_cast<uint32_t>(std::min<uint64_t>(length, size - at));
            const size_t place = live.out.size();
            live.out.resize(place + kDataFrameHeadSize + chunk);
            CStreamFrame::BuildData(&live.out[place], chunk, kDataWord, at);
            std::memcpy(&live.out[place + kDataFrameHeadSize], content->data() + at, chunk);
        }
        if (m_tcp.Send(connection, live.out)) m_tcp.Send(connection, Frame(kFrameAllSent, {}));
        return;
    }
    // With 1000 bytes and a drop after 300, this connection ends at 300. The next one resumes
    // there and, the drop being spent, runs to 1000.
    const uint64_t end = dropThis ? std::min<uint64_t>(size, static_cast<uint64_t>(script.recvDropAfter)) : size;
    // The upper limit keeps head and data within the 16-bit frame length; the lower one makes sure
    // the loop advances when the script says 0.
    const uint32_t chunkBytes = std::clamp<uint32_t>(script.chunkBytes, 1, 65535 - kDataFrameHeadSize);
    // Tests whether the key begins with "1/"; the slash keeps a kind such as 11 from matching.
    const uint32_t dataWord = live.key.rfind(ContentKey(kKindSnapshot, ""), 0) == 0 ? kPictureWord : kDataWord;
    // Frames go out in sends of about kSendBatchBytes, built in the connection's one buffer. The buffer is
    // sized (and zeroed) once; each batch overwrites its front, so no byte is written twice.
    const size_t batchCapacity = kSendBatchBytes + kDataFrameHeadSize + chunkBytes;
    if (live.out.size() < batchCapacity) live.out.resize(batchCapacity);
    while (offset < end) {
        size_t used = 0;
        uint64_t batchEnd = offset;
        while (batchEnd < end && used < kSendBatchBytes) {
            const auto chunk = static_cast<uint32_t>(std::min<uint64_t>(chunkBytes, end - batchEnd));
            CStreamFrame::BuildData(&live.out[used], chunk, dataWord, static_cast<uint32_t>(batchEnd));
            std::memcpy(&live.out[used + kDataFrameHeadSize], content->data() + batchEnd, chunk);
            used += kDataFrameHeadSize + chunk;
            batchEnd += chunk;
        }
        // When a send fails, the position of the last finished batch stays recorded and the next
        // connection goes on from there.
        if (!m_tcp.Send(connection, std::span<const uint8_t>(live.out.data(), used))) return;
        offset = batchEnd;
        std::lock_guard<std::mutex> lock(m_lock);
        m_recvSent[live.key] = offset;
    }
    // A content shorter than the drop limit never reaches it: the transfer ends normally and the
    // drop stays available for a later one.
    if (dropThis && offset >= static_cast<uint64_t>(script.recvDropAfter)) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_recvDropped = true;
        }
        m_tcp.CloseConnection(connection);
        return;
    }
    m_tcp.Send(connection, Frame(kFrameAllSent, {}));
    std::lock_guard<std::mutex> lock(m_lock);
    m_recvSent[live.key] = 0;  // the next transfer starts from the beginning
}

// Takes each whole frame from the bytes and returns the position of the first one still
// incomplete. On a receive connection frames are recorded but have no further effect.
size_t CDataServer::HandleFrames(int connection, Live& live, std::span<const uint8_t> bytes, bool sending) {
    size_t at = 0;
    bool finish = false;
    while (true) {
        // Find the next marker; bytes before it are skipped.
        while (at + kStreamFrameHeadSize <= bytes.size() && !CStreamFrame::HasMarker(&bytes[at])) ++at;
        if (at + kStreamFrameHeadSize > bytes.size()) break;
        const uint16_t length = ReadU16(&bytes[at + 6]);
        const int type = CStreamFrame::TypeOf(bytes[at + 5]);
        // A length too small for its type means the marker was chance data, so the search resumes
        // one byte on.
        if (length < CStreamFrame::MinLength(type)) {
            ++at;
            continue;
        }
        // The position stays at the frame's start, so the caller keeps it from the marker on.
        if (at + length > bytes.size()) break;
        const uint8_t* frame = &bytes[at];
        bool drop = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            Connection& seen = m_connections[live.index];
            seen.frameTypes.push_back(type);
            if (type == kFrameData && sending) {
                const uint32_t word8 = ReadU32(frame + 8);
                const uint32_t dataLength = length - static_cast<uint32_t>(kDataFrameHeadSize);
                seen.dataFrames.emplace_back(word8, dataLength);
                CHeldBytes& held = m_uploads.try_emplace(live.key, m_script.holdUploads).first->second;
                // The word is the data's position in the file. Held bytes from there on are
                // replaced: data for 500 with 800 held cuts to 500 and appends. A position beyond
                // the end is not stored, since it would leave a gap.
                if (word8 <= held.Size()) {
                    held.Resize(word8);
                    held.Append(frame + kDataFrameHeadSize, length - kDataFrameHeadSize);
                }
                seen.dataBytes += dataLength;
                // Counts the data of this connection, not the file's size. The frame that reaches
                // the limit is still stored, so a resumed upload continues behind it.
                if (m_script.sendDropAfter >= 0 && !m_sendDropped &&
                    seen.dataBytes >= static_cast<uint64_t>(m_script.sendDropAfter)) {
                    m_sendDropped = true;
                    drop = true;
                }
            } else if (type == kFrameAllSent && sending) {
                seen.ended = true;
                // A repeated all-sent frame does not bring a second result.
                finish = !seen.resultSent;
            }
            m_changed.notify_all();
        }
        at += length;
        if (drop) {
            live.dropped = true;
            m_tcp.CloseConnection(connection);
            return bytes.size();
        }
    }
    if (sending && !finish) {
        // Uploads hear from the server now and then, so a long upload is never taken for a silent server.
        uint64_t held = 0;
        uint32_t every = 0;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            held = m_connections[live.index].dataBytes;
            every = m_script.progressEvery;
        }
        // With a step of 1000, a block that brings the total to 2500 causes one progress frame,
        // not two; the next is due at 3500.
        if (every != 0 && held - live.lastProgress >= every) {
            live.lastProgress = held;
            const auto done = static_cast<uint32_t>(held);
            m_tcp.Send(connection, Frame(kFrameUploadProgress, Words({done, done})));
        }
    }
    // Waits until the block is parsed and m_lock is free, because FinishSend takes the lock
    // itself.
    if (finish) FinishSend(connection, live);
    return at;
}

// Prepares the answer frames under the lock and sends them after it. Kinds 1, 3, 6 and 7 are
// stored here under a new name; the others are answered as deliveries to a device, with progress
// and an end result.
void CDataServer::FinishSend(int connection, Live& live) {
    const auto kind = static_cast<int32_t>(ReadU32(reinterpret_cast<const uint8_t*>(live.key.data())));
    std::vector<std::vector<uint8_t>> frames;
    bool described = false;
    bool stalled = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The upload stays in m_uploads, so the same request would still find its bytes.
        if (m_script.holdResult) return;
        const auto* record = reinterpret_cast<const uint8_t*>(live.key.data());
        if (kind == 1 || kind == 3 || kind == 6 || kind == 7) {
            // The counter rises even for a refused upload, which keeps names distinct. The first
            // upload, if of kind 3, is called "upload1_kind3".
            const std::string name = "upload" + std::to_string(++m_storedCount) + "_" +
                                     (kind == 6 ? ReadText(record + 40, 128) : "kind" + std::to_string(kind));
            if (m_script.uploadResult == 0) {
                m_stored[name] = std::move(m_uploads[live.key]);
                if (kind == 6) m_fileArea[ReadText(record + 40, 128)] = name;
                described = kind == 7 && live.key.size() >= 40 + kDescriptionSize;
            }
            // Forgets the upload, so the same request sent again starts from offset 0.
            m_uploads.erase(live.key);
            std::vector<uint8_t> payload(kUploadResultBody, 0);
            WriteU32(&payload[0], m_script.uploadResult);
            WriteText(&payload[8], 260, name, 259);
            // The name is sent with a failing result too, though nothing is stored under it then.
            frames.push_back(Frame(kFrameUploadResult, payload));
        } else if (kind == kKindUpgrade && m_script.stalledUpgrades.count(ReadText(record + 4, 32)) != 0) {
            // A stalled upgrade shows the first progress step at most and gets no end frame;
            // resultSent stays false.
            stalled = true;
            if (!m_script.progress.empty()) {
                const auto [total, done] = m_script.progress.front();
                frames.push_back(Frame(kFrameUploadProgress, Words({total, done})));
            }
            m_uploads.erase(live.key);
        } else {
            for (const auto& [total, done] : m_script.progress)
                frames.push_back(Frame(kFrameUploadProgress, Words({total, done})));
            const auto scripted = m_script.deviceResults.find(ReadText(record + 4, 32));
            // A result set for this device goes before the common one.
            const uint32_t result = scripted != m_script.deviceResults.end() ? scripted->second : m_script.deviceResult;
            frames.push_back(Frame(kFrameUploadEnd, Words({result})));
            // A kind 4 request names a stored file at 40. After success its bytes become the
            // device's content of kind 4, so a later receive returns what was delivered.
            if (kind == 4 && result == 0) {
                const auto stored = m_stored.find(ReadText(record + 40, 260));
                if (stored != m_stored.end()) {
                    m_contents[ContentKey(4, ReadText(record + 4, 32))] =
                        std::make_shared<const std::vector<uint8_t>>(stored->second.Whole());
                }
            }
            m_uploads.erase(live.key);
        }
    }
    // Called without m_lock, so the handler may use this server, and before the result goes out,
    // so its work is done when the client hears of success.
    if (described && m_describedUpload)
        m_describedUpload(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(live.key.data()) + 40, kDescriptionSize));
    for (const auto& frame : frames) m_tcp.Send(connection, frame);
    if (stalled) return;
    std::lock_guard<std::mutex> lock(m_lock);
    // Marked after the frames are sent; waiting code that sees the mark knows the sends have been
    // made, and bytes arriving later count as after the result.
    m_connections[live.index].resultSent = true;
    m_changed.notify_all();
}

}  // namespace platsim
