/*
 * Plays the login side of the platform: two UDP listeners share one datagram handler, and a TCP
 * listener serves one-shot checks on a byte stream. A datagram goes to the script first, then to
 * the added handlers if it came to the user server, and last to the built-in answers. An accepted
 * login stores the client's address and session, which pushes, heartbeats, password changes and
 * session checks rely on later. The listeners' callbacks and the public methods share that state
 * under m_lock, which is not recursive, so a method that takes it must not be called with it held.
 */
#include "DirectoryServer.h"

#include <cstdio>

#include "netcommon/CtrlHeader.h"
#include "netcommon/LoginCodes.h"
#include "netcommon/Md5.h"
#include "netcommon/ServerAddrRecord.h"
#include "netcommon/Wire.h"

namespace platsim {

using namespace netcommon;

namespace {
constexpr size_t kLoginRequestSize = 468;
constexpr size_t kAcceptReplySize = 96;
constexpr size_t kRedirectReplySize = 294;

// The header holds the session in 32 bytes from offset 12, so a longer session appears there only
// by its first 32 characters.
void SetSessionField(uint8_t* header, const std::string& session) {
    WriteText(header + 12, 32, session, 32);
}
}  // namespace

CDirectoryServer::CDirectoryServer(const CFleet* fleet, CRecorder* recorder)
    : m_fleet(fleet),
      m_recorder(recorder),
      m_dir("dir", recorder),
      m_user("user", recorder),
      m_userTcp("usertcp", recorder) {}

CDirectoryServer::~CDirectoryServer() {
    Stop();
}

// The options are stored before any listener starts, because the callbacks read them from the
// first datagram on. The listeners start in a chain: the first failure skips the rest, and Stop
// then takes down those already running.
bool CDirectoryServer::Start(unsigned short dirPort, unsigned short userPort, const Options& options) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_options = options;
    }
    const bool ok = m_dir.Start(dirPort, [this](std::span<const uint8_t> d, const sockaddr_in& f) {
        OnDatagram(m_dir, d, f);
    }) && m_user.Start(userPort, [this](std::span<const uint8_t> d, const sockaddr_in& f) {
        OnDatagram(m_user, d, f);
    }) && m_userTcp.Start(0, [this](int c, CTcpListener::Event e, std::span<const uint8_t> b) { OnTcp(c, e, b); });
    if (!ok) Stop();
    return ok;
}

void CDirectoryServer::Stop() {
    m_dir.Stop();
    m_user.Stop();
    m_userTcp.Stop();
    // The unfinished requests have no lock of their own and belong to the TCP callback, so they
    // are cleared only after that listener has been stopped.
    m_tcpPending.clear();
}

void CDirectoryServer::SetScript(Script script) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_script = std::move(script);
}

void CDirectoryServer::AddUserHandler(UserHandler handler) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_userHandlers.push_back(std::move(handler));
}

void CDirectoryServer::SetSilent(bool dirSilent, bool userSilent) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_dirSilent = dirSilent;
    m_userSilent = userSilent;
}

std::vector<uint8_t> CDirectoryServer::BuildPush(uint16_t sub) const {
    std::vector<uint8_t> push(kCtrlHeaderSize, 0);
    std::lock_guard<std::mutex> lock(m_lock);
    CCtrlHeader::Build(push.data(), kMainLogin, sub, kCtrlHeaderSize, nullptr, 0);
    SetSessionField(push.data(), m_clientSession);
    return push;
}

bool CDirectoryServer::SendPush(uint16_t sub) {
    std::optional<sockaddr_in> client;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_userSilent) return false;
        // The address is copied and the lock released before BuildPush runs, since BuildPush takes
        // the same lock again.
        client = m_client;
    }
    if (!client) return false;
    return m_user.SendTo(BuildPush(sub), *client);
}

std::optional<sockaddr_in> CDirectoryServer::ClientAddress() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_client;
}

std::string CDirectoryServer::ClientUser() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_clientUser;
}

std::string CDirectoryServer::ClientSession() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_clientSession;
}

int CDirectoryServer::LoginCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_loginCount;
}

// The result code goes into header byte 4. The session is written twice: in the header, cut to 32
// characters, and from offset 52 in a field of 44, which ends exactly at the reply's 96 bytes.
std::vector<uint8_t> CDirectoryServer::BuildLoginReply(uint8_t result, uint16_t sequence, const std::string& session) {
    std::vector<uint8_t> reply(kAcceptReplySize, 0);
    CCtrlHeader::Build(reply.data(), kMainLogin, kSubLoginReply, kAcceptReplySize, nullptr, sequence);
    reply[4] = result;
    SetSessionField(reply.data(), session);
    WriteText(&reply[52], 44, session, 44);
    return reply;
}

