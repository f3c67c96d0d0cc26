/*
 * Runs a scripted RTSP server on one background thread that accepts clients, answers their
 * requests and streams video and audio over the same TCP connection. Each turn of the loop polls
 * the sockets, passes what arrived through Read, Handle and Answer, then sends queued bytes and
 * due frames to the playing connections. m_live holds the open sockets and their streaming state,
 * while m_connections keeps a record per client that outlives its socket. Both are guarded by
 * m_lock, and m_changed wakes WaitFor when a record changes. Static helpers split H.264 data into
 * units and build the packets.
 */
#include "RtspServer.h"

#include <arpa/inet.h>
#include <strings.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/Time.h"

namespace platsim {

namespace {

constexpr size_t kMaxPending = 1 << 20;

// Three bytes become four characters; one or two left-over bytes are shifted up as if followed by
// zeros and padded with '='. A single 0x67 splits into 25 and 48, which gives "Zw==".
std::string Base64(const std::vector<uint8_t>& in) {
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        const uint32_t v = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    if (i + 1 == in.size()) {
        const uint32_t v = uint32_t{in[i]} << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        const uint32_t v = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Standard alphabet, padding optional; nothing for other characters.
std::string Base64Text(const std::string& in) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : in) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=')
            break;
        else
            return std::string();
        // Six bits come in per character and a byte goes out once eight are waiting; bits left at
        // the end are dropped. "MSw=" carries 18 bits, gives "1," and leaves two over.
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// Names match without regard to case, and the colon must follow the name directly. The first match
// wins. An absent header and one with an empty value both give an empty string.
std::string HeaderValue(const std::string& request, const std::string& name) {
    size_t pos = 0;
    while (pos < request.size()) {
        size_t eol = request.find("\r\n", pos);
        if (eol == std::string::npos) eol = request.size();
        const std::string line = request.substr(pos, eol - pos);
        if (line.size() > name.size() && line[name.size()] == ':' &&
            strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
            size_t v = name.size() + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            return line.substr(v);
        }
        pos = eol + 2;
    }
    return std::string();
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 454:
            return "Session Not Found";
        case 461:
            return "Unsupported Transport";
        default:
            return "Error";
    }
}

}  // namespace

CRtspServer::CRtspServer() = default;

// The thread must be joined before m_thread is destroyed, since destroying a joinable std::thread
// terminates the program.
CRtspServer::~CRtspServer() {
    Stop();
}

// Call Stop before starting again: assigning to m_thread while it is still joinable would
// terminate the program. On failure no thread runs and m_listener is back at -1.
bool CRtspServer::Start(const std::string& bindAddr, unsigned short port) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) return false;
    const int one = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, bindAddr.c_str(), &address.sin_addr) != 1 ||
        ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 64) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return false;
    }
    // Port 0 lets the system choose a free port, so the real number is read back from the socket
    // for Port().
    socklen_t size = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    // Must be cleared before the thread starts, or a restart after Stop would leave the loop at
    // once.
    m_bStop = false;
    m_thread = std::thread([this] { Loop(); });
    return true;
}

// The thread is joined before any socket is closed, because the loop polls and reads them. A
// second call finds nothing left to do. m_connections is kept, so the records can still be read
// after stopping.
void CRtspServer::Stop() {
    m_bStop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) ::close(m_listener);
    m_listener = -1;
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& [id, live] : m_live) ::close(live.socket);
    m_live.clear();
}

// The loop reads m_script afresh on each turn, so a new script also reaches connections that are
// already playing; they keep their nextFrame and go on from there in the new units.
void CRtspServer::SetScript(const Script& script) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_script = script;
}

// Only queues the bytes. The loop sends them on its next pass over the playing connections and
// then empties the queue, so bytes queued while nobody plays are dropped.
void CRtspServer::SendToPlaying(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_outbox.push_back(bytes);
}

std::vector<CRtspServer::Connection> CRtspServer::Connections() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_connections;
}

// pred is called with m_lock held: it must look only at the vector it is given and not call
// Connections() or other locking methods.
bool CRtspServer::WaitFor(const std::function<bool(const std::vector<Connection>&)>& pred, DWORD nTimeoutMs) const {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [&] { return pred(m_connections); });
}

