#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "Fleet.h"
#include "Recorder.h"
#include "TcpListener.h"
#include "UdpListener.h"

namespace platsim {

// The directory server and the user server of the platform over UDP, each on its own port of 127.0.0.1.
//
// Login (1/1, 468 bytes): the directory server redirects (result 8 with a ServerAddrRecord naming the user
// server and the server version) unless redirects are off; the user server (or the directory server without
// redirect) checks the user against the fleet's user table: unknown user 1, a user's forced result, a wrong
// password digest 2, else 0 with a new session. Heartbeats (1/5) of the sessions it handed out are answered
// (a restarted server knows none, so its old clients find the link lost and log in again); logouts (1/3) forget
// the client; pushes (1/6, 7, 11, 13, 15, 17) go to the logged-in client on demand and their acknowledgements
// are recorded.
// The user server also listens on TCP ("usertcp", its own kernel-chosen port) for the one-shot checks: login
// check (1/19 -> 1/20, judged like a login) and online check (1/21 -> 1/22, result 0). Over UDP it answers the
// free-preset query (2/48 -> 2/49, result 0, body: the asked value + 1).
// Everything received is recorded before it is handled ("dir", "user" and "usertcp" in the recorder).
class CDirectoryServer {
public:
    // A reply script sees every datagram first: it returns the datagrams to send back instead of the built-in
    // answer (an empty list drops the datagram), or none to let the server answer as usual.
    using Script = std::function<std::optional<std::vector<std::vector<uint8_t>>>(const std::string& listener,
                                                                                  std::span<const uint8_t> datagram)>;

    struct Options {
        bool redirect = true;
        uint16_t serverVersion = 2;
        // Address texts of the redirect record; the port is the user server's unless redirectPort is set.
        std::string redirectFirst = "localhost";
        std::string redirectSecond = "127.0.0.1";
        std::string redirectThird;
        std::optional<uint16_t> redirectPort;
        // The session handed out (44 characters at most); empty: a new 32-character session per login.
        std::string fixedSession;
    };

    CDirectoryServer(const CFleet* fleet, CRecorder* recorder);
    ~CDirectoryServer();

    // Binds both ports (0: kernel-chosen) and starts; false when a port cannot be bound.
    bool Start(unsigned short dirPort, unsigned short userPort, const Options& options);
    void Stop();
    unsigned short DirPort() const { return m_dir.Port(); }
    unsigned short UserPort() const { return m_user.Port(); }
    unsigned short UserTcpPort() const { return m_userTcp.Port(); }

    void SetScript(Script script);
    // Further handlers of the user server's datagrams (the command responder ...), tried after the script in
    // the order added, on the user server's thread; the first that returns true has taken the datagram.
    using UserHandler =
        std::function<bool(CUdpListener& listener, std::span<const uint8_t> datagram, const sockaddr_in& from)>;
    void AddUserHandler(UserHandler handler);
    // A silent server records what it receives and answers nothing (pushes are not sent either).
    void SetSilent(bool dirSilent, bool userSilent);

    // Sends push 1/sub with the client's session from the user server to the logged-in client; false when
    // no client is logged in.
    bool SendPush(uint16_t sub);
    // The 48-byte push as SendPush builds it (for tests that send it from elsewhere).
    std::vector<uint8_t> BuildPush(uint16_t sub) const;
    std::optional<sockaddr_in> ClientAddress() const;
    std::string ClientSession() const;
    // The user name of the last accepted login (empty before one).
    std::string ClientUser() const;
    int LoginCount() const;
    // The user's password change (1/9) of the session's user: 0 and the new digest for later logins of this
    // run when the old digest is the user's current one, kWrongOldPassword when it is not, 1 for a session
    // this server did not hand out.
    static constexpr uint8_t kWrongOldPassword = 72;
    // True for a session of an accepted login that has not logged out.
    bool IsLiveSession(const std::string& session) const;
    uint8_t ChangePassword(const std::string& session, const std::string& oldDigest, const std::string& newDigest);

    // The reply datagrams the server builds (for scripts and tests).
    static std::vector<uint8_t> BuildLoginReply(uint8_t result, uint16_t sequence, const std::string& session);
    static std::vector<uint8_t> BuildRedirectReply(uint16_t sequence, const std::string& session,
                                                   const std::string& first, const std::string& second,
                                                   const std::string& third, uint16_t port, uint16_t version);

private:
    void OnDatagram(CUdpListener& listener, std::span<const uint8_t> datagram, const sockaddr_in& from);
    void HandleLogin(CUdpListener& listener, std::span<const uint8_t> datagram, const sockaddr_in& from,
                     uint16_t sequence);
    std::string NewSession();
    uint8_t JudgeUser(const std::string& name, const std::string& digest) const;
    // The user's password digest now (m_lock held).
    std::string CurrentDigest(const User& user) const;
    void OnTcp(int connection, CTcpListener::Event event, std::span<const uint8_t> bytes);

    const CFleet* m_fleet;
    CRecorder* m_recorder;
    CUdpListener m_dir;
    CUdpListener m_user;
    CTcpListener m_userTcp;
    std::map<int, std::vector<uint8_t>> m_tcpPending;  // user TCP thread only: bytes of unfinished requests

    mutable std::mutex m_lock;  // guards everything below
    Options m_options;
    Script m_script;
    std::vector<UserHandler> m_userHandlers;
    bool m_dirSilent = false;
    bool m_userSilent = false;
    std::optional<sockaddr_in> m_client;
    std::string m_clientSession;
    std::string m_clientUser;
    // Handed out by accepted logins (header form: 32 characters at most), with their user.
    std::map<std::string, std::string> m_sessions;
    std::map<std::string, std::string> m_changedDigests;  // by user: the password digest changed in this run
    int m_loginCount = 0;
    unsigned m_sessionCounter = 0;
};

}  // namespace platsim
