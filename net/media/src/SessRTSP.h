#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "MediaConn.h"
#include "RtpH264Depack.h"
#include "netcommon/NetLock.h"

namespace streamora {

// The live-video channel's media connection: RTSP 1.0 on the media server's TCP connection instead of the
// platform's connect request. OPTIONS, DESCRIBE, SETUP of the audio (interleaved 0-1) and the video track
// (2-3), PLAY; then interleaved RTP: H.264 through the depacketizer, audio payloads passed on unchanged,
// RTCP sender reports of the video track answered. SET_PARAMETER carries control texts, TEARDOWN ends it.
//
// A refused DESCRIBE, SETUP or PLAY (status outside 2xx) fails the connection with -4, so the channel reconnects.
// Servers that speak standard RTSP are served too: SETUP goes to the track's a=control when the SDP gives one
// (the platform's own URL with "/" otherwise), only tracks the SDP names are set up, and the SDP's
// sprop-parameter-sets feed the depacketizer.
//
// Whole frames go to the frame sink that the channel gives the session, called under the owner lock while a
// channel holds the session.
//
// Threads: OnConnSuc on a pool thread of the connect step, ProcRecvData on the connection pool's threads (never
// two at once), SetParameter on the channel's tick. m_sessionLock (a leaf) guards what they share: the CSeq
// counter, the pending requests, the URL and the session id. Everything else belongs to the receive path; the
// frame sink is set before the session is used.
class CSessRTSP : public CMediaConn {
public:
    // The User-Agent of every request.
    static constexpr const char* kUserAgent = "Geotrovix (6.1.0.1 2012-06-14)";
    static constexpr size_t kRecvBufferBytes = 102400;

    // A whole frame: data, length, frame type (FrameTypes.h), stamp halves.
    using FrameSink =
        std::function<void(const uint8_t* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh)>;

    CSessRTSP();
    ~CSessRTSP() override;

    // Before the session is used.
    void SetFrameSink(FrameSink sink) { m_frameSink = std::move(sink); }

    void OnConnSuc() override;
    int SendStop() override;
    void ProcRecvData(const uint8_t* pData, int nLength, int nExtra, const sockaddr_in* pPeer) override;

    // SET_PARAMETER with one header line "name: value"; 0 when sent.
    int SetParameter(const char* pszName, const char* pszValue);

    // The stream key text before Base64: session, 3, device id, channel, stream type (low byte, signed), and the
    // initialisation flag.
    static std::string MakeStreamKey(const std::string& session, const std::string& devIdno, int nChannel,
                                     int nStreamType, int nInitValue);

private:
    enum class Req { None = 0, Options = 1, Describe = 2, Setup = 3, Play = 4, SetParameter = 5, Teardown = 6 };
    enum { kTrackAudio = 0, kTrackVideo = 1 };
    struct Track {
        bool bPresent = false;  // named by the SDP
        int nRtpChannel = 0;
        int nRtcpChannel = 1;
        int nPayloadType = -1;
        std::string codec;
        uint32_t nClockRate = 90000;
        std::string control;
    };
    struct Pending {
        Req req = Req::None;
        int nTrack = -1;
    };

    void Prepare();
    // Formats and sends one request; extra header lines end with CR LF each. 0 when sent.
    int SendRequest(Req req, int nTrack, const std::string& uri, const std::string& extraHeaders);
    void SendSetup(int nTrack);
    void SendPlay();
    std::string TrackUri(int nTrack);

    // Works through the receive buffer; false when the connection failed meanwhile.
    bool ProcessBuffer();
    // 0: incomplete, wait; > 0: bytes consumed.
    size_t ProcessResponse();
    // false when the connection failed.
    bool OnResponse(const Pending& pending, int nStatus, std::string_view headers, std::string_view body);
    void ParseSdp(std::string_view sdp);
    void Dispatch(int nChannel, const uint8_t* pPacket, size_t nLength);
    void OnVideoFrame(const uint8_t* pData, size_t nLength, int nFrameType, uint32_t nStampLow, uint32_t nStampHigh);
    void Deliver(const uint8_t* pData, int nLength, int nFrameType, uint32_t nStampLow, uint32_t nStampHigh);

    // guarded by m_sessionLock
    netcommon::CNetLock m_sessionLock;
    uint32_t m_nCSeq = 0;
    std::map<uint32_t, Pending> m_pending;
    std::string m_url;
    std::string m_sessionId;

    FrameSink m_frameSink;

    // receive path (and Prepare before the first request)
    std::vector<uint8_t> m_buffer;
    bool m_bRtpMode = false;
    bool m_bFailed = false;
    Track m_tracks[2];
    std::string m_contentBase;
    int m_nSetupTrack = -1;
    CRtpH264Depack m_depack;
    uint32_t m_nLastVideoLow = 0;
    uint32_t m_nLastVideoHigh = 0;
};

}  // namespace streamora