// Sends everything or ends the connection; short sends continue from where they stopped.
// MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that could kill
// the process.
bool CRtspServer::SendAll(int socket, const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (length > 0) {
        const ssize_t n = ::send(socket, p, length, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Gives the socket up to a second to take more, and gives up early once the server
                // is stopping.
                pollfd fd{socket, POLLOUT, 0};
                if (::poll(&fd, 1, 1000) > 0 && !m_bStop.load()) continue;
            }
            // A cut answer or packet would put the client's reading out of step: the loop sees the end instead.
            ::shutdown(socket, SHUT_RDWR);
            return false;
        }
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

void CRtspServer::Loop() {
    while (!m_bStop.load()) {
        std::vector<pollfd> fds;
        // ids runs parallel to fds. Slot 0 is the listener, whose id 0 is a mere placeholder as
        // connection ids start at 1.
        std::vector<int> ids;
        fds.push_back({m_listener, POLLIN, 0});
        ids.push_back(0);
        bool bStreaming = false;
        {
            // The lock covers only the copying of sockets and ids, not the poll below, so other
            // threads can read records or queue bytes while the loop waits.
            std::lock_guard<std::mutex> lock(m_lock);
            for (auto& [id, live] : m_live) {
                fds.push_back({live.socket, POLLIN, 0});
                ids.push_back(id);
                if (live.playing) bStreaming = true;
            }
        }
        ::poll(fds.data(), fds.size(), bStreaming ? 1 : 5);
        // Accept takes m_lock itself, so it has to run before the lock below. A client accepted
        // here is not in fds yet and is first read on the next turn.
        if (fds[0].revents & POLLIN) Accept();
        // Held for the rest of the turn: Read, Handle, Answer, Stream and SendAll rely on it and
        // take no lock of their own.
        std::lock_guard<std::mutex> lock(m_lock);
        for (size_t i = 1; i < fds.size(); ++i) {
            auto it = m_live.find(ids[i]);
            if (it == m_live.end()) continue;
            // Hang-ups and errors go through Read too, where recv reports the end of the
            // connection, so closing happens in this one place.
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !Read(ids[i], it->second)) {
                ::close(it->second.socket);
                for (auto& c : m_connections)
                    if (c.id == ids[i]) c.closed = true;
                m_live.erase(it);
                m_changed.notify_all();
            }
        }
        for (auto& [id, live] : m_live) {
            if (!live.playing) continue;
            // A failed send is not handled here: SendAll has shut the socket down, so a later poll
            // reports it and the read pass above removes the entry. Erasing it now would break the
            // iteration over m_live.
            for (const auto& bytes : m_outbox) SendAll(live.socket, bytes.data(), bytes.size());
            Stream(id, live);
        }
        m_outbox.clear();
    }
}

void CRtspServer::Accept() {
    const int s = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (s < 0) return;
    std::lock_guard<std::mutex> lock(m_lock);
    // Ids count up and are not reused, so the record of a closed client cannot be mistaken for
    // that of a later one.
    const int id = m_nNextId++;
    Live live;
    live.socket = s;
    m_live[id] = live;
    Connection c;
    c.id = id;
    m_connections.push_back(c);
    m_changed.notify_all();
}

// MSG_DONTWAIT keeps the loop from blocking when nothing is there after all, and that case counts
// as still open. A client whose unhandled bytes would exceed kMaxPending (1 MiB) is dropped, which
// bounds the buffer.
bool CRtspServer::Read(int id, Live& live) {
    char buffer[65536];
    const ssize_t n = ::recv(live.socket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) return false;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (live.pending.size() + static_cast<size_t>(n) > kMaxPending) return false;
    live.pending.append(buffer, static_cast<size_t>(n));
    Handle(id, live);
    return true;
}