// The first 96 bytes are laid out as in a login reply; the address record follows at 96 and the
// version fills the last two bytes, 292 and 293.
std::vector<uint8_t> CDirectoryServer::BuildRedirectReply(uint16_t sequence, const std::string& session,
                                                          const std::string& first, const std::string& second,
                                                          const std::string& third, uint16_t port, uint16_t version) {
    std::vector<uint8_t> reply(kRedirectReplySize, 0);
    CCtrlHeader::Build(reply.data(), kMainLogin, kSubLoginReply, kRedirectReplySize, nullptr, sequence);
    reply[4] = kLoginRedirect;
    SetSessionField(reply.data(), session);
    WriteText(&reply[52], 44, session, 44);
    ServerAddrRecord{first, second, third, port}.Write(&reply[96]);
    WriteU16(&reply[292], version);
    return reply;
}

std::string CDirectoryServer::NewSession() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_options.fixedSession.empty()) return m_options.fixedSession;
    char text[40];
    const unsigned n = ++m_sessionCounter;
    // Eight hex digits and 24 zero-padded decimal digits make 32 characters, which fit the header
    // field uncut. The first session is 5E55A001 followed by 7919 padded to 24 digits; the counter
    // keeps later ones different.
    snprintf(text, sizeof text, "%08X%024u", 0x5E55A000u + n, n * 7919u);
    return text;
}

void CDirectoryServer::OnDatagram(CUdpListener& listener, std::span<const uint8_t> datagram, const sockaddr_in& from) {
    Script script;
    std::vector<UserHandler> userHandlers;
    bool silent;
    {
        // The script and handlers are copied so that they run without the lock; a handler can
        // therefore call methods such as ChangePassword that take it.
        std::lock_guard<std::mutex> lock(m_lock);
        script = m_script;
        if (&listener == &m_user) userHandlers = m_userHandlers;
        silent = &listener == &m_dir ? m_dirSilent : m_userSilent;
    }
    if (silent) return;
    if (script) {
        if (auto replies = script(listener.Name(), datagram)) {
            for (const auto& reply : *replies) listener.SendTo(reply, from);
            return;
        }
    }
    for (const auto& handler : userHandlers) {
        if (handler(listener, datagram, from)) return;
    }
    const auto header = CCtrlHeader::Parse(datagram);
    if (!header) return;
    // The asked value lies 32 bytes into the body, so the body needs at least 36 bytes. A request
    // that asks with 5 is answered with 6, under the request's own sequence number.
    if (header->m_mainType == 2 && header->m_subType == 48 && datagram.size() >= kCtrlHeaderSize + 36) {
        std::vector<uint8_t> answer(kCtrlHeaderSize + 4, 0);
        CCtrlHeader::Build(answer.data(), 2, 49, static_cast<uint32_t>(answer.size()), nullptr, header->m_sequence);
        WriteU32(&answer[kCtrlHeaderSize], ReadU32(&datagram[kCtrlHeaderSize + 32]) + 1);
        listener.SendTo(answer, from);
        return;
    }
    if (header->m_mainType != kMainLogin) return;
    switch (header->m_subType) {
        case kSubLogin:
            HandleLogin(listener, datagram, from, header->m_sequence);
            break;
        // Logout gets no reply. Once its session is erased, heartbeats that carry it go unanswered
        // and IsLiveSession returns false for it.
        case kSubLogout: {
            std::lock_guard<std::mutex> lock(m_lock);
            m_client.reset();
            m_clientUser.clear();
            m_sessions.erase(header->m_session);
            break;
        }
        case kSubHeartbeat: {
            {
                // Only a session this server handed out is kept alive: after a restart it knows none.
                std::lock_guard<std::mutex> lock(m_lock);
                if (m_sessions.count(header->m_session) == 0) break;
            }
            std::vector<uint8_t> answer(kCtrlHeaderSize, 0);
            CCtrlHeader::Build(answer.data(), kMainLogin, kSubHeartbeat, kCtrlHeaderSize, nullptr, header->m_sequence);
            SetSessionField(answer.data(), header->m_session);
            listener.SendTo(answer, from);
            break;
        }
        default:
            break;  // acknowledgements of pushes: recorded only
    }
}

void CDirectoryServer::HandleLogin(CUdpListener& listener, std::span<const uint8_t> datagram, const sockaddr_in& from,
                                   uint16_t sequence) {
    // Only the exact request size is accepted, which also keeps the fixed offsets below inside the
    // datagram: the digest field ends at byte 432.
    if (datagram.size() != kLoginRequestSize) return;
    Options options;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        options = m_options;
    }
    // The redirect is sent before the user is judged, so an unknown user is redirected as well and
    // refused only by the user server. The session in a redirect is not entered in m_sessions and
    // so never counts as live.
    if (&listener == &m_dir && options.redirect) {
        listener.SendTo(BuildRedirectReply(sequence, NewSession(), options.redirectFirst, options.redirectSecond,
                                           options.redirectThird, options.redirectPort.value_or(m_user.Port()),
                                           options.serverVersion),
                        from);
        return;
    }
    const std::string user = ReadText(&datagram[144], 32);
    // JudgeUser and NewSession lock for themselves, so the lock is taken here only afterwards, to
    // store the client. A refused login gets an empty session and leaves the stored client as it
    // was.
    const uint8_t result = JudgeUser(user, ReadText(&datagram[176], 256));
    const std::string session = result == kLoginAccepted ? NewSession() : std::string();
    if (result == kLoginAccepted) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_client = from;
        m_clientUser = user;
        m_clientSession = session;
        m_sessions[session.substr(0, kHeaderSessionChars)] = user;  // as the client's headers carry it
        ++m_loginCount;
    }
    listener.SendTo(BuildLoginReply(result, sequence, session), from);
}

}  // namespace platsim

