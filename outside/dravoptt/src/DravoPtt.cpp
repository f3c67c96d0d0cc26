// The push-to-talk control stand-in: one TCP session to the push-to-talk server per control, a receiving
// thread that turns "EVENT" lines into event callbacks, and the dispatch ids as plain calls.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "dravoptt/dravoptt.h"

namespace dravoptt {

namespace {

constexpr int kConnectTimeoutMs = 5000;
constexpr size_t kMaxLineBytes = 4096;

// A field of a request line: tabs and line ends would split it.
std::string Field(const char* text) {
    // A null text becomes an empty field, so the number of fields in a line stays the same.
    std::string out = text ? text : "";
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

// Returns a connected, still non-blocking socket that the caller must close, or -1. Only numeric
// IPv4 text passes inet_pton; host names are not looked up.
int ConnectWithin(const char* ip, int port, int timeoutMs) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (ip == nullptr || port <= 0 || port > 65535 || inet_pton(AF_INET, ip, &addr.sin_addr) != 1) return -1;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EINPROGRESS) {
            close(fd);
            return -1;
        }
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        // A socket also turns writable when its connect has failed, so SO_ERROR decides; a poll
        // result of 0 is the timeout.
        if (poll(&p, 1, timeoutMs) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

// Set on a receiving thread that its control let go of from inside an event callback: the thread ends when the
// callback has returned and closes its socket itself.
thread_local bool t_bLetGo = false;

}  // namespace

// One control with one current session at most. Login opens the socket and starts a receiving
// thread, which cuts the incoming bytes into lines and runs the callback without holding m_lock,
// so the callback can send or log in again. Disconnect closes the socket after joining the thread,
// except when it runs on that thread, which then closes the socket itself.
class CControl {
public:
    CControl(DravoPttEventCallback event, void* user) : m_event(event), m_user(user) {}
    // From another thread this waits for a running callback to return, so the caller must not hold
    // a lock that the callback needs.
    ~CControl() { Disconnect(); }

    void SetProperty11(int value) { m_nProperty11 = value; }
    void SetLanguage(int value) { m_nLanguage = value; }
    void SetSerial(int port, int baud) {
        m_nPort = port;
        m_nBaud = baud;
    }

    int Login(const char* ip, int port, const char* device, const char* password, const char* alias,
              const char* group) {
        // Leaves m_reader joined or detached; assigning a new thread over a joinable one would
        // terminate the program.
        Disconnect();
        const int fd = ConnectWithin(ip, port, kConnectTimeoutMs);
        if (fd < 0) return 1;
        {
            std::lock_guard guard(m_lock);
            // Set before the thread starts, so a callback on it can already send.
            m_socket = fd;
        }
        m_reader = std::thread([this, fd] { Read(fd); });
        // Carries the serial port and baud rate recorded so far, so SetSerial must come before the
        // login to count. A result of 0 means the line was sent, not that the server accepted it.
        return Send("LOGIN\t" + Field(device) + "\t" + Field(password) + "\t" + Field(alias) + "\t" + Field(group) +
                    "\t" + std::to_string(m_nPort) + "\t" + std::to_string(m_nBaud));
    }

    int Send(const std::string& line) {
        // Held for the whole line, so lines from different threads cannot mix and Disconnect
        // cannot take the socket midway.
        std::lock_guard guard(m_lock);
        if (m_socket < 0) return 1;
        const std::string bytes = line + "\n";
        size_t sent = 0;
        while (sent < bytes.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a broken
            // connection an error result instead of a SIGPIPE.
            const ssize_t n = send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return 1;
            sent += static_cast<size_t>(n);
        }
        return 0;
    }

private:
    void Disconnect() {
        int fd = -1;
        {
            std::lock_guard guard(m_lock);
            fd = m_socket;
            // From here on Send refuses with 1 until a new login sets a socket.
            m_socket = -1;
        }
        // Wakes the receiving thread from its poll, and its loop ends once recv returns 0. The
        // descriptor is closed only after the join, so its number cannot go to another socket
        // while the thread still uses it.
        if (fd >= 0) shutdown(fd, SHUT_RDWR);
        if (m_reader.joinable() && m_reader.get_id() == std::this_thread::get_id()) {
            // From an event callback (a new login, the control destroyed): the receiving thread cannot wait for
            // itself. It touches nothing of the control after the callback and closes its socket on its way out.
            m_reader.detach();
            t_bLetGo = true;
            return;
        }
        if (m_reader.joinable()) m_reader.join();
        if (fd >= 0) close(fd);
    }

    void Read(int fd) {
        ReadLines(fd);
        // Uses only the parameter and the thread's own flag, because the control may already be
        // deleted here.
        if (t_bLetGo) close(fd);
    }