// Takes complete items off the front of live.pending until none is left. An item is either an
// interleaved packet starting with '$' or a request ending at an empty line; an incomplete one
// stays until more bytes arrive.
void CRtspServer::Handle(int id, Live& live) {
    Connection* pConn = nullptr;
    // The pointer stays valid through the loop below because m_connections only grows in Accept,
    // which runs on this same thread and not during Handle.
    for (auto& c : m_connections)
        if (c.id == id) pConn = &c;
    for (;;) {
        if (live.pending.empty()) return;
        if (live.pending[0] == '$') {
            if (live.pending.size() < 4) return;
            // The casts to uint8_t come first because char may be signed, and a byte of 0x80 or
            // more would otherwise widen to a huge length. Bytes '$', 1, 0, 8 announce 8 more, 12
            // in all.
            const size_t len =
                (size_t{static_cast<uint8_t>(live.pending[2])} << 8) | static_cast<uint8_t>(live.pending[3]);
            if (live.pending.size() < 4 + len) return;
            if (pConn != nullptr) {
                pConn->packets.emplace_back(
                    static_cast<uint8_t>(live.pending[1]),
                    std::vector<uint8_t>(live.pending.begin() + 4,
                                         live.pending.begin() + 4 + static_cast<std::ptrdiff_t>(len)));
            }
            live.pending.erase(0, 4 + len);
            m_changed.notify_all();
            continue;
        }
        const size_t end = live.pending.find("\r\n\r\n");
        if (end == std::string::npos) return;
        const std::string request = live.pending.substr(0, end + 4);
        live.pending.erase(0, end + 4);
        // Recorded before it is answered, so a test can see the request even when the script
        // leaves it without an answer.
        if (pConn != nullptr) pConn->requests.push_back(request);
        Answer(id, live, request);
        m_changed.notify_all();
    }
}

void CRtspServer::Answer(int id, Live& live, const std::string& request) {
    const std::string method = request.substr(0, request.find(' '));
    const std::string cseq = HeaderValue(request, "CSeq");
    int status = 200;
    std::string headers;
    std::string body;
    if (method == "OPTIONS") {
        headers = "Public: OPTIONS, DESCRIBE, SETUP, PLAY, SET_PARAMETER, TEARDOWN\r\n";
    } else if (method == "DESCRIBE") {
        // The client gets no reply at all, which lets a test exercise its timeout.
        if (!m_script.answerDescribe) return;
        const size_t urlStart = request.find(' ');
        const size_t urlEnd = urlStart == std::string::npos ? urlStart : request.find(' ', urlStart + 1);
        if (urlEnd != std::string::npos)
            live.subStream = StreamTypeOfUrl(request.substr(urlStart + 1, urlEnd - urlStart - 1)) == 1;
        status = m_script.describeStatus;
        std::string sprop;
        // A reference into m_script, valid only while m_lock is held.
        const auto& units = UnitsOf(live);
        if (m_script.spropInSdp && !units.empty()) {
            std::vector<uint8_t> sps;
            std::vector<uint8_t> pps;
            const auto sets = m_script.parameterSets.empty() ? SplitUnits(units.front()) : m_script.parameterSets;
            // The low five bits of the first byte are the NAL unit type: 0x67 gives 7 (sequence
            // parameter set), 0x68 gives 8 (picture parameter set). The first of each kind is
            // used.
            for (const auto& unit : sets) {
                if (!unit.empty() && (unit[0] & 0x1F) == 7 && sps.empty()) sps = unit;
                if (!unit.empty() && (unit[0] & 0x1F) == 8 && pps.empty()) pps = unit;
            }
            sprop = "a=fmtp:96 packetization-mode=1;sprop-parameter-sets=" + Base64(sps) + "," + Base64(pps) + "\r\n";
        }
        body =
            "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=platsim\r\nt=0 0\r\n"
            "m=audio 0 RTP/AVP 97\r\na=rtpmap:97 G711/8000\r\n" +
            std::string(m_script.trackControls ? "a=control:trackID=0\r\n" : "") +
            "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n" + sprop +
            std::string(m_script.trackControls ? "a=control:trackID=1\r\n" : "") + "a=framerate:25\r\n";
        headers = "Content-Type: application/sdp\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    } else if (method == "SETUP") {
        status = m_script.setupStatus;
        // The client's Transport is echoed unchanged, but the channels sent on are fixed: audio on
        // 0, video on 2, the sender report on 3. A client should therefore ask for 0-1 on the
        // first track and 2-3 on the second.
        headers = "Session: 7F3A22B1;timeout=60\r\nTransport: " + HeaderValue(request, "Transport") + "\r\n";
    } else if (method == "PLAY") {
        status = m_script.playStatus;
        headers = "Session: 7F3A22B1\r\nRange: npt=0.000-\r\n";
    } else if (method == "SET_PARAMETER") {
        const std::string audio = HeaderValue(request, "OpenAudio");
        // Without an OpenAudio header the audio state stays as it is; any value other than "0"
        // turns it on.
        if (!audio.empty()) {
            live.audio = audio != "0";
            for (auto& c : m_connections)
                if (c.id == id) c.audioAsked = live.audio;
        }
    }
    char head[128];
    std::snprintf(head, sizeof head, "RTSP/1.0 %d %s\r\nCSeq: %s\r\n", status, Reason(status), cseq.c_str());
    const std::string answer = std::string(head) + headers + "\r\n" + body;
    SendAll(live.socket, answer.data(), answer.size());
    // Comes after the answer has been sent, so the client reads the PLAY reply before any media. A
    // repeated PLAY starts again at the first frame, while the RTP sequence numbers run on.
    // nextTick set to now makes the first frame due at once.
    if (method == "PLAY" && status == 200) {
        live.playing = true;
        live.nextFrame = 0;
        live.nextTick = GetTickCount();
        for (auto& c : m_connections)
            if (c.id == id) c.playing = true;
        if (m_script.senderReport) {
            // The length field of 6 counts 32-bit words less one: 8 header bytes and 20 filler
            // bytes make 28, or 7 words.
            std::vector<uint8_t> report = {0x80, 200, 0x00, 0x06, 0x11, 0x22, 0x33, 0x44};
            for (uint8_t b = 1; b <= 20; ++b) report.push_back(b);
            for (auto& c : m_connections)
                if (c.id == id) c.senderReport = report;
            const auto frame = Interleave(3, report);
            SendAll(live.socket, frame.data(), frame.size());
        }
    }
}

