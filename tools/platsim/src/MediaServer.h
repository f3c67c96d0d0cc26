#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "netcommon/ThreadWrapper.h"
#include "platform/WinTypes.h"

namespace platsim {

// A media server's TCP endpoint on a loopback address of the test's choice. It reads each connection's connect
// request (main 3, sub 3 or 5), answers with a scripted result, then sends scripted frames, and optionally
// keeps a stream of frames flowing. Every byte it receives is kept per connection, and the stream frames the
// client sends after its request are split out.
class CMediaServer {
public:
    struct Script {
        uint8_t result = 0;                        // the connect reply's result byte
        bool answer = true;                        // false: never answer the connect request
        bool badMark = false;                      // answer with a header that does not start '#', 8
        bool splitReply = false;                   // send the reply in two blocks
        std::vector<std::vector<uint8_t>> frames;  // sent right behind the reply, in the same block
        DWORD flowIntervalMs = 0;                  // non-zero: a data frame (type 16) every interval
        uint16_t flowFrameBytes = 1024;
        // Voice, by the request type of the connect record: the stream frames a talk-back connection (3) sends
        // come back on it; a live-audio connection (2) gets audioFrames in turn instead of the data frames.
        bool echoTalkback = false;
        std::vector<std::vector<uint8_t>> audioFrames;  // whole frames
        bool keepBytes = true;  // false: frames are counted, not kept (connections that run for hours)
    };
    struct Frame {
        int type = 0;
        std::vector<uint8_t> bytes;  // the whole frame, head included
        DWORD tick = 0;
    };
    struct Connection {
        int id = 0;
        std::vector<uint8_t> received;  // every byte, in order
        std::vector<uint8_t> request;   // the connect request (header and body), once complete
        std::vector<Frame> frames;      // stream frames after the request
        bool closed = false;
        DWORD closedTick = 0;
        uint32_t requestType = 0;    // the connect record's first word
        size_t framesIn = 0;         // stream frames from the client
        size_t framesOut = 0;        // frames echoed or flowed to it
        uint32_t listedDevices = 0;  // the device count of the last device list (broadcast)
    };

    CMediaServer();
    ~CMediaServer();
    CMediaServer(const CMediaServer&) = delete;
    CMediaServer& operator=(const CMediaServer&) = delete;

    bool Start(const std::string& bindAddr = "127.0.0.1", unsigned short port = 0);
    void Stop();
    unsigned short Port() const { return m_port; }

    void SetScript(const Script& script);
    // Sends bytes on every answered connection.
    void SendToAll(const std::vector<uint8_t>& bytes);
    // Closes every connection from the server's side.
    void CloseAll();

    std::vector<Connection> Connections() const;
    // Waits until pred holds for the connections, at most nTimeoutMs.
    bool WaitFor(const std::function<bool(const std::vector<Connection>&)>& pred, DWORD nTimeoutMs) const;

    // A stream frame: "@@@dc", 0x40 | type, length, payload.
    static std::vector<uint8_t> MakeFrame(int type, const std::vector<uint8_t>& payload);

private:
    struct Live {
        int socket = -1;
        bool answered = false;
        std::vector<uint8_t> pending;  // bytes not yet parsed
        size_t nextAudio = 0;
    };

    static DWORD Routine(void* self);
    void OnReadable(int id, Live& live);
    void ParseInput(int id, Live& live);
    void SendRaw(int socket, const std::vector<uint8_t>& bytes);
    void Flow();

    int m_listener = -1;
    unsigned short m_port = 0;
    netcommon::CThreadWrapper m_thread;
    DWORD m_nLastFlowTick = 0;
    int m_nNextId = 1;

    // guarded by m_lock
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    Script m_script;
    std::map<int, Live> m_live;
    std::vector<Connection> m_connections;
    bool m_bCloseAll = false;
};

}  // namespace platsim
