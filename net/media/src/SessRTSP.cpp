/*
 * Runs the client side of an RTSP session whose media arrives interleaved on the same connection.
 * OnConnSuc prepares the state and sends OPTIONS; each matched response then triggers the next
 * request, through DESCRIBE and one SETUP per track to PLAY. Received bytes collect in m_buffer,
 * where ProcessBuffer splits them into responses for OnResponse and media packets for Dispatch,
 * which ends in Deliver. m_sessionLock guards the URL, session id, request counter and pending
 * requests, while OwnerLock is held whenever the owner is used.
 */
#include "SessRTSP.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "IOChannel.h"
#include "MediaLog.h"
#include "MediaManager.h"
#include "RtspText.h"

namespace streamora {

using netcommon::CNetAutoLock;

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// A trailing CR goes too, because ParseSdp splits its lines at LF alone.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Reads a decimal number at the start of s; false when there is none or it is too long.
bool ReadNumber(std::string_view s, unsigned* pValue, size_t* pUsed) {
    // Nine digits at most are read, so the largest value, 999999999, fits a 32-bit unsigned. The
    // outputs stay untouched when the result is false.
    unsigned v = 0;
    size_t i = 0;
    while (i < s.size() && i < 9 && std::isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + unsigned(s[i++] - '0');
    if (i == 0) return false;
    *pValue = v;
    *pUsed = i;
    return true;
}

}  // namespace

CSessRTSP::CSessRTSP() {
    // ProcRecvData never fills the buffer beyond this size, so appending does not reallocate it.
    m_buffer.reserve(kRecvBufferBytes);
}

CSessRTSP::~CSessRTSP() = default;

// Joins seven fields with commas; the second is fixed at 3 and the last at 0. Session "s", device
// "d1", channel 0, stream type 1 and init value 5 give "s,3,d1,0,1,1,0". Text beyond 159
// characters is cut.
std::string CSessRTSP::MakeStreamKey(const std::string& session, const std::string& devIdno, int nChannel,
                                     int nStreamType, int nInitValue) {
    char szKey[160];
    // Only the low byte of the stream type counts, read as signed: 255 is written as -1. The init
    // value shrinks to 0 or 1.
    std::snprintf(szKey, sizeof szKey, "%s,%d,%s,%d,%d,%d,0", session.c_str(), 3, devIdno.c_str(), nChannel,
                  static_cast<int>(static_cast<int8_t>(nStreamType & 0xFF)), nInitValue != 0 ? 1 : 0);
    return szKey;
}

// Puts the session back to its starting state and builds the URL. It must run before the first
// request of a connection, because SendRequest and TrackUri rely on what is set here. OwnerLock is
// released before m_sessionLock is taken, so the two are not nested.
void CSessRTSP::Prepare() {
    std::string key;
    std::string address = CurrentAddress();
    uint16_t nPort = 0;
    {
        CNetAutoLock owner(&OwnerLock());
        CIOChannel* pOwner = Owner();
        CMediaManager* pManager = CMediaManager::GetInstance();
        // Without an owner or a manager the key stays empty, and the URL ends right after the
        // slash that follows the port.
        if (pOwner != nullptr && pManager != nullptr) {
            key = MakeStreamKey(pManager->GetSession(), pOwner->DevIdno(), pOwner->ChannelNo(), pOwner->StreamType(),
                                pManager->GetInitValue());
        }
    }
    nPort = CurrentPort();
    const std::string encoded = Base64Encode(reinterpret_cast<const uint8_t*>(key.data()), key.size());
    // A full key of 159 characters takes 212 in Base64, which leaves 47 of the 259 usable
    // characters for scheme, address, port and slash.
    char szUrl[260];
    std::snprintf(szUrl, sizeof szUrl, "rtsp://%s:%d/%s", address.c_str(), nPort, encoded.c_str());
    {
        CNetAutoLock lock(&m_sessionLock);
        m_sessionId.clear();
        m_url = szUrl;
        // SendRequest increments before use, so the first request carries 1 and ProcessResponse
        // can treat 0 as no number. Clearing the pending requests keeps answers from being matched
        // to those of an earlier connection.
        m_nCSeq = 0;
        m_pending.clear();
    }
    m_bRtpMode = false;
    m_bFailed = false;
    m_buffer.clear();
    m_depack.Reset();
    // The SDP of an earlier session may have changed the payload type and the clock, so both
    // return to their defaults.
    m_depack.SetPayloadType(96);
    m_depack.SetStandardClock(0);
    // These channel numbers are what SendSetup proposes: 0-1 for audio, 2-3 for video. The SETUP
    // response may replace them.
    m_tracks[kTrackAudio] = Track{};
    m_tracks[kTrackAudio].nRtpChannel = 0;
    m_tracks[kTrackAudio].nRtcpChannel = 1;
    m_tracks[kTrackVideo] = Track{};
    m_tracks[kTrackVideo].nRtpChannel = 2;
    m_tracks[kTrackVideo].nRtcpChannel = 3;
    m_contentBase.clear();
    m_nSetupTrack = -1;
    // Dispatch limits audio stamps to this value, so audio that comes before the first video frame
    // is delivered with stamp 0.
    m_nLastVideoLow = m_nLastVideoHigh = 0;
}

// Starts the handshake on a fresh connection. The owner check has its own scope, so OwnerLock is
// free again when Prepare takes it.
void CSessRTSP::OnConnSuc() {
    {
        CNetAutoLock owner(&OwnerLock());
        if (Owner() == nullptr) {
            // The channel let go while the connect completed: the new endpoint is nobody's.
            CloseEndpoint();
            return;
        }
    }
    Prepare();
    std::string url;
    {
        CNetAutoLock lock(&m_sessionLock);
        url = m_url;
    }
    SendRequest(Req::Options, -1, url, std::string());
}

// Builds one request, records it under its CSeq and sends it, returning the result of SendBytes.
// It takes m_sessionLock itself, which is why callers copy the URL and release the lock first.
// Each line in extraHeaders must end in CR LF, since only the closing empty line is added here.
// nTrack is -1 for requests that concern no single track.
int CSessRTSP::SendRequest(Req req, int nTrack, const std::string& uri, const std::string& extraHeaders) {
    // Indexed by the numeric value of Req, so the order must follow that enum.
    static const char* const kMethods[] = {"", "OPTIONS", "DESCRIBE", "SETUP", "PLAY", "SET_PARAMETER", "TEARDOWN"};
    std::string text;
    uint32_t nCSeq;
    {
        CNetAutoLock lock(&m_sessionLock);
        nCSeq = ++m_nCSeq;
        text = std::string(kMethods[static_cast<int>(req)]) + " " + uri + " RTSP/1.0\r\n";
        text += "CSeq: " + std::to_string(nCSeq) + "\r\n";
        text += std::string("User-Agent: ") + kUserAgent + "\r\n";
        // The first SETUP has no id to send yet; the second carries the one from the first
        // response. PLAY, SET_PARAMETER and TEARDOWN include the line even when the id is empty.
        if (req == Req::Setup) {
            if (!m_sessionId.empty()) text += "Session: " + m_sessionId + "\r\n";
        } else if (req != Req::Options && req != Req::Describe) {
            text += "Session: " + m_sessionId + "\r\n";
        }
        text += extraHeaders;
        text += "\r\n";
        // Recorded before the bytes go out, so that even an immediate response finds its request.
        m_pending[nCSeq] = Pending{req, nTrack};
    }
    return SendBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string CSessRTSP::TrackUri(int nTrack) {
    std::string url;
    {
        CNetAutoLock lock(&m_sessionLock);
        url = m_url;
    }
    const std::string& control = m_tracks[nTrack].control;
    if (control.empty()) return url + "/";  // the platform's devices name no control
    if (StartsWithNoCase(control, "rtsp://") || StartsWithNoCase(control, "rtsps://")) return control;
    // A Content-Base from the DESCRIBE response takes precedence over the URL that was requested.
    const std::string base = m_contentBase.empty() ? url : m_contentBase;
    if (control == "*") return base;
    return base + (base.ends_with('/') ? "" : "/") + control;
}

// Proposes the track's current channel pair; the pending entry carries nTrack, so the response can
// be applied to the same track.
void CSessRTSP::SendSetup(int nTrack) {
    m_nSetupTrack = nTrack;
    const Track& track = m_tracks[nTrack];
    char szTransport[96];
    std::snprintf(szTransport, sizeof szTransport, "Transport: RTP/AVP/TCP;unicast;interleaved=%d-%d\r\n",
                  track.nRtpChannel, track.nRtcpChannel);
    SendRequest(Req::Setup, nTrack, TrackUri(nTrack), szTransport);
}

// One PLAY on the session URL starts the tracks that were set up, so it is sent only after the
// last SETUP has succeeded.
void CSessRTSP::SendPlay() {
    std::string url;
    {
        CNetAutoLock lock(&m_sessionLock);
        url = m_url;
    }
    SendRequest(Req::Play, -1, url, "Range: npt=0.000-\r\n");
}

// Sends the pair as a header line of a SET_PARAMETER request, not as a body. Returns 1 when an
// argument is null, the session is not connected or the text is refused; otherwise it returns what
// SendBytes gives. A ':' is refused in the name because it would move the border between name and
// value.
int CSessRTSP::SetParameter(const char* pszName, const char* pszValue) {
    if (pszName == nullptr || pszValue == nullptr || !IsConnected()) return 1;
    const std::string name = pszName;
    const std::string value = pszValue;
    // A line break inside would start a header of the caller's making.
    if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) return 1;
    std::string url;
    {
        CNetAutoLock lock(&m_sessionLock);
        url = m_url;
    }
    return SendRequest(Req::SetParameter, -1, url, name + ": " + value + "\r\n");
}

// Returns 1 whatever the result of the send, and does not wait for the answer.
int CSessRTSP::SendStop() {
    std::string url;
    {
        CNetAutoLock lock(&m_sessionLock);
        url = m_url;
    }
    SendRequest(Req::Teardown, -1, url, std::string());
    return 1;
}

// Takes the received block in pieces that fit the free space and parses after each one, so a block
// larger than the buffer still passes through. The bytes of an incomplete message stay for the
// next call.
void CSessRTSP::ProcRecvData(const uint8_t* pData, int nLength, int, const sockaddr_in*) {
    // After a refused request nothing more is parsed until Prepare clears m_bFailed.
    if (pData == nullptr || nLength <= 0 || m_bFailed) return;
    if (!IsWaitingReply() && !IsConnected()) return;
    size_t nLeft = static_cast<size_t>(nLength);
    while (nLeft > 0) {
        const size_t nFree = kRecvBufferBytes - m_buffer.size();
        // The buffer is full and ProcessBuffer could not finish the message at its front, so more
        // bytes cannot help. Everything buffered is dropped, along with the rest of this block.
        if (nFree == 0) {
            MediaLog(1, "CSessRTSP[%08X]::ProcRecvData nLeaveLen <= 0",
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
            m_buffer.clear();
            m_depack.Reset();  // video resumes at the next key frame
            return;
        }
        const size_t nTake = std::min(nFree, nLeft);
        CountReceived(nTake);
        m_buffer.insert(m_buffer.end(), pData, pData + nTake);
        pData += nTake;
        nLeft -= nTake;
        if (!ProcessBuffer()) return;
    }
}

// Consumes the complete messages in the buffer and keeps a partial one at the front. pos counts
// the consumed bytes, so a run of media packets costs one erase at the end instead of one per
// packet. Returns false only when a refused response has failed the session.
bool CSessRTSP::ProcessBuffer() {
    size_t pos = 0;
    // Responses are read from the front of the buffer: the bytes before them go first.
    auto response = [&]() -> size_t {
        // ProcessResponse parses from the first byte of m_buffer. The erase moves the contents, so
        // p and nAvail must not be used after this call.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(pos));
        pos = 0;
        return ProcessResponse();
    };
    while (pos < m_buffer.size()) {
        const uint8_t* p = m_buffer.data() + pos;
        const size_t nAvail = m_buffer.size() - pos;
        // Until PLAY is accepted, the bytes are read only as responses. The flag is tested on each
        // round, so packets that arrive in the same block as the PLAY response are already handled
        // as media.
        if (!m_bRtpMode) {
            const size_t nUsed = response();
            if (m_bFailed) return false;
            if (nUsed == 0) break;
            pos += nUsed;
            continue;
        }
        if (p[0] == '$') {
            if (nAvail < 4) break;
            // An interleaved packet is '$', a channel byte and a big-endian length: 24 02 05 78
            // means channel 2 with 0x0578 = 1400 bytes, so 1404 are consumed.
            const size_t nPacket = (size_t{p[2]} << 8) | p[3];
            if (nAvail < 4 + nPacket) break;
            Dispatch(p[1], p + 4, nPacket);
            pos += 4 + nPacket;
            continue;
        }
        if (nAvail < 4) break;  // may be the start of "RTSP"
        if (StartsWithNoCase(std::string_view(reinterpret_cast<const char*>(p), 4), "RTSP")) {
            // A response between frames (to SET_PARAMETER, say) is still matched to its request.
            const size_t nUsed = response();
            if (m_bFailed) return false;
            if (nUsed == 0) break;
            pos += nUsed;
            continue;
        }
        // Moves on one byte at a time until a '$' or "RTSP" turns up.
        ++pos;  // neither a frame nor a response: lost bytes
    }
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(std::min(pos, m_buffer.size())));
    return true;
}

// Handles the response at the front of the buffer and returns how many bytes it took; 0 means it
// is still incomplete. Responses that cannot be used or matched also return their length, so that
// they are skipped and do not block the stream.
size_t CSessRTSP::ProcessResponse() {
    const std::string_view text(reinterpret_cast<const char*>(m_buffer.data()), m_buffer.size());
    const size_t nHeaders = FindHeadersEnd(text);
    if (nHeaders == 0) return 0;
    const std::string_view headers = text.substr(0, nHeaders);
    size_t nBody = 0;
    // A missing or unreadable length counts as an empty body.
    if (auto length = FindHeaderValue(headers, "Content-Length")) {
        unsigned v = 0;
        size_t used = 0;
        if (ReadNumber(*length, &v, &used)) nBody = v;
    }
    if (nBody > kRecvBufferBytes) return nHeaders;  // can never fit: skip the headers
    // Waits for the whole body before the pending entry is removed; otherwise the next attempt
    // would no longer find its request.
    if (text.size() < nHeaders + nBody) return 0;
    const size_t nUsed = nHeaders + nBody;
    // Text without a status line, such as a request from the server, is skipped together with its
    // body.
    const auto status = ParseStatusLine(headers);
    if (!status) return nUsed;
    unsigned nCSeq = 0;
    size_t used = 0;
    const auto cseq = FindHeaderValue(headers, "CSeq");
    if (!cseq || !ReadNumber(Trim(*cseq), &nCSeq, &used) || nCSeq == 0) return nUsed;
    Pending pending;
    {
        CNetAutoLock lock(&m_sessionLock);
        auto it = m_pending.find(nCSeq);
        // The entry goes away with its first response, so a repeated one is skipped and cannot
        // trigger the next step twice. The lock ends with this block because OnResponse takes it
        // again.
        if (it == m_pending.end()) return nUsed;
        pending = it->second;
        m_pending.erase(it);
    }
    // Copies: acting on the response may send requests and fail, which does not touch the buffer, but keep the
    // views independent of it anyway.
    const std::string headerCopy(headers);
    const std::string bodyCopy(text.substr(nHeaders, nBody));
    if (!OnResponse(pending, *status, headerCopy, bodyCopy)) {
        // The return value only counts bytes, so the failure travels in this flag, which
        // ProcessBuffer tests after each call.
        m_bFailed = true;
        return nUsed;
    }
    return nUsed;
}

// Carries out the step that follows a response, usually by sending the next request. A status
// outside 200-299 for DESCRIBE, SETUP or PLAY leaves the switch, reports the failure through Fail
// and returns false.
bool CSessRTSP::OnResponse(const Pending& pending, int nStatus, std::string_view headers, std::string_view body) {
    const bool bSuccess = nStatus >= 200 && nStatus < 300;
    switch (pending.req) {
        // The status is not examined here: DESCRIBE follows even when the server refuses OPTIONS.
        case Req::Options:
            SendRequest(
                Req::Describe, -1,
                [&] {
                    CNetAutoLock lock(&m_sessionLock);
                    return m_url;
                }(),
                std::string());
            return true;
        case Req::Describe: {
            if (!bSuccess) break;
            if (auto base = FindHeaderValue(headers, "Content-Base")) m_contentBase = std::string(Trim(*base));
            ParseSdp(body);
            // The platform's devices name no track controls and carry their own 64-bit stamps; a server that
            // names them speaks standard RTP, whose media clock becomes the stamps.
            if (!m_tracks[kTrackVideo].control.empty()) m_depack.SetStandardClock(m_tracks[kTrackVideo].nClockRate);
            const bool bAny = m_tracks[kTrackAudio].bPresent || m_tracks[kTrackVideo].bPresent;
            // An SDP that names no usable track does not end the session; both tracks are then
            // assumed and set up.
            if (!bAny) m_tracks[kTrackAudio].bPresent = m_tracks[kTrackVideo].bPresent = true;
            // Audio goes first when present, and its SETUP response leads on to video.
            SendSetup(m_tracks[kTrackAudio].bPresent ? kTrackAudio : kTrackVideo);
            return true;
        }
        case Req::Setup: {
            if (!bSuccess) break;
            if (auto session = FindHeaderValue(headers, "Session")) {
                std::string_view id = Trim(*session);
                // Parameters such as ";timeout=60" are not part of the id that later requests carry.
                if (const size_t semi = id.find(';'); semi != std::string_view::npos) id = Trim(id.substr(0, semi));
                CNetAutoLock lock(&m_sessionLock);
                m_sessionId = std::string(id.substr(0, 259));
            }
            if (auto transport = FindHeaderValue(headers, "Transport"); transport && pending.nTrack >= 0) {
                const size_t at = transport->find("interleaved=");
                if (at != std::string_view::npos) {
                    // Skips the 12 characters of "interleaved=". The server's numbers replace the
                    // proposed ones: "4-5" gives RTP 4 and RTCP 5, and a lone "4" also gives RTCP
                    // 5. Numbers above 255 are ignored, as the channel is a single byte in the
                    // stream.
                    std::string_view rest = transport->substr(at + 12);
                    unsigned a = 0;
                    unsigned b = 0;
                    size_t used = 0;
                    if (ReadNumber(rest, &a, &used) && a < 256) {
                        m_tracks[pending.nTrack].nRtpChannel = static_cast<int>(a);
                        m_tracks[pending.nTrack].nRtcpChannel = static_cast<int>(a + 1);
                        rest.remove_prefix(used);
                        if (!rest.empty() && rest[0] == '-' && ReadNumber(rest.substr(1), &b, &used) && b < 256)
                            m_tracks[pending.nTrack].nRtcpChannel = static_cast<int>(b);
                    }
                }
            }
            // Only an audio response can lead to another SETUP, so the chain ends after video at
            // the latest.
            if (pending.nTrack == kTrackAudio && m_tracks[kTrackVideo].bPresent) {
                SendSetup(kTrackVideo);
            } else {
                SendPlay();
            }
            return true;
        }
        case Req::Play: {
            if (!bSuccess) break;
            // Has to be set before control returns to ProcessBuffer, whose loop may already hold
            // media bytes behind this response.
            m_bRtpMode = true;
            {
                CNetAutoLock owner(&OwnerLock());
                if (CIOChannel* pOwner = Owner()) pOwner->ReportMessage(STREAMORA_MSG_OK);
            }
            MarkConnected();
            return true;
        }
        default:
            return true;  // answers to SET_PARAMETER and TEARDOWN change nothing
    }
    MediaLog(1, "CSessRTSP[%08X] request %d refused with status %d",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), static_cast<int>(pending.req), nStatus);
    Fail(STREAMORA_MSG_NO_CONNECTION);
    return false;
}

