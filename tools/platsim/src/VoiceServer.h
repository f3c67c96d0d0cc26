#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <netinet/in.h>

#include "MediaAddressResponder.h"
#include "MediaServer.h"

namespace platsim {

// The voice channels of every device: talk-back, live audio and broadcast connect to one media server, whose
// address the user server's media-address service names for those request types. A talk-back hears itself (its
// frames come back), live audio is the demo's A-law tone, and a broadcast's device list is counted.
// Frames are counted, not kept. Loopback only.
class CVoiceServer {
public:
    // Request types of the address and connect records.
    static constexpr uint32_t kRequestLiveAudio = 2;
    static constexpr uint32_t kRequestTalkback = 3;
    static constexpr uint32_t kRequestBroadcast = 4;
    // The talk-back codec the address reply names (G.711 A-law).
    static constexpr uint32_t kCodecALaw = 1;

    struct Counts {
        int talkbacks = 0;  // open connections of each kind
        int audios = 0;
        int broadcasts = 0;
        size_t echoed = 0;              // talk-back frames sent back, all connections so far
        size_t toneFrames = 0;          // live-audio frames sent
        uint32_t broadcastDevices = 0;  // the last device list of an open broadcast
    };

    bool Start();
    void Stop();
    bool IsRunning() const { return m_bRunning; }
    unsigned short Port() const { return m_media.Port(); }
    Counts GetCounts() const;

    // True for an address request of a voice channel (the request type of its record).
    static bool IsVoiceRequest(std::span<const uint8_t> datagram);
    // Answers such a request with this server's address.
    bool Take(std::span<const uint8_t> datagram, const sockaddr_in& from, const CMediaAddressResponder::Sender& send);

    // One second of the tone: the codec's head frame first, then 25 audio frames of 40 ms.
    static std::vector<std::vector<uint8_t>> ToneFrames();

private:
    CMediaServer m_media;
    CMediaAddressResponder m_address;
    bool m_bRunning = false;
};

}  // namespace platsim