// Falls back to the main units when the script has none for the sub stream, so such a client still
// gets a picture.
const std::vector<std::vector<uint8_t>>& CRtspServer::UnitsOf(const Live& live) const {
    return live.subStream && !m_script.subStreamUnits.empty() ? m_script.subStreamUnits : m_script.accessUnits;
}

void CRtspServer::Stream(int id, Live& live) {
    const auto& units = UnitsOf(live);
    // As fast as the socket takes: a few frames per turn so requests are still read in between.
    for (int burst = 0; burst < 8; ++burst) {
        // Without loop, nextFrame stays at the end and the next line returns on each turn. The
        // check for empty units keeps a looping script without frames from going past that line.
        if (m_script.loop && !units.empty() && live.nextFrame >= units.size()) live.nextFrame = 0;
        if (live.nextFrame >= units.size()) return;
        // The signed difference stays right when the tick counter wraps: with nextTick 0xFFFFFFFB
        // and a current tick of 5 it is 10, so the frame is due.
        if (m_script.frameIntervalMs != 0 && static_cast<int32_t>(GetTickCount() - live.nextTick) < 0) return;
        // By default the stamp follows the frame position: with a step of 40, frame 3 gets 120.
        // When the script loops, these stamps start again at 0 with the first frame.
        const uint64_t stamp = m_script.stampIsSendMs
                                   ? static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                               std::chrono::steady_clock::now().time_since_epoch())
                                                               .count())
                                   : uint64_t{m_script.stampStepMs} * live.nextFrame;
        const auto bytes = PacketizeFrame(units[live.nextFrame], &live.seq, stamp, m_script.maxPayload);
        if (!SendAll(live.socket, bytes.data(), bytes.size())) return;
        SendAudio(id, live, stamp);
        ++live.nextFrame;
        // Counted from the planned time and not from now, so a late frame does not shift the ones
        // after it and the average rate holds.
        live.nextTick += m_script.frameIntervalMs;
        // This is the position in the script, not a running total: it falls back to 1 when a
        // looping script starts over.
        for (auto& c : m_connections)
            if (c.id == id) c.framesSent = live.nextFrame;
        m_changed.notify_all();
        // With a pause set, at most one frame goes out per turn, so a late stream catches up one
        // frame at a time.
        if (m_script.frameIntervalMs != 0) return;
    }
}

// After the picture with its stamp: clients never let audio run ahead of the picture.
void CRtspServer::SendAudio(int id, Live& live, uint64_t stamp) {
    if (!live.audio || m_script.audio.empty() || m_script.audioBytesPerFrame == 0) return;
    // audioPos carries over between packets, so the sound runs on without a gap. With 500 bytes of
    // audio and 320 per frame, the second packet takes bytes 320 to 499 and then 0 to 139.
    std::vector<uint8_t> payload(m_script.audioBytesPerFrame);
    for (auto& b : payload) {
        if (live.audioPos >= m_script.audio.size()) live.audioPos = 0;
        b = m_script.audio[live.audioPos++];
    }
    // Audio has its own sequence counter but shares the picture's stamp. The default 320 bytes are
    // 40 ms of sound at 8000 samples a second, the same as the default stamp step.
    const auto frame = Interleave(0, RtpPacket(97, true, live.audioSeq++, stamp, payload.data(), payload.size()));
    if (!SendAll(live.socket, frame.data(), frame.size())) return;
    for (auto& c : m_connections)
        if (c.id == id) ++c.audioSent;
}