// Reads the SDP line by line: an accepted m= line selects a track, and the attributes after it
// apply to that track until the next m= line. Session-level attributes before the first m= line
// are ignored.
void CSessRTSP::ParseSdp(std::string_view sdp) {
    int nCurrent = -1;  // the track whose attributes follow; -1 before any m= line or for other media
    size_t pos = 0;
    while (pos < sdp.size()) {
        size_t eol = sdp.find('\n', pos);
        if (eol == std::string_view::npos) eol = sdp.size();
        const std::string_view line = Trim(sdp.substr(pos, eol - pos));
        pos = eol + 1;
        if (StartsWithNoCase(line, "m=")) {
            // Cleared before the checks, so the attributes of a rejected media line cannot land on
            // the previous track.
            nCurrent = -1;
            std::string_view rest = line.substr(2);
            const size_t sp = rest.find(' ');
            if (sp == std::string_view::npos) continue;
            const std::string_view media = rest.substr(0, sp);
            // "m=<media> <port>[/<count>] RTP/AVP <payload type>"
            const size_t proto = rest.find(" RTP/AVP");
            if (proto == std::string_view::npos) continue;
            // "video 0 RTP/AVP 96" leaves "96" here. RTP/AVPF leaves "F 96", which ReadNumber
            // refuses. Of several listed payload types, only the first is taken.
            std::string_view fmt = Trim(rest.substr(proto + 8));
            if (!fmt.empty() && fmt[0] == '/') continue;  // RTP/AVPF and friends are not ours
            unsigned nPt = 0;
            size_t used = 0;
            if (!ReadNumber(fmt, &nPt, &used) || nPt > 127) continue;
            int nTrack = -1;
            if (StartsWithNoCase(media, "video")) nTrack = kTrackVideo;
            if (StartsWithNoCase(media, "audio")) nTrack = kTrackAudio;
            // A second video or audio line is passed over, and so are its attributes.
            if (nTrack < 0 || m_tracks[nTrack].bPresent) continue;  // the first track of each kind
            m_tracks[nTrack].bPresent = true;
            m_tracks[nTrack].nPayloadType = static_cast<int>(nPt);
            nCurrent = nTrack;
            continue;
        }
        if (nCurrent < 0) continue;
        Track& track = m_tracks[nCurrent];
        if (StartsWithNoCase(line, "a=control:")) {
            track.control = std::string(Trim(line.substr(10)).substr(0, 259));
        } else if (StartsWithNoCase(line, "a=rtpmap:")) {
            std::string_view rest = line.substr(9);
            unsigned nPt = 0;
            size_t used = 0;
            // Only the mapping of the payload type chosen by the m= line counts. "a=rtpmap:96
            // H264/90000" sets codec "H264" and clock rate 90000; without a usable rate the track
            // keeps the one it had.
            if (!ReadNumber(rest, &nPt, &used) || static_cast<int>(nPt) != track.nPayloadType) continue;
            rest = Trim(rest.substr(used));
            const size_t slash = rest.find('/');
            track.codec = std::string(rest.substr(0, slash));
            unsigned nClock = 0;
            if (slash != std::string_view::npos && ReadNumber(rest.substr(slash + 1), &nClock, &used) && nClock > 0)
                track.nClockRate = nClock;
            if (nCurrent == kTrackVideo && StartsWithNoCase(track.codec, "H264"))
                m_depack.SetPayloadType(static_cast<uint8_t>(nPt));
        } else if (StartsWithNoCase(line, "a=fmtp:") && nCurrent == kTrackVideo) {
            const size_t at = line.find("sprop-parameter-sets=");
            if (at == std::string_view::npos) continue;
            // Skips the 21 characters of the name. The list ends at ';' and its units are
            // separated by commas, so the '=' filling of the Base64 stays intact. A unit that
            // fails to decode or is empty is left out, and the others are kept.
            std::string_view sets = line.substr(at + 21);
            sets = sets.substr(0, sets.find(';'));
            std::vector<std::vector<uint8_t>> units;
            while (!sets.empty()) {
                const size_t comma = sets.find(',');
                if (auto unit = Base64Decode(Trim(sets.substr(0, comma))); unit && !unit->empty())
                    units.push_back(std::move(*unit));
                if (comma == std::string_view::npos) break;
                sets.remove_prefix(comma + 1);
            }
            m_depack.SetParameterSets(units);
        }
    }
}

