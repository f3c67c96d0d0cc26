/*
 * Serves one fixed picture as the snapshot of every channel. Start cuts the picture into frames,
 * hands them to a media server as its script and prepares an address responder that points at that
 * server. Take then passes only snapshot address requests to the responder, so a client first
 * learns the address and port here and then fetches the frames from the media server.
 */
#include "DemoSnapshots.h"

#include <algorithm>

#include "netcommon/Wire.h"

namespace platsim {
namespace {

constexpr size_t kAddrRequestKind = 48;    // the channel kind of a media-address request
constexpr size_t kAddrRequestRecord = 52;  // its channel record, which starts with the request type
constexpr uint32_t kKindFile = 2;
constexpr uint32_t kRequestSnapshot = 1;
constexpr int kFrameData = 16;
constexpr int kFrameAllSent = 14;
constexpr uint32_t kKindPicture = 3;
constexpr size_t kPieceBytes = 16384;

}  // namespace

std::vector<std::vector<uint8_t>> CDemoSnapshots::PictureFrames(const std::vector<uint8_t>& picture) {
    std::vector<std::vector<uint8_t>> frames;
    // A picture of 40000 bytes gives pieces at offsets 0, 16384 and 32768, the last 7232 bytes
    // long; an empty picture gives only the end frame.
    for (size_t at = 0; at < picture.size(); at += kPieceBytes) {
        const size_t length = std::min(kPieceBytes, picture.size() - at);
        std::vector<uint8_t> payload(8 + length);
        netcommon::WriteU32(payload.data(), static_cast<uint32_t>(at));
        netcommon::WriteU32(payload.data() + 4, kKindPicture);
        std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(at), length, payload.begin() + 8);
        frames.push_back(CMediaServer::MakeFrame(kFrameData, payload));
    }
    frames.push_back(CMediaServer::MakeFrame(kFrameAllSent, {}));
    return frames;
}

bool CDemoSnapshots::Start(std::vector<uint8_t> picture) {
    if (m_bRunning) return true;
    CMediaServer::Script script;
    script.frames = PictureFrames(picture);
    m_media.SetScript(script);
    if (!m_media.Start("127.0.0.1")) return false;
    CMediaAddressResponder::Script address;
    address.first = address.second = address.third = "127.0.0.1";
    // The port is read after the media server has started, because the responder must announce the
    // one in use.
    address.port = m_media.Port();
    m_address.SetScript(address);
    m_bRunning = true;
    return true;
}

void CDemoSnapshots::Stop() {
    if (!m_bRunning) return;
    m_media.Stop();
    m_bRunning = false;
}

bool CDemoSnapshots::Take(std::span<const uint8_t> datagram, const sockaddr_in& from,
                          const CMediaAddressResponder::Sender& send) {
    // The size check comes before the reads: both fields are four bytes wide and the later one
    // ends at byte 56.
    if (!m_bRunning || datagram.size() < kAddrRequestRecord + 4) return false;
    if (netcommon::ReadU32(datagram.data() + kAddrRequestKind) != kKindFile ||
        netcommon::ReadU32(datagram.data() + kAddrRequestRecord) != kRequestSnapshot)
        return false;
    return m_address.Take(datagram, from, send);
}

}  // namespace platsim