int CRtspServer::StreamTypeOfUrl(const std::string& url) {
    const size_t slash = url.rfind('/');
    if (slash == std::string::npos) return -1;
    // "session,3,IDNO,channel,stream type,init,0"
    const std::string key = Base64Text(url.substr(slash + 1));
    size_t field = 0;
    size_t start = 0;
    // Runs one step past the end so the last field is closed like the others. The key
    // "session,3,IDNO,0,1,init,0" has "1" as field 4, counted from 0, and gives 1.
    for (size_t i = 0; i <= key.size(); ++i) {
        if (i < key.size() && key[i] != ',') continue;
        if (field == 4) {
            const std::string text = key.substr(start, i - start);
            // At most three digits keeps the value at 999 or below, so the int cannot overflow.
            if (text.empty() || text.size() > 3) return -1;
            int value = 0;
            for (const char c : text) {
                if (c < '0' || c > '9') return -1;
                value = value * 10 + (c - '0');
            }
            return value;
        }
        ++field;
        start = i + 1;
    }
    return -1;
}

// Bytes before the first start code are skipped, and a buffer without one gives no units. For 0 0
// 0 1 67 42 0 0 0 1 68 (hex) the result is the two units 67 42 and 68.
std::vector<std::vector<uint8_t>> CRtspServer::SplitUnits(const std::vector<uint8_t>& annexB) {
    std::vector<std::vector<uint8_t>> units;
    size_t i = 0;
    auto startCode = [&](size_t at, size_t* pLen) {
        if (at + 3 <= annexB.size() && annexB[at] == 0 && annexB[at + 1] == 0 && annexB[at + 2] == 1) {
            *pLen = 3;
            return true;
        }
        if (at + 4 <= annexB.size() && annexB[at] == 0 && annexB[at + 1] == 0 && annexB[at + 2] == 0 &&
            annexB[at + 3] == 1) {
            *pLen = 4;
            return true;
        }
        return false;
    };
    size_t len = 0;
    while (i < annexB.size() && !startCode(i, &len)) ++i;
    while (i < annexB.size()) {
        const size_t begin = i + len;
        size_t j = begin;
        size_t nextLen = 0;
        while (j < annexB.size() && !startCode(j, &nextLen)) ++j;
        size_t end = j;
        while (end > begin && annexB[end - 1] == 0) --end;  // trailing zero bytes belong to the next start code
        // Empty units are left out, so each returned unit has at least one byte and callers may
        // read unit[0] unchecked.
        if (end > begin)
            units.emplace_back(annexB.begin() + static_cast<std::ptrdiff_t>(begin),
                               annexB.begin() + static_cast<std::ptrdiff_t>(end));
        i = j;
        len = nextLen;
    }
    return units;
}

std::vector<std::vector<uint8_t>> CRtspServer::LoadAccessUnits(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return AccessUnitsOf(bytes);
}

std::vector<std::vector<uint8_t>> CRtspServer::AccessUnitsOf(const std::vector<uint8_t>& bytes) {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> current;
    bool bHasSlice = false;
    for (const auto& unit : SplitUnits(bytes)) {
        // Types 1 to 5 carry picture slices; 6 is supplemental information, 7 and 8 are parameter
        // sets, 9 is a delimiter.
        const int type = unit[0] & 0x1F;
        const bool bSlice = type >= 1 && type <= 5;
        // first_mb_in_slice is the first field after the type byte and uses a variable-length code
        // in which zero is a single 1 bit, so the top bit alone tells whether a new picture
        // starts.
        const bool bFirstSlice = bSlice && unit.size() > 1 && (unit[1] & 0x80) != 0;  // first_mb_in_slice 0
        // The split waits until the current frame has a slice, which keeps leading parameter sets
        // with their picture: types 7, 8, 5, 1, where both slices start a picture, give the frames
        // 7 8 5 and 1.
        if (bHasSlice && (bFirstSlice || type == 7 || type == 8 || type == 9 || type == 6)) {
            frames.push_back(current);
            current.clear();
            bHasSlice = false;
        }
        // Start codes are put back, always in the four-byte form, because PacketizeFrame splits
        // the frame again with SplitUnits.
        current.insert(current.end(), {0, 0, 0, 1});
        current.insert(current.end(), unit.begin(), unit.end());
        if (bSlice) bHasSlice = true;
    }
    // Units after the last picture that hold no slice are dropped, as they make no frame.
    if (bHasSlice) frames.push_back(current);
    return frames;
}

