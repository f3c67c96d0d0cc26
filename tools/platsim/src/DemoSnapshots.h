#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <netinet/in.h>

#include "MediaAddressResponder.h"
#include "MediaServer.h"

namespace platsim {

// Device snapshots of every channel: a snapshot's media-address request (kind 2, request type 1) is answered
// with a media server of its own, which sends the picture (a video key frame) in pieces of 16 KiB, each with
// its offset and kind 3, then the end frame. Loopback only.
class CDemoSnapshots {
public:
    // Starts the media server with the picture; false when it cannot listen.
    bool Start(std::vector<uint8_t> picture);
    void Stop();
    bool IsRunning() const { return m_bRunning; }
    unsigned short MediaPort() const { return m_media.Port(); }
    CMediaServer& Media() { return m_media; }

    // Answers a snapshot's media-address request that arrived on the user server's UDP port; false for other
    // datagrams.
    bool Take(std::span<const uint8_t> datagram, const sockaddr_in& from, const CMediaAddressResponder::Sender& send);

    // The frames that carry a picture: its pieces, then the end frame.
    static std::vector<std::vector<uint8_t>> PictureFrames(const std::vector<uint8_t>& picture);

private:
    CMediaServer m_media;
    CMediaAddressResponder m_address;
    bool m_bRunning = false;
};

}  // namespace platsim
