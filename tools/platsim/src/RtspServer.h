#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/WinTypes.h"

namespace platsim {

// A media server's RTSP side for live video, as the platform's media servers speak it: OPTIONS, DESCRIBE (an
// SDP with an audio and a video track), SETUP of both tracks with RTP interleaved on the TCP connection, PLAY,
// SET_PARAMETER and TEARDOWN. After PLAY it streams the scripted H.264 access units as RTP (single units, FU-A
// fragments above the packet size, marker on each frame's last packet) with the platform's stamp convention:
// the 64-bit stamp in milliseconds as two little-endian words at RTP bytes 4-7 (low) and 8-11 (high).
// Every request and every interleaved packet the client sends are kept per connection. Loopback only.
class CRtspServer {
public:
    struct Script {
        bool answerDescribe = true;
        int describeStatus = 200;
        int setupStatus = 200;
        int playStatus = 200;
        bool trackControls = false;  // a=control per track (standard servers); none, as the platform's servers
        bool spropInSdp = false;     // parameter sets also as sprop-parameter-sets (those of the first frame, or:)
        std::vector<std::vector<uint8_t>> parameterSets;   // units without start codes for the SDP
        std::vector<std::vector<uint8_t>> accessUnits;     // Annex B, streamed once in order after PLAY
        std::vector<std::vector<uint8_t>> subStreamUnits;  // for a URL that asks for the sub stream, if any
        // Audio (G.711 A-law, payload type 97 on channel 0) after each picture, looped, once the client asked
        // for it (SET_PARAMETER "OpenAudio: 1"; "OpenAudio: 0" ends it); none when empty.
        std::vector<uint8_t> audio;
        size_t audioBytesPerFrame = 320;
        DWORD frameIntervalMs = 0;  // pause between frames; 0: as fast as the socket takes
        uint32_t stampStepMs = 40;
        bool senderReport = false;  // one RTCP sender report on channel 3 right after the PLAY answer
        size_t maxPayload = 1400;
        bool loop = false;           // start again at the first frame after the last (benchmarks)
        bool stampIsSendMs = false;  // stamp = steady-clock milliseconds at sending (latency measurements)
    };
    struct Connection {
        int id = 0;
        std::vector<std::string> requests;                          // whole request texts, in order
        std::vector<std::pair<int, std::vector<uint8_t>>> packets;  // interleaved (channel, packet) from the client
        bool playing = false;
        bool closed = false;
        size_t framesSent = 0;
        bool audioAsked = false;            // the client asked for the audio and has not ended it
        size_t audioSent = 0;               // audio packets sent
        std::vector<uint8_t> senderReport;  // the report sent, when one was
    };

    CRtspServer();
    ~CRtspServer();
    CRtspServer(const CRtspServer&) = delete;
    CRtspServer& operator=(const CRtspServer&) = delete;

    bool Start(const std::string& bindAddr = "127.0.0.1", unsigned short port = 0);
    void Stop();
    unsigned short Port() const { return m_port; }

    void SetScript(const Script& script);
    // Sends bytes on every playing connection (crafted interleaved frames).
    void SendToPlaying(const std::vector<uint8_t>& bytes);
    std::vector<Connection> Connections() const;
    bool WaitFor(const std::function<bool(const std::vector<Connection>&)>& pred, DWORD nTimeoutMs) const;

    // The access units of an Annex B file (a new unit at a slice that starts a picture, or at a parameter set
    // or delimiter after a slice); empty when the file cannot be read.
    static std::vector<std::vector<uint8_t>> LoadAccessUnits(const std::string& path);
    // The same of an Annex B buffer.
    static std::vector<std::vector<uint8_t>> AccessUnitsOf(const std::vector<uint8_t>& annexB);
    // The stream type named by a live-video URL (the base64 stream key's fifth field); -1 when it names none.
    static int StreamTypeOfUrl(const std::string& url);
    // The NAL units of an Annex B buffer, without start codes.
    static std::vector<std::vector<uint8_t>> SplitUnits(const std::vector<uint8_t>& annexB);
    // One RTP packet with the platform's stamp convention.
    static std::vector<uint8_t> RtpPacket(uint8_t payloadType, bool marker, uint16_t seq, uint64_t stamp,
                                          const uint8_t* payload, size_t length);
    // An interleaved frame: '$', channel, 16-bit big-endian length, packet.
    static std::vector<uint8_t> Interleave(int channel, const std::vector<uint8_t>& packet);
    // The interleaved RTP packets of one access unit (channel 2, payload type 96).
    static std::vector<uint8_t> PacketizeFrame(const std::vector<uint8_t>& accessUnit, uint16_t* pSeq, uint64_t stamp,
                                               size_t maxPayload);

private:
    struct Live {
        int socket = -1;
        std::string pending;
        bool playing = false;
        size_t nextFrame = 0;
        DWORD nextTick = 0;
        uint16_t seq = 1000;
        uint16_t audioSeq = 1;
        size_t audioPos = 0;
        bool subStream = false;  // the DESCRIBE's URL asked for stream type 1
        bool audio = false;      // the client asked for the audio
    };

    const std::vector<std::vector<uint8_t>>& UnitsOf(const Live& live) const;
    void SendAudio(int id, Live& live, uint64_t stamp);

    void Loop();
    void Accept();
    bool Read(int id, Live& live);    // false: closed
    void Handle(int id, Live& live);  // requests and packets in live.pending
    void Answer(int id, Live& live, const std::string& request);
    void Stream(int id, Live& live);
    bool SendAll(int socket, const void* data, size_t length);  // whole, or the connection ends

    int m_listener = -1;
    unsigned short m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    int m_nNextId = 1;

    // guarded by m_lock
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    Script m_script;
    std::map<int, Live> m_live;
    std::vector<Connection> m_connections;
    std::vector<std::vector<uint8_t>> m_outbox;  // SendToPlaying, sent by the loop
};

}  // namespace platsim