// Routes one interleaved packet by its channel number, as settled during SETUP. Packets on other
// channels, audio RTCP among them, are dropped.
void CSessRTSP::Dispatch(int nChannel, const uint8_t* pPacket, size_t nLength) {
    const Track& video = m_tracks[kTrackVideo];
    const Track& audio = m_tracks[kTrackAudio];
    if (nChannel == video.nRtpChannel) {
        // The sink runs before Input returns, so the lambda needs nothing beyond this object.
        m_depack.Input(pPacket, nLength,
                       [this](const uint8_t* pData, size_t n, int nType, uint32_t nLow, uint32_t nHigh) {
                           OnVideoFrame(pData, n, nType, nLow, nHigh);
                       });
        return;
    }
    if (nChannel == video.nRtcpChannel) {
        // A sender report is answered with its own 24 bytes after the first 4, as the platform's servers expect.
        if (nLength >= 28 && pPacket[1] == 200) {
            // The length 28 covers the 4 bytes from 0x81 on and the 24 copied ones; with the 4
            // framing bytes that fills the array of 32.
            uint8_t answer[32] = {'$', static_cast<uint8_t>(video.nRtcpChannel), 0, 28, 0x81, 200, 0, 24};
            // Reads bytes 4 to 27 of the report, which is why at least 28 are required.
            std::memcpy(answer + 8, pPacket + 4, 24);
            SendBytes(answer, sizeof answer);
        }
        return;
    }
    if (nChannel == audio.nRtpChannel) {
        // The fixed RTP header takes 12 bytes, so a packet must be longer to have a payload.
        if (nLength <= 12) return;
        int nType;
        // The mask removes the marker bit: 0xE1 and 0x61 both mean type 97. Other types are
        // dropped.
        switch (pPacket[1] & 0x7F) {
            case 97:
                nType = kFrameTypeAudio;
                break;
            case 98:
                nType = kFrameTypeData;
                break;
            case 99:
                nType = kFrameTypeHead;
                break;
            default:
                return;
        }
        // Both words are little-endian: bytes 10 27 00 00 give 0x2710 = 10000.
        uint32_t nLow = uint32_t{pPacket[4]} | (uint32_t{pPacket[5]} << 8) | (uint32_t{pPacket[6]} << 16) |
                        (uint32_t{pPacket[7]} << 24);
        uint32_t nHigh = uint32_t{pPacket[8]} | (uint32_t{pPacket[9]} << 8) | (uint32_t{pPacket[10]} << 16) |
                         (uint32_t{pPacket[11]} << 24);
        // Audio never runs ahead of the picture.
        if (nHigh > m_nLastVideoHigh || (nHigh == m_nLastVideoHigh && nLow > m_nLastVideoLow)) {
            // With the last video frame at 500, an audio stamp of 520 becomes 500 and one of 480
            // stays. Both words are replaced together, since they form one 64-bit value.
            nLow = m_nLastVideoLow;
            nHigh = m_nLastVideoHigh;
        }
        Deliver(pPacket + 12, static_cast<int>(nLength - 12), nType, nLow, nHigh);
    }
}

// Notes the stamp as the new limit for audio before passing the frame on; the limit advances even
// when Deliver has no owner to serve.
void CSessRTSP::OnVideoFrame(const uint8_t* pData, size_t nLength, int nFrameType, uint32_t nStampLow,
                             uint32_t nStampHigh) {
    m_nLastVideoLow = nStampLow;
    m_nLastVideoHigh = nStampHigh;
    Deliver(pData, static_cast<int>(nLength), nFrameType, nStampLow, nStampHigh);
}

// Checks the owner and calls the sink under a single hold of OwnerLock; without an owner or a sink
// the frame is dropped. Audio data points into m_buffer, whose contents move later, so the sink
// must copy what it wants to keep.
void CSessRTSP::Deliver(const uint8_t* pData, int nLength, int nFrameType, uint32_t nStampLow, uint32_t nStampHigh) {
    CNetAutoLock owner(&OwnerLock());
    if (Owner() != nullptr && m_frameSink) {
        // The casts keep the bits of the stamps, so a word above 0x7FFFFFFF arrives negative:
        // 0xFFFFFFFF becomes -1.
        m_frameSink(pData, nLength, nFrameType, static_cast<int>(nStampLow), static_cast<int>(nStampHigh));
    }
}

}  // namespace streamora
