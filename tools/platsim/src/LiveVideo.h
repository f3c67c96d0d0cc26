#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <vector>

#include <netinet/in.h>

#include "MediaAddressResponder.h"
#include "RtspServer.h"
#include "VoiceServer.h"

namespace platsim {

// Live video of every channel of every device: the user server's media-address service names one RTSP media
// server, which loops a fixture clip at 25 pictures a second to each connection (D1 on main streams, CIF on sub
// streams), stamped with its sending time, with a G.711 A-law tone as the channel's audio once the client asks for
// it. The voice channels
// (talk-back, live audio, broadcast) are named the voice server's address instead. Loopback only.
class CLiveVideo {
public:
    CLiveVideo();
    ~CLiveVideo();
    CLiveVideo(const CLiveVideo&) = delete;
    CLiveVideo& operator=(const CLiveVideo&) = delete;

    // Starts the media server with the clip for every stream (Annex B H.264 access units); the built-in clips when
    // empty.
    bool Start(std::vector<std::vector<uint8_t>> accessUnits = {});
    void Stop();
    bool IsRunning() const { return m_bRunning; }
    unsigned short MediaPort() const { return m_rtsp.Port(); }
    CRtspServer& Rtsp() { return m_rtsp; }
    CVoiceServer& Voice() { return m_voice; }

    // Answers a media-address request that arrived on the user server's UDP port; false for other datagrams.
    bool Take(std::span<const uint8_t> datagram, const sockaddr_in& from, const CMediaAddressResponder::Sender& send);

    // The built-in clips: the CIF and D1 fixtures of the test data (tests/data/video/quadrants_{cif,d1}.h264).
    static std::vector<std::vector<uint8_t>> BuiltInClip();
    static std::vector<std::vector<uint8_t>> BuiltInMainClip();

private:
    CRtspServer m_rtsp;
    CMediaAddressResponder m_address;
    CVoiceServer m_voice;
    std::atomic<bool> m_bRunning{false};  // read by the directory server's datagram thread
};

}  // namespace platsim