    void ReadLines(int fd) {
        std::string pending;
        char buffer[1024];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, -1) < 0 && errno != EINTR) return;
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            pending.append(buffer, static_cast<size_t>(n));
            size_t end;
            // One read can bring several lines or part of one; an unfinished rest stays in pending
            // for the next read.
            while ((end = pending.find('\n')) != std::string::npos) {
                OnLine(pending.substr(0, end));
                if (t_bLetGo) return;  // no further event, and the control may be gone
                pending.erase(0, end + 1);
            }
            if (pending.size() > kMaxLineBytes) pending.clear();  // an endless line is dropped
        }
    }

    void OnLine(const std::string& line) {
        constexpr const char* kEvent = "EVENT\t";
        if (line.rfind(kEvent, 0) != 0 || m_event == nullptr) return;
        const std::string rest = line.substr(std::strlen(kEvent));
        const size_t tab = rest.find('\t');
        // For the fields EVENT, 3, A and B the id is 3 and the arguments are A and B with the tab
        // between them. Without a second tab the whole rest is the id and the arguments are empty.
        // atoi gives 0 for text that is no number, which the range check drops.
        const int id = std::atoi(rest.substr(0, tab).c_str());
        if (id < 1 || id > 10) return;
        const std::string arguments = tab == std::string::npos ? std::string() : rest.substr(tab + 1);
        // Must stay the last step: the callback may have destroyed the control when it returns.
        m_event(id, arguments.c_str(), m_user);
    }

    DravoPttEventCallback m_event;
    void* m_user;
    int m_nProperty11 = 0;
    int m_nLanguage = 0;
    int m_nPort = 0;
    int m_nBaud = 0;
    std::mutex m_lock;  // guards m_socket
    int m_socket = -1;
    std::thread m_reader;
};

}  // namespace dravoptt

using dravoptt::CControl;

namespace {
CControl* Control(DRAVOPTT_HANDLE h) {
    // The handle is the CControl pointer itself, and a null one stays null for the callers to
    // check.
    return static_cast<CControl*>(h);
}
}  // namespace

DRAVOPTT_API int DllRegisterServer(void) {
    return 0;
}

DRAVOPTT_API int DllUnregisterServer(void) {
    return 0;
}

DRAVOPTT_API DRAVOPTT_HANDLE DravoPtt_Create(const char* pszClassId, DravoPttEventCallback pfnEvent, void* pUser) {
    if (pszClassId == nullptr || std::strcmp(pszClassId, DRAVOPTT_CLASS_ID) != 0) return nullptr;
    return new CControl(pfnEvent, pUser);
}

DRAVOPTT_API void DravoPtt_Destroy(DRAVOPTT_HANDLE hControl) {
    // Deleting a null handle does nothing.
    delete Control(hControl);
}

DRAVOPTT_API int DravoPtt_Dispatch11(DRAVOPTT_HANDLE hControl, int nValue) {
    if (!hControl) return 1;
    Control(hControl)->SetProperty11(nValue);
    return 0;
}

DRAVOPTT_API int DravoPtt_Dispatch12(DRAVOPTT_HANDLE hControl, int nLanguage) {
    if (!hControl) return 1;
    Control(hControl)->SetLanguage(nLanguage);
    return 0;
}

DRAVOPTT_API int DravoPtt_Dispatch13(DRAVOPTT_HANDLE hControl, int nPort, int nBaudRate) {
    if (!hControl) return 1;
    Control(hControl)->SetSerial(nPort, nBaudRate);
    return 0;
}

DRAVOPTT_API int DravoPtt_Dispatch14(DRAVOPTT_HANDLE hControl, const char* pszServerIp, int nPort,
                                     const char* pszDeviceId, const char* pszPassword, const char* pszAlias,
                                     const char* pszGroupId) {
    if (!hControl) return 1;
    return Control(hControl)->Login(pszServerIp, nPort, pszDeviceId, pszPassword, pszAlias, pszGroupId);
}

DRAVOPTT_API int DravoPtt_Dispatch15(DRAVOPTT_HANDLE hControl) {
    // A null handle gives 1, the same as a control without a session.
    return hControl ? Control(hControl)->Send("REGISTER") : 1;
}

DRAVOPTT_API int DravoPtt_Dispatch16(DRAVOPTT_HANDLE hControl) {
    return hControl ? Control(hControl)->Send("ONAIR") : 1;
}

DRAVOPTT_API int DravoPtt_Dispatch18(DRAVOPTT_HANDLE hControl, const char* pszText, const char* pszDeviceId) {
    return hControl ? Control(hControl)->Send("JOIN\t" + dravoptt::Field(pszText) + "\t" + dravoptt::Field(pszDeviceId))
                    : 1;
}

DRAVOPTT_API int DravoPtt_Dispatch19(DRAVOPTT_HANDLE hControl, const char* pszDeviceId) {
    return hControl ? Control(hControl)->Send("LEAVE\t" + dravoptt::Field(pszDeviceId)) : 1;
}
