#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "linkara/linkara.h"
#include "netcommon/NetLock.h"
#include "netcommon/ThreadWrapper.h"

namespace linkara {

// Layout of the login request datagram.
constexpr size_t kDirLoginRequestSize = 468;
constexpr char kClientVersionText[] = "V3.0.1.2 120109";
// Minimum sizes of the login replies whose fields the client reads (a refusal is read from the header alone).
constexpr size_t kDirLoginAcceptSize = 96;     // session text at 52..95
constexpr size_t kDirLoginRedirectSize = 294;  // server record at 96..291, version at 292

// Builds the 468-byte login request.
std::vector<uint8_t> BuildDirLoginRequest(const std::string& session, uint16_t sequence, const std::string& account,
                                          const std::string& user, const std::string& digest, int32_t loginType,
                                          bool version2);

// The library's one login: logs in at the directory server over UDP, follows the redirect to the user server,
// keeps the login alive, detects its loss and logs in again, answers the server's pushes, reports every state
// change to the registered callback and hands the user server and session to the media library and the
// subscription client.
//
// Start, Stop and the setters run on the caller's thread; everything else on the login thread. The callback
// runs on the login thread; after Stop returns it does not run any more. m_stateLock guards the texts and
// addresses that other threads read (session, user server, version, logged-in flag).
class CIDirLogin {
public:
    // The one login, made on first use and kept for the process: a pointer to it never dangles.
    static CIDirLogin* GetInstance();
    // Stops the login (outside the lock) and forgets its callback, servers and session, as a new one would be;
    // returns at once while another release is under way.
    static void ReleaseInstance();

    virtual ~CIDirLogin();

    void RegLoginMsg(void* user, LoginMsgCallback callback);
    // 0 started; 1 when the UDP socket cannot be made, or when called from the login callback.
    int Start(const char* address, unsigned short port, const char* account, const char* user, const char* password,
              int loginType);
    // Stops the login thread (which logs out on its way) and closes the socket; from the login callback the
    // thread ends once the callback has returned. 0.
    int Stop();

    bool IsLoggedIn() const;
    std::string Session() const;
    std::string UserServerAddress() const;
    unsigned short UserServerPort() const;
    int ServerVersion() const;
    void SetUserSvrInfo(const char* address, unsigned short port);
    uint16_t NextSequence();
    // A datagram from the user server while logged in, as the login thread takes it (also for fuzzing and
    // tests): true for the answer to a heartbeat; anything else goes to the push handling.
    bool TakeUserServerDatagram(std::span<const uint8_t> datagram, const sockaddr_in& from);

private:
    CIDirLogin() = default;

    void Forget();
    static DWORD ThreadRoutine(void* self);
    void LoginProcess();
    // One attempt: 0 accepted, else the login-message code, with what went wrong in *reason.
    int LoginAttempt(std::string* reason);
    // Interprets a login reply for this request: the login-message code (0 accepted), or below 0 for a
    // redirect (the attempt goes on to the next destination) or a reply too short for what it announces.
    int HandleReply(std::span<const uint8_t> reply, const std::string& destination, const sockaddr_in& from,
                    std::string* nextDestination, unsigned short* nextPort);
    // The 48-byte answer (1/5) to a heartbeat of the current session.
    bool IsHeartbeatAnswer(std::span<const uint8_t> datagram) const;
    void AnalyRecvData(std::span<const uint8_t> datagram, const sockaddr_in& from);
    void SendBareHeader(uint16_t subType, DWORD waitMs);
    void Report(int code);
    void HandOver();

    netcommon::CThreadWrapper m_thread;
    int m_socket = -1;  // made by Start, closed by Stop after the thread has ended

    netcommon::CNetLock m_callbackLock;  // guards the callback pair
    LoginMsgCallback m_callback = nullptr;
    void* m_callbackUser = nullptr;

    // Set by Start before the thread runs; read by the thread.
    std::string m_dirAddress;
    unsigned short m_dirPort = 0;
    std::string m_account;
    std::string m_user;
    std::string m_digest;  // never written to a log
    int32_t m_loginType = 1;

    // Login thread only.
    std::vector<std::string> m_candidates;
    size_t m_nextCandidate = 0;
    bool m_loginEnabled = false;
    bool m_reloginNow = false;
    DWORD m_lastAttempt = 0;

    mutable netcommon::CNetLock m_stateLock;  // guards the fields below
    std::string m_userAddress;
    unsigned short m_userPort = 0;
    sockaddr_in m_userSockAddr{};
    std::string m_session;  // 39 characters at most
    int m_serverVersion = 0;
    bool m_loggedIn = false;
    uint16_t m_sequence = 0;
};

}  // namespace linkara
