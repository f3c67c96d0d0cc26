// Seeds of the streamora targets: what platsim's RTSP responder, media server, address responder and record
// service send a client.

#include <cstring>

#include "MediaAddressResponder.h"
#include "MediaServer.h"
#include "RecordServer.h"
#include "RtspServer.h"
#include "SeedMaker.h"
#include "netcommon/Wire.h"

namespace seeds {
namespace {

using platsim::CMediaServer;

// A file that can't be opened gives the same empty result as an empty one, so a caller can't tell
// a missing file by the return value. The read loop ends at the first block of zero bytes, which
// covers both the end of the file and a read error.
Bytes ReadFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    Bytes out;
    if (f == nullptr) return out;
    uint8_t block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) out.insert(out.end(), block, block + n);
    std::fclose(f);
    return out;
}

// The requests of the live channel's session, CSeq 1 to 5, as the client sends them.
std::vector<Bytes> RtspRequests(unsigned short port) {
    // All five requests are built before any reply is read, so the session id in the fourth and
    // fifth is a fixed text and not one taken from the answer to the first SETUP.
    const std::string url = "rtsp://127.0.0.1:" + std::to_string(port) + "/UywzLEQxLDIsMSwwLDA=";
    const std::string agent = "User-Agent: Geotrovix (6.1.0.1 2012-06-14)\r\n";
    return {
        Text("OPTIONS " + url + " RTSP/1.0\r\nCSeq: 1\r\n" + agent + "\r\n"),
        Text("DESCRIBE " + url + " RTSP/1.0\r\nCSeq: 2\r\n" + agent + "\r\n"),
        Text("SETUP " + url + "/ RTSP/1.0\r\nCSeq: 3\r\n" + agent +
             "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n\r\n"),
        Text("SETUP " + url + "/ RTSP/1.0\r\nCSeq: 4\r\n" + agent +
             "Session: 7F3A22B1\r\nTransport: RTP/AVP/TCP;unicast;interleaved=2-3\r\n\r\n"),
        Text("PLAY " + url + " RTSP/1.0\r\nCSeq: 5\r\n" + agent + "Session: 7F3A22B1\r\nRange: npt=0.000-\r\n\r\n")};
}

// The access units are loaded once and serve both halves: the sessions captured from a running
// server, and the packets made without one. Both take at most four units and accept fewer; with
// none, a depacketizer seed is just its control byte.
void RtspSeeds(const std::string& corpus, const std::string& testData) {
    const auto units = platsim::CRtspServer::LoadAccessUnits(testData + "/video/quadrants_cif.h264");
    struct Case {
        const char* name;
        bool standard;
        int describeStatus;
    };
    // The standard flag switches the track controls and the parameter sets in the SDP together.
    // The refused case differs from the platform one only in its DESCRIBE status.
    for (const Case& c :
         {Case{"seed-platform", false, 200}, Case{"seed-standard", true, 200}, Case{"seed-refused", false, 404}}) {
        platsim::CRtspServer server;
        platsim::CRtspServer::Script script;
        script.describeStatus = c.describeStatus;
        script.trackControls = c.standard;
        script.spropInSdp = c.standard;
        script.senderReport = true;
        // The first frames are enough: a key frame with its parameter sets and a few others.
        script.accessUnits.assign(units.begin(), units.begin() + std::min<size_t>(units.size(), 4));
        server.SetScript(script);
        // A server that doesn't start costs only its own seed; the remaining cases still run.
        if (!server.Start()) continue;
        const Bytes reply = TcpExchange(server.Port(), RtspRequests(server.Port()));
        server.Stop();
        // The leading 0x05 is the target's control byte: 1 + 5 * 97 makes it deliver the reply in
        // blocks of 486 bytes.
        Write(corpus, "rtsp_session_fuzz", c.name, Join({Bytes{0x05}, reply}));
    }

    // The depacketizer's own seeds: the interleaved packets of the first frames, cut out of their frames.
    uint16_t seq = 0;
    // Both passes packetize the same units with the same stamps, but share one sequence counter.
    for (const bool standard : {false, true}) {
        // The target adds 90 to the upper six bits, so 6 gives 96. The low bits 3 select the
        // standard clock and the out-of-band parameter sets: the byte is 24 for platform, 27 for
        // standard.
        Bytes seed{static_cast<uint8_t>((6 << 2) | (standard ? 3 : 0))};  // payload type 96
        for (size_t i = 0; i < std::min<size_t>(units.size(), 4); ++i) {
            const Bytes frames = platsim::CRtspServer::PacketizeFrame(units[i], &seq, 40 * i, 600);
            for (size_t at = 0; at + 4 <= frames.size();) {
                // The four-byte interleaved header holds the packet length in its last two bytes,
                // high byte first. The seed format wants it low byte first, so a length of 600 is
                // read as 02 58 and stored as 58 02.
                const size_t n = (size_t{frames[at + 2]} << 8) | frames[at + 3];
                seed.push_back(static_cast<uint8_t>(n));
                seed.push_back(static_cast<uint8_t>(n >> 8));
                seed.insert(seed.end(), frames.begin() + static_cast<long>(at + 4),
                            frames.begin() + static_cast<long>(at + 4 + n));
                at += 4 + n;
            }
        }
        Write(corpus, "rtp_depack_fuzz", standard ? "seed-standard" : "seed-platform", seed);
    }
}

