#include "IDirLogin.h"

#include <arpa/inet.h>

#include <cstring>
#include <mutex>

#include "DevChangeNotifier.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/LinkLog.h"
#include "netcommon/LogWriter.h"
#include "netcommon/LoginCodes.h"
#include "netcommon/Md5.h"
#include "netcommon/NetRequest.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "netcommon/ServerAddrRecord.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"
#include "streamora/streamora.h"
#include "subcastra/subcastra.h"

namespace linkara {

using namespace netcommon;

namespace {

constexpr int kSendsPerAttempt = 3;
constexpr int kDatagramsPerSend = 3;
// Redirects followed within one attempt: a server that keeps redirecting ends the attempt.
constexpr int kRedirectsPerAttempt = 4;
// HandleReply's answers besides a login-message code.
constexpr int kReplyRedirect = -1;
constexpr int kReplyUnusable = -2;
constexpr size_t kSessionChars = kSessionFieldSize - 1;

std::mutex g_dirLoginLock;
// Guarded by g_dirLoginLock. The one login, made on first use and kept for the process: the workers of the other
// handles (data, queries, commands, subscriptions) ask for it on their own threads at any time, a release
// included, and may hold it across one, so a release stops it and forgets what it knew instead of freeing it. A
// release under way makes a second one at the same time return at once.
CIDirLogin* g_dirLogin = nullptr;
bool g_dirLoginReleasing = false;

std::string Bounded(const char* text, size_t maxChars) {
    return text != nullptr ? std::string(text, strnlen(text, maxChars)) : std::string();
}

bool SameEndpoint(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

std::string EndpointText(const std::string& host, unsigned short port) {
    return host + ":" + std::to_string(port);
}

// Login-message code of a refusing reply result.
int RefusalCode(uint8_t result) {
    switch (result) {
        case kLoginRefusedUser:
            return LINKARA_LOGIN_NO_USER;
        case kLoginRefusedPassword:
            return LINKARA_LOGIN_BAD_PASSWORD;
        case kLoginRefusedFinal:
            return LINKARA_LOGIN_ENDED;
        case kLoginRefusedNotAllowed:
            return LINKARA_LOGIN_NOT_ALLOWED;
        case kLoginRefusedRightsChanged:
            return LINKARA_LOGIN_RIGHTS_CHANGED;
        default:
            return LINKARA_LOGIN_FAILED;
    }
}

}  // namespace

std::vector<uint8_t> BuildDirLoginRequest(const std::string& session, uint16_t sequence, const std::string& account,
                                          const std::string& user, const std::string& digest, int32_t loginType,
                                          bool version2) {
    static_assert(kDirLoginRequestSize == 48 + 64 + 32 + 32 + 256 + 4 + 4 + 28);
    std::vector<uint8_t> request(kDirLoginRequestSize, 0);
    CCtrlHeader::Build(request.data(), kMainLogin, kSubLogin, kDirLoginRequestSize, session.c_str(), sequence);
    WriteText(&request[48], 64, kClientVersionText, 63);
    WriteText(&request[112], 32, account, 31);
    WriteText(&request[144], 32, user, 31);
    WriteText(&request[176], 256, digest, 255);
    WriteU32(&request[432], static_cast<uint32_t>(loginType));
    WriteU32(&request[436], version2 ? 1u : 0u);
    return request;
}

CIDirLogin* CIDirLogin::GetInstance() {
    std::lock_guard<std::mutex> lock(g_dirLoginLock);
    if (g_dirLogin == nullptr) g_dirLogin = new CIDirLogin();
    return g_dirLogin;
}

void CIDirLogin::ReleaseInstance() {
    CIDirLogin* login;
    {
        std::lock_guard<std::mutex> lock(g_dirLoginLock);
        login = g_dirLogin;
        if (login == nullptr || g_dirLoginReleasing) return;
        g_dirLoginReleasing = true;
    }
    // Stopped outside the lock: the stop waits for the login callback, which may reach GetInstance.
    login->Stop();
    login->Forget();
    std::lock_guard<std::mutex> lock(g_dirLoginLock);
    g_dirLoginReleasing = false;
}

void CIDirLogin::Forget() {
    {
        CNetAutoLock lock(&m_callbackLock);
        m_callback = nullptr;
        m_callbackUser = nullptr;
    }
    {
        CNetAutoLock lock(&m_stateLock);
        m_userAddress.clear();
        m_userPort = 0;
        m_userSockAddr = sockaddr_in{};
        m_session.clear();
        m_serverVersion = 0;
        m_loggedIn = false;
        m_sequence = 0;
    }
    // From the login callback the thread still runs on its way out and reads what Start gave it; the next Start
    // replaces that.
    if (m_thread.IsCurrentThread()) return;
    m_dirAddress.clear();
    m_dirPort = 0;
    m_account.clear();
    m_user.clear();
    m_digest.clear();
    m_loginType = 1;
}

CIDirLogin::~CIDirLogin() {
    Stop();
}

void CIDirLogin::RegLoginMsg(void* user, LoginMsgCallback callback) {
    CNetAutoLock lock(&m_callbackLock);
    m_callbackUser = user;
    m_callback = callback;
}

int CIDirLogin::Start(const char* address, unsigned short port, const char* account, const char* user,
                      const char* password, int loginType) {
    if (m_thread.IsCurrentThread()) return 1;  // from the login callback: the thread cannot replace itself
    Stop();
    m_dirAddress = Bounded(address, 79);
    m_dirPort = port;
    m_account = Bounded(account, 127);
    m_user = Bounded(user, 127);
    m_digest = PasswordDigest(Bounded(password, 4096));
    m_loginType = loginType == 0 ? 1 : loginType;
    if (CreateUdpSocket(&m_socket) != 0) {
        m_socket = kNoSocket;
        return 1;
    }
    m_loginEnabled = true;
    m_reloginNow = true;
    m_thread.Start(&CIDirLogin::ThreadRoutine, this);
    return 0;
}

int CIDirLogin::Stop() {
    if (m_thread.IsCurrentThread()) {
        // From the login callback: the thread ends (logging out on its way) once the callback has returned;
        // the socket closes with the next Start or Stop.
        m_thread.Stop(0);
        return 0;
    }
    m_thread.Stop(INFINITE);  // the stop event ends every wait of the thread, which logs out on its way
    CloseSocket(m_socket);
    m_socket = kNoSocket;
    return 0;
}

bool CIDirLogin::IsLoggedIn() const {
    CNetAutoLock lock(&m_stateLock);
    return m_loggedIn;
}

std::string CIDirLogin::Session() const {
    CNetAutoLock lock(&m_stateLock);
    return m_session;
}

std::string CIDirLogin::UserServerAddress() const {
    CNetAutoLock lock(&m_stateLock);
    return m_userAddress;
}

unsigned short CIDirLogin::UserServerPort() const {
    CNetAutoLock lock(&m_stateLock);
    return m_userPort;
}

int CIDirLogin::ServerVersion() const {
    CNetAutoLock lock(&m_stateLock);
    return m_serverVersion;
}

void CIDirLogin::SetUserSvrInfo(const char* address, unsigned short port) {
    CNetAutoLock lock(&m_stateLock);
    m_userAddress = Bounded(address, 79);
    m_userPort = port;
    m_userSockAddr = sockaddr_in{};
    m_userSockAddr.sin_family = AF_INET;
    m_userSockAddr.sin_port = htons(port);
    ResolveHostIPv4(m_userAddress.c_str(), &m_userSockAddr.sin_addr);
    m_loggedIn = true;
}

uint16_t CIDirLogin::NextSequence() {
    CNetAutoLock lock(&m_stateLock);
    return ++m_sequence;
}

DWORD CIDirLogin::ThreadRoutine(void* self) {
    static_cast<CIDirLogin*>(self)->LoginProcess();
    return 0;
}

void CIDirLogin::Report(int code) {
    if (m_thread.IsStopSet()) return;  // nothing follows a Stop, also one from inside the callback
    LoginMsgCallback callback;
    void* user;
    {
        CNetAutoLock lock(&m_callbackLock);
        callback = m_callback;
        user = m_callbackUser;
    }
    if (callback != nullptr) callback(code, user);
}

void CIDirLogin::HandOver() {
    const std::string address = UserServerAddress();
    const unsigned short port = UserServerPort();
    const std::string session = Session();
    STREAMORA_SetDirSvr(address.c_str(), port);
    STREAMORA_SetSession(session.c_str());
    SUBCASTRA_SetSession(session.c_str());
}

void CIDirLogin::SendBareHeader(uint16_t subType, DWORD waitMs) {
    uint8_t header[kCtrlHeaderSize] = {};
    sockaddr_in to;
    {
        CNetAutoLock lock(&m_stateLock);
        CCtrlHeader::Build(header, kMainLogin, subType, kCtrlHeaderSize, m_session.c_str(), ++m_sequence);
        to = m_userSockAddr;
    }
    SendToWithTimeout(m_socket, header, sizeof header, to, waitMs);
}

void CIDirLogin::LoginProcess() {
    {
        CNetAutoLock lock(&m_stateLock);
        m_loggedIn = false;
    }
    bool firstAttempt = true;
    DWORD heartbeatTime = GetTickCount();
    DWORD receiveTime = heartbeatTime;
    int unanswered = 0;  // heartbeats sent since the last answer
    CLinkLog link;
    uint8_t datagram[kMaxDatagramBytes];

    while (!m_thread.IsStopSet()) {
        const NetTiming timing = GetNetTiming();
        if (IsLoggedIn()) {
            if (HasTickElapsed(heartbeatTime, timing.heartbeatMs)) {
                SendBareHeader(kSubHeartbeat, timing.pushAckSendMs);
                heartbeatTime = GetTickCount();
                ++unanswered;
            }
            sockaddr_in from{};
            const int n = RecvFromWithTimeout(m_socket, datagram, sizeof datagram, &from, timing.loggedInRecvWaitMs,
                                              m_thread.StopFd());
            sockaddr_in userServer;
            {
                CNetAutoLock lock(&m_stateLock);
                userServer = m_userSockAddr;
            }
            // Only the user server's well-formed answer to a heartbeat of this session keeps the login alive: a
            // restarted server knows the session no more and stays silent, and stray bytes prove nothing.
            if (n > 0 && SameEndpoint(from, userServer)) {
                const std::span<const uint8_t> received(datagram, static_cast<size_t>(n));
                if (TakeUserServerDatagram(received, from)) {
                    receiveTime = GetTickCount();
                    unanswered = 0;
                }
            }
            if (IsLoggedIn() && HasTickElapsed(receiveTime, timing.linkLossMs)) {
                CLogWriter::GetInstance()->Print(2, "CIDirLogin::LoginProcess GPS_LOGIN_DISCNT");
                link.Down("nothing from the user server for " + std::to_string(GetTickCount() - receiveTime) + " ms, " +
                          std::to_string(unanswered) + " heartbeats unanswered");
                {
                    CNetAutoLock lock(&m_stateLock);
                    m_loggedIn = false;
                }
                Report(LINKARA_LOGIN_DISCONNECT);
                m_reloginNow = true;
            }
        } else if (m_loginEnabled && (m_reloginNow || HasTickElapsed(m_lastAttempt, timing.reloginMs))) {
            // Attempts start one relogin interval apart: one that waited out its replies (the server is away)
            // is followed at once, so a returning server is asked again within one reply wait.
            const DWORD attemptStart = GetTickCount();
            std::string reason;
            const int code = LoginAttempt(&reason);
            if (m_thread.IsStopSet()) break;
            if (code == LINKARA_LOGIN_SUCCESS) {
                {
                    CNetAutoLock lock(&m_stateLock);
                    m_loggedIn = true;
                }
                firstAttempt = false;
                heartbeatTime = GetTickCount();
                receiveTime = heartbeatTime;
                unanswered = 0;
                link.SetName("login at " + UserServerAddress() + ":" + std::to_string(UserServerPort()));
                link.Up();
                Report(LINKARA_LOGIN_SUCCESS);
            } else {
                CLogWriter::GetInstance()->Print(2, "CIDirLogin::LoginProcess login failed (%d): %s", code,
                                                 reason.c_str());
                link.DownLoggedElsewhere();
                Report(code);
                if (firstAttempt) break;  // the caller logs in again with LINKARA_LoginDirSvr
            }
            m_lastAttempt = attemptStart;
            m_reloginNow = false;
        } else {
            m_thread.WaitStop(timing.idlePollMs);
        }
    }
    if (IsLoggedIn()) {
        const DWORD waitMs = GetNetTiming().pushAckSendMs;
        SendBareHeader(kSubLogout, waitMs);
        SendBareHeader(kSubLogout, waitMs);
    }
}

int CIDirLogin::LoginAttempt(std::string* reason) {
    std::string destination = m_dirAddress;
    unsigned short port = m_dirPort;
    m_candidates.clear();
    m_nextCandidate = 0;
    int redirects = 0;
    *reason = "no reply from " + EndpointText(destination, port);
    uint8_t datagram[kMaxDatagramBytes];

    int sends = 0;  // to the current destination
    while (sends < kSendsPerAttempt) {
        if (m_thread.IsStopSet()) return LINKARA_LOGIN_FAILED;
        const NetTiming timing = GetNetTiming();
        const uint16_t sequence = NextSequence();
        const std::vector<uint8_t> request =
            BuildDirLoginRequest(Session(), sequence, m_account, m_user, m_digest, m_loginType, ServerVersion() == 2);
        ++sends;

        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        const bool resolved = ResolveHostIPv4(destination.c_str(), &to.sin_addr) == 0;
        const int sent = resolved ? SendToWithTimeout(m_socket, request.data(), request.size(), to,
                                                      timing.loginSendWaitMs, m_thread.StopFd())
                                  : -1;
        bool redirected = false;
        if (sent != static_cast<int>(request.size())) {
            *reason = (resolved ? "cannot send to " : "cannot resolve ") + EndpointText(destination, port);
        } else {
            *reason = "no reply from " + EndpointText(destination, port);
            for (int i = 0; i < kDatagramsPerSend; ++i) {
                sockaddr_in from{};
                const int n = RecvFromWithTimeout(m_socket, datagram, sizeof datagram, &from, timing.loginReplyWaitMs,
                                                  m_thread.StopFd());
                if (n == kWaitStopped || m_thread.IsStopSet()) return LINKARA_LOGIN_FAILED;
                if (n <= 0) break;  // time-out: no reply to this send
                const std::span<const uint8_t> reply(datagram, static_cast<size_t>(n));
                // A reply counts only from the destination and for this request; its result is in the header, so
                // a refusal may be a bare header.
                if (!SameEndpoint(from, to) || !CCtrlHeader::IsReplyDatagram(reply, kMainLogin, kSubLoginReply) ||
                    ReadU16(&datagram[2]) != sequence) {
                    continue;
                }
                std::string nextDestination;
                unsigned short nextPort = 0;
                const int result = HandleReply(reply, destination, from, &nextDestination, &nextPort);
                if (result >= 0) {
                    if (result != 0) *reason = "refused with result " + std::to_string(reply[4]);
                    return result;
                }
                if (result == kReplyRedirect) {
                    // Followed whenever it comes, also after the last send: the new destination gets sends of
                    // its own.
                    if (++redirects > kRedirectsPerAttempt) {
                        *reason = "redirected more than " + std::to_string(kRedirectsPerAttempt) + " times";
                        return LINKARA_LOGIN_FAILED;
                    }
                    destination = nextDestination;
                    port = nextPort;
                    redirected = true;
                    break;
                }
                *reason = "reply too short from " + EndpointText(destination, port);
            }
        }
        if (redirected) {
            sends = 0;
            continue;
        }
        // No usable reply: after the second send of a destination move on to the next untried candidate.
        if (sends >= 2 && m_nextCandidate < m_candidates.size()) {
            destination = m_candidates[m_nextCandidate++];
            sends = 0;
        }
    }
    return LINKARA_LOGIN_FAILED;
}

int CIDirLogin::HandleReply(std::span<const uint8_t> reply, const std::string& destination, const sockaddr_in& from,
                            std::string* nextDestination, unsigned short* nextPort) {
    const uint8_t result = reply[4];
    if (result == kLoginAccepted) {
        if (reply.size() < kDirLoginAcceptSize) return kReplyUnusable;  // no session in it
        // The session text of a reply is 44 bytes; the client keeps 39 characters and a NUL.
        const std::string session = ReadText(&reply[52], 44).substr(0, kSessionChars);
        {
            CNetAutoLock lock(&m_stateLock);
            m_userAddress = destination;
            m_userPort = ntohs(from.sin_port);
            m_userSockAddr = from;
            m_session = session;
        }
        HandOver();
        return LINKARA_LOGIN_SUCCESS;
    }
    if (result == kLoginRedirect) {
        if (reply.size() < kDirLoginRedirectSize) return kReplyUnusable;  // cannot be followed: as no reply
        const std::string session = ReadText(&reply[52], 44).substr(0, kSessionChars);
        const auto record = ServerAddrRecord::Parse(reply.subspan(96, kServerAddrRecordSize));
        BuildServerAddrList(m_candidates, *record, m_dirAddress);
        m_nextCandidate = 1;
        *nextDestination = m_candidates.front();
        *nextPort = record->port;
        CNetAutoLock lock(&m_stateLock);
        m_session = session;
        m_serverVersion = ReadU16(&reply[292]);
        return kReplyRedirect;
    }
    if (result == kLoginRefusedFinal) m_loginEnabled = false;
    return RefusalCode(result);
}

bool CIDirLogin::TakeUserServerDatagram(std::span<const uint8_t> datagram, const sockaddr_in& from) {
    if (IsHeartbeatAnswer(datagram)) return true;
    AnalyRecvData(datagram, from);
    return false;
}

bool CIDirLogin::IsHeartbeatAnswer(std::span<const uint8_t> datagram) const {
    if (!CCtrlHeader::IsPush(datagram)) return false;
    const auto header = CCtrlHeader::Parse(datagram);
    return header && header->m_mainType == kMainLogin && header->m_subType == kSubHeartbeat &&
           datagram.size() == kCtrlHeaderSize && header->m_session == Session().substr(0, kHeaderSessionChars);
}

void CIDirLogin::AnalyRecvData(std::span<const uint8_t> datagram, const sockaddr_in& from) {
    if (!CCtrlHeader::IsPush(datagram)) return;
    const auto header = CCtrlHeader::Parse(datagram);
    if (!header || header->m_mainType != kMainLogin) return;
    const uint16_t sub = header->m_subType;
    if (sub == kSubHeartbeat) return;  // an answer that is not for this session
    // A push must carry the current session.
    if (header->m_session != Session().substr(0, kHeaderSessionChars)) return;

    int report = -1;
    uint16_t ackSub = 0;
    bool loggedOut = false;
    bool disable = false;
    switch (sub) {
        case kPushLoggedOut:
            report = LINKARA_LOGIN_FAILED, loggedOut = true;
            break;
        case kPushElsewhere:
            report = LINKARA_LOGIN_ELSEWHERE, ackSub = sub + 1, loggedOut = disable = true;
            break;
        case kPushDisabled:
            report = LINKARA_LOGIN_DISABLED, ackSub = sub + 1, loggedOut = disable = true;
            break;
        case kPushDeviceChange:
            ackSub = sub + 1;
            break;
        case kPushLicence:
            report = LINKARA_LOGIN_LICENCE, ackSub = sub + 1, loggedOut = disable = true;
            break;
        case kPushMaintenance:
            report = LINKARA_LOGIN_MAINTENANCE, ackSub = sub + 1, loggedOut = disable = true;
            break;
        default:
            DebugTrace("CIDirLogin::AnalyRecvData unkown Packet:%d", sub);
            return;
    }
    if (loggedOut) {
        CNetAutoLock lock(&m_stateLock);
        m_loggedIn = false;
    }
    if (disable) m_loginEnabled = false;
    if (sub == kPushDeviceChange) {
        CDevChangeNotifier::GetInstance()->Notify(0);
    } else if (report >= 0) {
        Report(report);
    }
    if (ackSub != 0) {
        uint8_t ack[kCtrlHeaderSize];
        std::memcpy(ack, datagram.data(), kCtrlHeaderSize);
        WriteU16(ack + 6, ackSub);
        WriteU32(ack + 8, kCtrlHeaderSize);
        SendToWithTimeout(m_socket, ack, sizeof ack, from, GetNetTiming().pushAckSendMs);
    }
}

}  // namespace linkara