std::vector<uint8_t> CRtspServer::RtpPacket(uint8_t payloadType, bool marker, uint16_t seq, uint64_t stamp,
                                            const uint8_t* payload, size_t length) {
    std::vector<uint8_t> p(12 + length);
    // RTP version 2 with no padding, extension or contributing sources, hence the fixed 12-byte
    // header. Below, payload type 96 with the marker set gives 0xE0.
    p[0] = 0x80;
    p[1] = static_cast<uint8_t>((marker ? 0x80 : 0) | (payloadType & 0x7F));
    p[2] = static_cast<uint8_t>(seq >> 8);
    p[3] = static_cast<uint8_t>(seq);
    for (int i = 0; i < 8; ++i) p[4 + i] = static_cast<uint8_t>(stamp >> (8 * i));
    // The guard matters because an empty payload may come with a null pointer, which memcpy must
    // not be given even for zero bytes.
    if (length > 0) std::memcpy(p.data() + 12, payload, length);
    return p;
}

// The length has 16 bits, so a packet must not exceed 65535 bytes or the receiver loses its place
// in the stream. A packet of 1412 bytes is announced as 0x05 0x84.
std::vector<uint8_t> CRtspServer::Interleave(int channel, const std::vector<uint8_t>& packet) {
    std::vector<uint8_t> out = {'$', static_cast<uint8_t>(channel), static_cast<uint8_t>(packet.size() >> 8),
                                static_cast<uint8_t>(packet.size())};
    out.insert(out.end(), packet.begin(), packet.end());
    return out;
}

// pSeq is advanced once per packet and carries on into the next frame, wrapping from 65535 to 0.
// maxPayload must be above 2, since two bytes of each fragment go to its headers.
std::vector<uint8_t> CRtspServer::PacketizeFrame(const std::vector<uint8_t>& accessUnit, uint16_t* pSeq, uint64_t stamp,
                                                 size_t maxPayload) {
    std::vector<uint8_t> out;
    const auto units = SplitUnits(accessUnit);
    for (size_t u = 0; u < units.size(); ++u) {
        const auto& unit = units[u];
        const bool bLastUnit = u + 1 == units.size();
        if (unit.size() <= maxPayload) {
            const auto packet = RtpPacket(96, bLastUnit, (*pSeq)++, stamp, unit.data(), unit.size());
            const auto frame = Interleave(2, packet);
            out.insert(out.end(), frame.begin(), frame.end());
            continue;
        }
        // Starts behind the unit's type byte, which is not sent itself: its bits are spread over
        // the two fragment header bytes. A 3000-byte unit at maxPayload 1400 leaves 2999 bytes,
        // sent as 1398, 1398 and 203.
        size_t pos = 1;
        while (pos < unit.size()) {
            const size_t n = std::min(maxPayload - 2, unit.size() - pos);
            std::vector<uint8_t> payload = {static_cast<uint8_t>((unit[0] & 0xE0) | 28),
                                            static_cast<uint8_t>(unit[0] & 0x1F)};
            // Marks the first fragment, and the next line the last; a unit too big for one packet
            // never has both on the same fragment. For a unit starting with 0x65 the second header
            // byte runs 0x85, 0x05, 0x45.
            if (pos == 1) payload[1] |= 0x80;
            if (pos + n == unit.size()) payload[1] |= 0x40;
            payload.insert(payload.end(), unit.begin() + static_cast<std::ptrdiff_t>(pos),
                           unit.begin() + static_cast<std::ptrdiff_t>(pos + n));
            const bool bMarker = bLastUnit && pos + n == unit.size();
            const auto frame = Interleave(2, RtpPacket(96, bMarker, (*pSeq)++, stamp, payload.data(), payload.size()));
            out.insert(out.end(), frame.begin(), frame.end());
            pos += n;
        }
    }
    return out;
}

}  // namespace platsim