namespace platsim {

// The order of the checks matters: a forced result wins even when the password is right, and the
// digest is compared only for users without one. The lock covers that comparison because a
// password change may be altering the digests.
uint8_t CDirectoryServer::JudgeUser(const std::string& name, const std::string& digest) const {
    const User* user = m_fleet != nullptr ? m_fleet->FindUser(name) : nullptr;
    if (user == nullptr) return kLoginRefusedUser;
    if (user->result != 0) return static_cast<uint8_t>(user->result);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (digest != CurrentDigest(*user)) return kLoginRefusedPassword;
    }
    return kLoginAccepted;
}

bool CDirectoryServer::IsLiveSession(const std::string& session) const {
    if (session.empty()) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    // The key is cut just as HandleLogin cuts it when storing, so a full 44-character session is
    // found too.
    return m_sessions.count(session.substr(0, kHeaderSessionChars)) != 0;
}

// The fleet is read-only here, so a changed password lives in a map that overrides the fleet's own
// until this object is gone.
std::string CDirectoryServer::CurrentDigest(const User& user) const {
    const auto changed = m_changedDigests.find(user.name);
    return changed != m_changedDigests.end() ? changed->second : PasswordDigest(user.password);
}

// The session is looked up as given, so callers pass the header form of at most 32 characters.
// Check and update happen under one lock, so of two changes that start from the same old digest,
// the second is judged against the first one's result.
uint8_t CDirectoryServer::ChangePassword(const std::string& session, const std::string& oldDigest,
                                         const std::string& newDigest) {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto known = m_sessions.find(session);
    const User* user = known != m_sessions.end() && m_fleet != nullptr ? m_fleet->FindUser(known->second) : nullptr;
    if (user == nullptr) return 1;
    if (oldDigest != CurrentDigest(*user)) return kWrongOldPassword;
    m_changedDigests[user->name] = newDigest;
    return 0;
}

// TCP may split or join requests, so bytes are gathered per connection and taken out one whole
// request at a time. An event other than data drops what the connection had gathered.
void CDirectoryServer::OnTcp(int connection, CTcpListener::Event event, std::span<const uint8_t> bytes) {
    if (event != CTcpListener::Event::kData) {
        m_tcpPending.erase(connection);
        return;
    }
    std::vector<uint8_t>& pending = m_tcpPending[connection];
    pending.insert(pending.end(), bytes.begin(), bytes.end());
    while (pending.size() >= kCtrlHeaderSize) {
        const auto header = CCtrlHeader::Parse(pending);
        // A length below the header size must be refused: with 0, nothing would be removed from
        // the buffer and the loop would never end. The upper limit of 1 MiB bounds how much one
        // connection can make the server gather.
        if (!header || header->m_totalLength < kCtrlHeaderSize || header->m_totalLength > (1u << 20)) {
            m_userTcp.CloseConnection(connection);  // not our protocol
            pending.clear();
            return;
        }
        if (pending.size() < header->m_totalLength) return;
        // The request is copied out before its bytes are erased, as the script and the checks
        // still read it. With 600 bytes gathered and a length of 468, the remaining 132 start the
        // next request.
        const std::vector<uint8_t> request(pending.begin(), pending.begin() + header->m_totalLength);
        pending.erase(pending.begin(), pending.begin() + header->m_totalLength);

        Script script;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            script = m_script;
        }
        if (script) {
            if (auto replies = script("usertcp", request)) {
                for (const auto& reply : *replies) m_userTcp.Send(connection, reply);
                continue;
            }
        }
        uint8_t result = 0;
        if (header->m_mainType == kMainLogin && header->m_subType == kSubCheckLogin &&
            request.size() >= kCtrlHeaderSize + 420) {
            // The name ends at body offset 140 and the digest at 384, both within the 420 bytes
            // required above.
            result = JudgeUser(ReadText(&request[kCtrlHeaderSize + 100], 40),
                               ReadText(&request[kCtrlHeaderSize + 140], 244));
        } else if (!(header->m_mainType == kMainLogin && header->m_subType == kSubCheckOnline)) {
            continue;  // nothing else is served over TCP yet
        }
        std::vector<uint8_t> reply(kCtrlHeaderSize, 0);
        CCtrlHeader::Build(reply.data(), kMainLogin, static_cast<uint16_t>(header->m_subType + 1), kCtrlHeaderSize,
                           nullptr, 0);
        // An online check reaches this point with the initial result 0, whoever asks; only a login
        // check is judged.
        reply[4] = result;
        m_userTcp.Send(connection, reply);
    }
}

}  // namespace platsim
