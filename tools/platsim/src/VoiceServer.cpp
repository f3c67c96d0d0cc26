/*
 * Runs one media server for the voice channels and answers address requests that point clients to
 * it. Start loads the tone script and starts the media server, then hands its port to the address
 * responder. Take passes voice requests to that responder while the server is running. GetCounts
 * keeps no tally of its own but derives its figures from the media server's connection list.
 */
#include "VoiceServer.h"

#include <algorithm>

#include "AudioTone.h"
#include "netcommon/FrameTypes.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"

namespace platsim {

namespace {

// Where an address request carries its record's request type.
constexpr size_t kAddressRecordOffset = 52;
// 320 samples at 8000 a second last 40 ms, which makes 25 frames a second. The assertion keeps
// that a whole number, so the frames cover the second with no samples left over; a change to one
// of these values has to keep the interval in step.
constexpr int kSampleRate = 8000;
constexpr int kFrameSamples = 320;  // 40 ms
constexpr int kFramesPerSecond = kSampleRate / kFrameSamples;
constexpr size_t kAudioHeadBytes = 16;
constexpr DWORD kFrameIntervalMs = 40;
static_assert(kSampleRate % kFrameSamples == 0);

std::vector<uint8_t> Frame(int type, const std::vector<uint8_t>& payload) {
    return CMediaServer::MakeFrame(type, payload);
}

}  // namespace

// A-law takes one byte a sample, so a payload is 16 head bytes plus 320 bytes of tone. The stamp
// at offset 8 counts milliseconds from the start: frame 0 has 0, frame 24 has 960.
std::vector<std::vector<uint8_t>> CVoiceServer::ToneFrames() {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> head(kAudioHeadBytes, 0);
    head[0] = 'K';
    head[1] = 'V';
    head[2] = 'A';
    head[3] = 'H';
    netcommon::WriteU16(head.data() + 4, static_cast<uint16_t>(kCodecALaw));
    netcommon::WriteU16(head.data() + 6, 1);
    netcommon::WriteU32(head.data() + 8, kSampleRate);
    netcommon::WriteU16(head.data() + 12, 0);
    netcommon::WriteU16(head.data() + 14, 8);
    frames.push_back(Frame(netcommon::kFrameAudioHead, head));
    const std::vector<uint8_t> second = ALawToneSecond();
    for (int f = 0; f < kFramesPerSecond; ++f) {
        std::vector<uint8_t> payload(kAudioHeadBytes + kFrameSamples, 0);
        netcommon::WriteU32(payload.data() + 4, kFrameSamples);
        netcommon::WriteU32(payload.data() + 8, static_cast<uint32_t>(f) * kFrameIntervalMs);
        std::copy_n(second.begin() + f * kFrameSamples, kFrameSamples, payload.begin() + kAudioHeadBytes);
        frames.push_back(Frame(netcommon::kFrameAudio, payload));
    }
    return frames;
}

bool CVoiceServer::Start() {
    if (m_bRunning) return true;
    std::vector<std::vector<uint8_t>> tone = ToneFrames();
    CMediaServer::Script script;
    // Status 0 right behind the reply: the channel is up. Then the tone's head (a talk-back plays its echo
    // with its own head, which follows).
    std::vector<uint8_t> ok(4, 0);
    script.frames = {Frame(netcommon::kFrameStatus, ok), tone.front()};
    script.flowIntervalMs = kFrameIntervalMs;
    // The head at index 0 already went into the opening frames, so only the 25 audio frames become
    // the flow.
    script.audioFrames.assign(tone.begin() + 1, tone.end());
    script.echoTalkback = true;
    script.keepBytes = false;
    m_media.SetScript(script);
    // The port is read only after this succeeds, because the address reply has to name the port
    // the media server really listens on. On failure the running flag stays false and Start can be
    // tried again.
    if (!m_media.Start("127.0.0.1")) return false;
    CMediaAddressResponder::Script address;
    address.first = "127.0.0.1";
    address.port = m_media.Port();
    address.codec = kCodecALaw;
    m_address.SetScript(address);
    m_bRunning = true;
    return true;
}

void CVoiceServer::Stop() {
    if (!m_bRunning) return;
    m_media.Stop();
    m_bRunning = false;
}

CVoiceServer::Counts CVoiceServer::GetCounts() const {
    Counts counts;
    for (const CMediaServer::Connection& c : m_media.Connections()) {
        if (c.requestType == kRequestTalkback) counts.echoed += c.framesOut;
        if (c.requestType == kRequestLiveAudio) counts.toneFrames += c.framesOut;
        // The frame totals above include closed connections; the counts below cover open ones
        // only. Moving this check up would make the totals drop whenever a client hangs up.
        if (c.closed) continue;
        if (c.requestType == kRequestTalkback) ++counts.talkbacks;
        if (c.requestType == kRequestLiveAudio) ++counts.audios;
        if (c.requestType == kRequestBroadcast) {
            ++counts.broadcasts;
            // Assigned rather than added: with several open broadcasts the last one in the list
            // decides.
            counts.broadcastDevices = c.listedDevices;
        }
    }
    return counts;
}

bool CVoiceServer::IsVoiceRequest(std::span<const uint8_t> datagram) {
    // The type is a four-byte value at offset 52, so anything under 56 bytes is turned away before
    // the read.
    if (datagram.size() < kAddressRecordOffset + 4) return false;
    const uint32_t type = netcommon::ReadU32(datagram.data() + kAddressRecordOffset);
    return type == kRequestLiveAudio || type == kRequestTalkback || type == kRequestBroadcast;
}

bool CVoiceServer::Take(std::span<const uint8_t> datagram, const sockaddr_in& from,
                        const CMediaAddressResponder::Sender& send) {
    // False means the datagram was not handled here, either because the server is stopped or
    // because the request is of another kind.
    if (!m_bRunning || !IsVoiceRequest(datagram)) return false;
    return m_address.Take(datagram, from, send);
}

}  // namespace platsim