// A data frame {word8, word12, data}.
Bytes DataFrame(uint32_t word8, uint32_t word12, const Bytes& data) {
    // The two words lead the payload, so a frame carries 8 bytes more than its data.
    Bytes payload(8, 0);
    netcommon::WriteU32(&payload[0], word8);
    netcommon::WriteU32(&payload[4], word12);
    payload.insert(payload.end(), data.begin(), data.end());
    return CMediaServer::MakeFrame(16, payload);
}

// What the media server sends a channel of the family after its connect request.
void MediaSeed(const std::string& corpus, const char* name, uint8_t family, uint16_t connectSub,
               std::vector<Bytes> frames) {
    CMediaServer server;
    CMediaServer::Script script;
    script.frames = std::move(frames);
    server.SetScript(script);
    if (!server.Start()) return;
    const Bytes reply = TcpExchange(server.Port(), {CtrlRequest(3, connectSub, 1, Bytes(48, 0))});
    server.Stop();
    // The target takes the family as the remainder by 7 and the block size from the quotient.
    // Family 4 gives 25: remainder 4, quotient 3, blocks of 1 + 3 * 181 = 544 bytes. The 7 must
    // stay equal to the target's kFamilies.
    Write(corpus, "media_frames_fuzz", name, Join({Bytes{static_cast<uint8_t>(family + 7 * 3)}, reply}));
}

// The family numbers passed here must match the cases of the target's MakeChannel; 5 and 6 come
// from PlaybackSeeds.
void MediaSeeds(const std::string& corpus) {
    Bytes audioHead = Text("KVAH");
    audioHead.resize(16, 0);
    audioHead[4] = 1;
    audioHead[6] = 1;
    netcommon::WriteU32(&audioHead[8], 8000);
    audioHead[14] = 8;
    Bytes audio(16 + 320, 0xD5);
    netcommon::WriteU32(&audio[8], 40);
    // The 0xD5 fill covered the 16-byte head too. Only its first 8 bytes are cleared, because the
    // word at offset 8 is already written.
    std::memset(audio.data(), 0, 8);
    const Bytes status = CMediaServer::MakeFrame(5, Bytes{0, 0, 0, 0});
    const Bytes heartbeat = CMediaServer::MakeFrame(6, {});
    const Bytes end = CMediaServer::MakeFrame(14, {});
    MediaSeed(corpus, "seed-live-audio", 0, 3,
              {status, CMediaServer::MakeFrame(12, audioHead), CMediaServer::MakeFrame(4, audio), heartbeat});
    MediaSeed(corpus, "seed-talkback", 1, 3,
              {CMediaServer::MakeFrame(12, audioHead), CMediaServer::MakeFrame(4, audio), status});
    Bytes device(40, 0);
    // The id and the number 1 at offset 36 are those of the device the target adds to its
    // broadcast channel.
    std::memcpy(device.data(), "D1", 2);
    netcommon::WriteU32(&device[36], 1);
    MediaSeed(corpus, "seed-broadcast", 2, 3, {CMediaServer::MakeFrame(23, device), heartbeat});
    Bytes picture(600, 0);
    picture[0] = 0xFF;
    picture[1] = 0xD8;
    // The first word is the piece's offset in the picture: 0 for the first 300 bytes, 300 for the
    // rest.
    MediaSeed(corpus, "seed-snapshot", 3, 5,
              {DataFrame(0, 3, Bytes(picture.begin(), picture.begin() + 300)),
               DataFrame(300, 3, Bytes(picture.begin() + 300, picture.end())), end});
    Bytes log(264, 0);
    log[0] = 26;
    log[1] = 12;
    log[2] = 13;
    std::memcpy(&log[8], "ignition on", 11);
    MediaSeed(corpus, "seed-query", 4, 5, {DataFrame(0, 23, log), DataFrame(0, 23, Bytes(100, 0x33)), end});
    MediaSeed(corpus, "seed-refused", 0, 3, {});
}

