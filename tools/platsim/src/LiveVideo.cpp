/*
 * Runs the RTSP media server on loopback and points the media-address responder at it. Start
 * scripts and starts the server first, then puts its port into the address script; Take passes
 * datagrams to the responder only while running.
 */
#include "LiveVideo.h"

#include "AudioTone.h"

#include "LiveVideoClip.h"

namespace platsim {

CLiveVideo::CLiveVideo() = default;

CLiveVideo::~CLiveVideo() {
    Stop();
}

std::vector<std::vector<uint8_t>> CLiveVideo::BuiltInClip() {
    return CRtspServer::AccessUnitsOf(std::vector<uint8_t>(kLiveVideoClip, kLiveVideoClip + sizeof kLiveVideoClip));
}

std::vector<std::vector<uint8_t>> CLiveVideo::BuiltInMainClip() {
    return CRtspServer::AccessUnitsOf(
        std::vector<uint8_t>(kLiveVideoMainClip, kLiveVideoMainClip + sizeof kLiveVideoMainClip));
}

bool CLiveVideo::Start(std::vector<std::vector<uint8_t>> accessUnits) {
    // A second Start keeps the running clip and ignores the one given.
    if (m_bRunning) return true;
    CRtspServer::Script script;
    if (accessUnits.empty()) {
        script.accessUnits = BuiltInMainClip();
        script.subStreamUnits = BuiltInClip();
    } else {
        // A caller's clip fills only accessUnits; subStreamUnits stays empty.
        script.accessUnits = std::move(accessUnits);
    }
    script.audio = ALawToneSecond();
    script.loop = true;
    script.frameIntervalMs = 40;
    // The stamp is the sending time, so a client can measure the latency from sending to showing.
    script.stampIsSendMs = true;
    m_rtsp.SetScript(script);
    if (!m_rtsp.Start("127.0.0.1")) return false;
    // The port is read after the server has started, since that is when it is bound.
    CMediaAddressResponder::Script address;
    address.first = "127.0.0.1";
    address.port = m_rtsp.Port();
    m_address.SetScript(address);
    // Set last, so that Take never answers before the address script is in place.
    m_bRunning = true;
    return true;
}

void CLiveVideo::Stop() {
    if (!m_bRunning) return;
    m_rtsp.Stop();
    m_bRunning = false;
}

bool CLiveVideo::Take(std::span<const uint8_t> datagram, const sockaddr_in& from,
                      const CMediaAddressResponder::Sender& send) {
    if (!m_bRunning) return false;
    return m_address.Take(datagram, from, send);
}

}  // namespace platsim