// Playback and download: the record service's playback of a short recording (file information, stream head,
// key and other frames), through a playback channel and a download.
void PlaybackSeeds(const std::string& corpus, const std::string& testData) {
    // One server answers both the playback request and the address request below, so it is stopped
    // only at the end.
    platsim::CRecordServer server;
    const std::string name = "/record/D1/H20261213-093000.mdvx";
    server.SetRecording(name, 1765618200000000ull,
                        platsim::CRecordServer::MakeRecording(ReadFile(testData + "/video/quadrants_cif.h264"), 1,
                                                              1765618200000000ull, 40000));
    if (!server.Start()) return;
    // Each text is limited to one byte less than its field: 31 of 32 for the device, 259 of 260
    // for the name set above.
    Bytes body(364, 0);
    netcommon::WriteU32(&body[0], 5);
    netcommon::WriteText(&body[4], 32, "D1", 31);
    netcommon::WriteText(&body[64], 260, name, 259);
    const Bytes reply = TcpExchange(server.Port(), {CtrlRequest(3, 5, 1, body)});
    // The same reply serves two families: 26 leaves remainder 5, playback, and 27 leaves 6, the
    // download that writes to a file.
    Write(corpus, "media_frames_fuzz", "seed-playback", Join({Bytes{5 + 7 * 3}, reply}));
    Write(corpus, "media_frames_fuzz", "seed-download", Join({Bytes{6 + 7 * 3}, reply}));

    // The address reply of the record service (3/2) and the found-file records of a search by date.
    Write(corpus, "addr_reply_fuzz", "seed-record-service",
          Join({Bytes{0}, UdpExchange(server.Port(), CtrlRequest(3, 1, 7, Bytes(408, 0)))}));
    platsim::CRecordServer::File file;
    file.devIdno = "D1";
    file.name = name;
    file.year = 2026;
    file.month = 12;
    file.day = 13;
    // 34200 is 9 * 3600 + 30 * 60, the 093000 of the file name; the end is ten minutes later.
    file.begSeconds = 34200;
    file.endSeconds = 34800;
    file.sizeBytes = 7340032;
    file.value252 = 1;
    file.value308 = 2;
    Write(corpus, "found_file_fuzz", "seed-record", platsim::CRecordServer::FoundRecord(file));
    server.Stop();
}

// These replies are built directly, with no server running. Their sequence is 7 because the target
// awaits that one, and the control byte 0 makes them come from the server asked.
void AddressSeeds(const std::string& corpus) {
    platsim::CMediaAddressResponder::Script script;
    script.first = "media.example.net";
    script.second = "127.0.0.1";
    script.third = "10.0.0.5";
    script.port = 6604;
    script.codec = 3;
    Write(corpus, "addr_reply_fuzz", "seed-media",
          Join({Bytes{0}, platsim::CMediaAddressResponder::BuildReply(script, 7)}));
    // Only the result changes; the addresses, port and codec stay as set above.
    script.result = 2;
    Write(corpus, "addr_reply_fuzz", "seed-refused",
          Join({Bytes{0}, platsim::CMediaAddressResponder::BuildReply(script, 7)}));
}

}  // namespace

void StreamoraSeeds(const std::string& corpus, const std::string& testData) {
    RtspSeeds(corpus, testData);
    MediaSeeds(corpus);
    PlaybackSeeds(corpus, testData);
    AddressSeeds(corpus);
}

}  // namespace seeds
