// The live-video channel against platsim's RTSP responder: the exact requests, every picture of the fixture
// decoded, the RTCP answer, pan-tilt-zoom requests one per tick, refused steps and a silent server.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "AudioTone.h"
#include "IORealPlay.h"
#include "RtspText.h"
#include "SessRTSP.h"
#include "LiveTestSupport.h"
#include "MediaTiming.h"
#include "netcommon/FrameTypes.h"
#include "TestSurface.h"
#include "VideoFixture.h"
#include "platform/Time.h"
#include "streamora/streamora.h"

namespace livetest {
namespace {

constexpr int kKey = kFrameTypeKey;
constexpr int kOther = kFrameTypeOther;

// Builds the exact text of a request for comparison. Each header passed in more must end with its
// own CRLF, because the CRLF added last is the blank line that closes the request; with more empty
// it directly follows the User-Agent line.
std::string Req(const std::string& line, int cseq, const std::string& more = std::string()) {
    return line + "\r\nCSeq: " + std::to_string(cseq) + "\r\nUser-Agent: Geotrovix (6.1.0.1 2012-06-14)\r\n" + more +
           "\r\n";
}

// A live channel whose ticks the test can hold, so that requests queue between two ticks. Hold returns once
// a tick under way has ended, however slow the machine.
class CGatedRealPlay : public streamora::CIORealPlay {
public:
    // Stopped here and not left to the base destructor: by then m_gate and the OnTick override
    // would be gone, while a tick could still need them.
    ~CGatedRealPlay() override { StopRealPlay(); }
    void OnTick() override {
        // The gate stays locked for the whole base tick, which is what makes Hold wait for one
        // under way. A tick that finds m_bHold set does nothing and is not made up later, so
        // queued requests stay where they are until a tick after the release.
        std::lock_guard<std::mutex> gate(m_gate);
        if (!m_bHold) CIORealPlay::OnTick();
    }
    void Hold(bool bHold) {
        std::lock_guard<std::mutex> gate(m_gate);
        m_bHold = bHold;
    }

private:
    std::mutex m_gate;
    bool m_bHold = false;  // guarded by m_gate
};

// Closes a handle when a test ends early, before the log its callbacks write to goes.
struct CCloseOnExit {
    STREAMORA_HANDLE h = nullptr;
    ~CCloseOnExit() {
        if (h != nullptr) STREAMORA_CloseRealPlay(h);
    }
    // Closes early so that the test can check the result. Clearing h keeps the destructor from
    // closing the same handle again.
    int Close() {
        const int n = STREAMORA_CloseRealPlay(h);
        h = nullptr;
        return n;
    }
};

class LiveVideo : public LiveTest {
protected:
    // Runs once, before the first test's SetUp initialises the library. The last argument makes
    // this value replace one already in the environment.
    static void SetUpTestSuite() { setenv("REELVORA_TIME_SCALE", "0.05", 1); }

    // Opens device D1, channel 2, stream type 1, the same values ExpectedUrl builds its key from.
    // Both callbacks are registered before the caller starts the channel, so message 0 and the
    // first frame cannot be missed.
    STREAMORA_HANDLE Open(CLiveLog* pLog) {
        STREAMORA_HANDLE h = nullptr;
        EXPECT_EQ(STREAMORA_OpenRealPlay("D1", 2, 1, 0, 0, &h), 0);
        EXPECT_NE(h, nullptr);
        STREAMORA_SetRealMsgCallBack(h, pLog, &CLiveLog::OnMessage);
        STREAMORA_SetRealDataCallBack(h, pLog, &CLiveLog::OnData);
        return h;
    }
};

TEST_F(LiveVideo, ExactRequestsThenEveryPictureOfTheFixtureDecoded) {
    const auto units = platsim::CRtspServer::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_cif.h264"));
    // Later waits use both units.size() and kQuadrantFrames, so the two must agree before anything
    // is started.
    ASSERT_EQ(static_cast<int>(units.size()), testsupport::kQuadrantFrames);
    platsim::CRtspServer::Script script;
    script.accessUnits = units;
    m_rtsp.SetScript(script);

    testsupport::TestSurface surface;
    const HWND window = surface.AddWindow(352, 288);
    CLiveLog log;
    log.KeepBytes(false);
    STREAMORA_HANDLE h = Open(&log);
    // Declared after the log and the surface: locals are destroyed in reverse order, so a failed
    // ASSERT closes the channel while both still exist.
    CCloseOnExit closer{h};
    // Starts at -1 so that the 0 expected below shows the call writes the rate even when it
    // returns 1.
    int nRate = -1;
    EXPECT_EQ(STREAMORA_GetFlowRate(h, &nRate), 1);  // not started
    EXPECT_EQ(nRate, 0);
    EXPECT_EQ(STREAMORA_PtzCtrl(h, 1, 2, 3), 1);
    ASSERT_EQ(STREAMORA_StartRealPlay(h, window, 0), 0);
    EXPECT_EQ(STREAMORA_StartRealPlay(h, window, 0), 1);

    ASSERT_TRUE(WaitFor([&] { return log.FrameCount() >= units.size(); })) << log.FrameCount();
    // The raw data callback and the window are separate ends of the channel, so having received
    // the frames does not yet mean that they were shown.
    ASSERT_TRUE(surface.WaitPresented(window, testsupport::kQuadrantFrames));
    EXPECT_EQ(STREAMORA_GetFlowRate(h, &nRate), 0);

    const auto frames = log.Frames();
    ASSERT_EQ(frames.size(), units.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].type, i == 0 ? kKey : kOther) << i;
        // Stamps advance by 40 per picture from 0, so picture 3 carries 120.
        EXPECT_EQ(frames[i].low, static_cast<int>(40 * i)) << i;  // the stamps as the server wrote them
    }
    // Message 0 came once the PLAY answer was in, before any frame could.
    ASSERT_FALSE(log.Codes().empty());
    EXPECT_EQ(log.Codes().front(), 0);

    const auto connections = m_rtsp.Connections();
    ASSERT_EQ(connections.size(), 1u);
    const std::string url = ExpectedUrl(m_rtsp.Port());
    // The second SETUP and the PLAY repeat the session id, which the first SETUP cannot have yet.
    // The two SETUPs ask for the channel pairs 0-1 and 2-3, and CSeq counts on from 1 without a
    // gap.
    const std::vector<std::string> expected = {
        Req("OPTIONS " + url + " RTSP/1.0", 1),
        Req("DESCRIBE " + url + " RTSP/1.0", 2),
        Req("SETUP " + url + "/ RTSP/1.0", 3, "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n"),
        Req("SETUP " + url + "/ RTSP/1.0", 4,
            "Session: 7F3A22B1\r\nTransport: RTP/AVP/TCP;unicast;interleaved=2-3\r\n"),
        Req("PLAY " + url + " RTSP/1.0", 5, "Session: 7F3A22B1\r\nRange: npt=0.000-\r\n"),
    };
    ASSERT_GE(connections[0].requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(connections[0].requests[i], expected[i]);

    EXPECT_EQ(STREAMORA_StopRealPlay(h), 0);
    // The size is compared first, so requests[5] is read only when it exists. It is the sixth
    // request, right after the five above; rfind from position 0 tests for a prefix.
    ASSERT_TRUE(m_rtsp.WaitFor(
        [](const auto& c) { return c[0].requests.size() == 6 && c[0].requests[5].rfind("TEARDOWN ", 0) == 0; }, 10000));
    EXPECT_EQ(STREAMORA_StopRealPlay(h), 1);
    EXPECT_EQ(closer.Close(), 0);
}

// platsim's demo channels: main streams loop the D1 clip, sub streams the CIF one, and once the client asks for
// the audio a G.711 tone follows each picture with its stamp.
TEST_F(LiveVideo, TheStreamTypeChoosesTheClipAndAudioFollowsEachPicture) {
    // Both clips are served by one script, so the size of the decoded picture tells which of them
    // the server chose for the requested stream type.
    platsim::CRtspServer::Script script;
    script.accessUnits = platsim::CRtspServer::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_d1.h264"));
    script.subStreamUnits = platsim::CRtspServer::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_cif.h264"));
    script.audio = platsim::ALawToneSecond();
    script.loop = true;  // pictures still come when the audio is asked for
    ASSERT_FALSE(script.accessUnits.empty());
    m_rtsp.SetScript(script);

    struct Case {
        int streamType;
        int width, height;
    };
    for (const Case c : {Case{0, 704, 576}, Case{1, 352, 288}}) {
        SCOPED_TRACE(c.streamType);
        testsupport::TestSurface surface;
        const HWND window = surface.AddWindow(352, 288, true);
        CLiveLog log;
        STREAMORA_HANDLE h = nullptr;
        ASSERT_EQ(STREAMORA_OpenRealPlay("D1", 2, c.streamType, 0, 0, &h), 0);
        CCloseOnExit closer{h};
        STREAMORA_SetRealDataCallBack(h, &log, &CLiveLog::OnData);
        ASSERT_EQ(STREAMORA_StartRealPlay(h, window, 0), 0);
        const auto audioFrames = [&] {
            std::vector<CLiveLog::Frame> audio;
            // Works on a fresh copy of the log at each call, so the result grows between calls
            // while the returned frames stay fixed.
            for (auto& f : log.Frames())
                if (f.type == kFrameTypeAudio) audio.push_back(f);
            return audio;
        };
        // A picture has to be shown first: audio follows pictures, so its absence before that
        // point would prove nothing.
        ASSERT_TRUE(surface.WaitPresented(window, 1));
        EXPECT_TRUE(audioFrames().empty()) << "audio before it was asked for";
        ASSERT_EQ(STREAMORA_PlaySound(h, 1), 0);
        ASSERT_TRUE(WaitFor([&] { return audioFrames().size() >= 2; }));
        // The server keeps the connection of the previous case in its list, so the newest one is
        // at the back.
        EXPECT_TRUE(m_rtsp.Connections().back().audioAsked);
        EXPECT_EQ(surface.LastPlanes(window).width, c.width);
        EXPECT_EQ(surface.LastPlanes(window).height, c.height);

        const auto audio = audioFrames();
        // At G.711's 8000 one-byte samples a second, 320 bytes last 40 ms, the time of one
        // picture.
        const std::vector<uint8_t> tone(script.audio.begin(), script.audio.begin() + 320);
        EXPECT_EQ(audio[0].bytes, tone);
        // The stamps of the pictures they follow: one picture apart, counted round the looping clip, since the
        // two can fall on either side of its restart.
        const auto& clip = c.streamType == 0 ? script.accessUnits : script.subStreamUnits;
        const int period = 40 * static_cast<int>(clip.size());
        EXPECT_EQ(audio[0].low % 40, 0);
        // The remainder in C++ keeps the sign of the dividend, hence the added period. For a clip
        // of 50 pictures the period is 2000: stamps 1960 and then 0 differ by -1960, and adding
        // 2000 gives 40, the same as for two neighbours inside the clip.
        EXPECT_EQ(((audio[1].low - audio[0].low) % period + period) % period, 40);
        EXPECT_EQ(closer.Close(), 0);
    }
}

TEST_F(LiveVideo, TheStreamTypeIsReadFromTheUrlsKey) {
    const auto url = [](const std::string& key) {
        return "rtsp://127.0.0.1:554/" +
               streamora::Base64Encode(reinterpret_cast<const uint8_t*>(key.data()), key.size());
    };
    struct Case {
        std::string url;
        int streamType;
    };
    // The first two keys come from MakeStreamKey and give back the stream type put into them. The
    // others must yield -1 and not a plausible type: hand-written keys that do not fit, a last
    // part that is not Base64, and text without a slash.
    for (const auto& c :
         {Case{ExpectedUrl(554), 1}, Case{url(streamora::CSessRTSP::MakeStreamKey(kSession, "D1", 2, 0, 0)), 0},
          Case{url("s,3,D1,0,-1,0,0"), -1}, Case{url("s,3,D1"), -1}, Case{url("s,3,D1,0,12345,0"), -1},
          Case{"rtsp://127.0.0.1:554/%%%", -1}, Case{"no slash", -1}}) {
        EXPECT_EQ(platsim::CRtspServer::StreamTypeOfUrl(c.url), c.streamType) << c.url;
    }
}

TEST_F(LiveVideo, SenderReportAnsweredAndPanTiltZoomOnePerTick) {
    platsim::CRtspServer::Script script;
    script.senderReport = true;
    m_rtsp.SetScript(script);
    CLiveLog log;
    // Used directly instead of through a handle, because the test has to hold its ticks. It is
    // declared after the log so that it is stopped and destroyed first.
    CGatedRealPlay channel;
    channel.SetOpenParams("D1", 2, 1, 0);
    channel.SetMsgCallback(&log, &CLiveLog::OnMessage);
    ASSERT_EQ(channel.StartRealPlay(nullptr, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return log.Count(0) == 1; }));

    ASSERT_TRUE(m_rtsp.WaitFor([](const auto& c) { return !c.empty() && !c[0].packets.empty(); }, 10000));
    auto connections = m_rtsp.Connections();
    const auto& report = connections[0].senderReport;
    ASSERT_EQ(report.size(), 28u);
    // The answer has its own first 4 bytes and then repeats bytes 4 to 27 of the report, which
    // makes 28 bytes again. It is expected on channel 3, from the pair 2-3 of the second SETUP.
    std::vector<uint8_t> expected = {0x81, 0xC8, 0x00, 0x18};
    expected.insert(expected.end(), report.begin() + 4, report.begin() + 28);
    EXPECT_EQ(connections[0].packets[0].first, 3);
    EXPECT_EQ(connections[0].packets[0].second, expected);

    // With ticks held nothing leaves the queue, so its limit shows: six requests go in, each call
    // returns 0, yet five remain. The values checked below start at 2, so the oldest was the one
    // dropped.
    channel.Hold(true);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(channel.PtzCtrl(i, i, i), 0);
    EXPECT_EQ(channel.PtzQueued(), 5u);
    channel.Hold(false);
    // Five requests started the play and five pan-tilt-zoom requests follow, which makes ten.
    ASSERT_TRUE(m_rtsp.WaitFor([](const auto& c) { return c[0].requests.size() >= 10; }, 10000));
    // The condition is never true, so this simply waits out the 50 ms; an eleventh request
    // arriving meanwhile fails the exact count below.
    WaitFor([] { return false; }, 50ms);  // nothing further may come
    connections = m_rtsp.Connections();
    ASSERT_EQ(connections[0].requests.size(), 10u);
    // Request 5 + i carries CSeq 6 + i and the value i + 2: for i = 0 that is CSeq 6 with 2,2,2,
    // and for i = 4 CSeq 10 with 6,6,6.
    for (int i = 0; i < 5; ++i) {
        const std::string value = std::to_string(i + 2);
        EXPECT_EQ(connections[0].requests[5 + i],
                  Req("SET_PARAMETER " + ExpectedUrl(m_rtsp.Port()) + " RTSP/1.0", 6 + i,
                      "Session: 7F3A22B1\r\nPtzCtrl: " + value + "," + value + "," + value + "\r\n"));
    }

    channel.PlaySound(1);  // asks the server for audio at the next tick
    ASSERT_TRUE(m_rtsp.WaitFor([](const auto& c) { return c[0].requests.size() >= 11; }, 10000));
    EXPECT_NE(m_rtsp.Connections()[0].requests[10].find("\r\nOpenAudio: 1\r\n"), std::string::npos);
}

TEST_F(LiveVideo, RefusedOrUnansweredStepsFailWithMinus4AndStartOverWithOptions) {
    struct Case {
        const char* name;
        platsim::CRtspServer::Script script;
    };
    platsim::CRtspServer::Script silent;
    silent.answerDescribe = false;
    platsim::CRtspServer::Script refusedPlay;
    refusedPlay.playStatus = 454;
    platsim::CRtspServer::Script refusedSetup;
    refusedSetup.setupStatus = 461;
    platsim::CRtspServer::Script refusedDescribe;
    refusedDescribe.describeStatus = 404;
    const Case cases[] = {{"DESCRIBE unanswered", silent},
                          {"PLAY 454", refusedPlay},
                          {"SETUP 461", refusedSetup},
                          {"DESCRIBE 404", refusedDescribe}};
    // The time-outs are what this test is about: scaled like the rest.
    streamora::SetMediaTiming(streamora::ScaledMediaTiming(kTimeScale));
    const streamora::MediaTiming timing = streamora::GetMediaTiming();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_rtsp.SetScript(c.script);
        // Connections of earlier cases stay in the server's list. This case's first attempt is
        // therefore at index nBase and its retry at nBase + 1.
        const size_t nBase = m_rtsp.Connections().size();
        CLiveLog log;
        STREAMORA_HANDLE h = Open(&log);
        CCloseOnExit closer{h};
        // Taken before the start, so the measured time also includes connecting. That can only
        // lengthen it, which suits a check for a minimum.
        const DWORD nStart = GetTickCount();
        ASSERT_EQ(STREAMORA_StartRealPlay(h, nullptr, 0), 0);
        ASSERT_TRUE(WaitFor([&] { return log.Count(-4) >= 1; }));
        // From the callback, not from when this thread saw it: a loaded machine can wake this thread late.
        const DWORD nFailed = log.FirstTick(-4);
        // Only the silent server makes the channel wait out its reply time; a refusal is an answer
        // and may fail the step at once.
        if (!c.script.answerDescribe) {
            EXPECT_GE(nFailed - nStart, timing.connectReplyMs);
        }
        EXPECT_EQ(log.Count(0), 0);
        // A new connection starts again with OPTIONS after the retry pause.
        ASSERT_TRUE(m_rtsp.WaitFor(
            [&](const auto& conns) { return conns.size() >= nBase + 2 && !conns[nBase + 1].requests.empty(); }, 20000));
        // Only a lower bound is checked, since a loaded machine may retry late. The unsigned
        // subtraction stays right when the tick counter wraps to 0.
        EXPECT_GE(GetTickCount() - nFailed, timing.addrRetryMs);
        EXPECT_EQ(m_rtsp.Connections()[nBase + 1].requests[0].rfind("OPTIONS ", 0), 0u);
        EXPECT_EQ(closer.Close(), 0);
    }
}

TEST_F(LiveVideo, SdpTrackControlsAndParameterSetsOfAStandardServerAreUsed) {
    auto units = platsim::CRtspServer::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_cif.h264"));
    ASSERT_FALSE(units.empty());
    // The key frame without its parameter sets: they come from the SDP only.
    auto first = platsim::CRtspServer::SplitUnits(units[0]);
    platsim::CRtspServer::Script script;
    script.trackControls = true;
    script.spropInSdp = true;
    script.accessUnits = units;
    std::vector<uint8_t> idrOnly;
    for (const auto& unit : first) {
        // The low five bits of a unit's first byte are its H.264 type: 7 is a sequence parameter
        // set, 8 a picture parameter set. A first byte of 0x67, for instance, gives 7. These units
        // go to the SDP instead of the stream.
        if ((unit[0] & 0x1F) == 7 || (unit[0] & 0x1F) == 8) {
            script.parameterSets.push_back(unit);
            continue;
        }
        // The units are used here without start codes, so each one kept gets its four-byte code
        // back.
        idrOnly.insert(idrOnly.end(), {0, 0, 0, 1});
        idrOnly.insert(idrOnly.end(), unit.begin(), unit.end());
    }
    // One set of each kind is expected in the fixture; without them the stripped key frame would
    // test nothing.
    ASSERT_EQ(script.parameterSets.size(), 2u);
    script.accessUnits[0] = idrOnly;
    m_rtsp.SetScript(script);

    CLiveLog log;
    STREAMORA_HANDLE h = Open(&log);
    CCloseOnExit closer{h};
    ASSERT_EQ(STREAMORA_StartRealPlay(h, nullptr, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return log.FrameCount() >= units.size(); }));
    const auto frames = log.Frames();
    EXPECT_EQ(frames[0].type, kKey);
    std::vector<uint8_t> expected;  // parameter sets put back in front; the delimiter is not passed on
    for (const auto& unit : first) {
        // Type 9 is the access unit delimiter. The remaining units keep the order they had in the
        // fixture, so the channel must put the sets from the SDP in the places they were taken
        // from.
        if ((unit[0] & 0x1F) == 9) continue;
        expected.insert(expected.end(), {0, 0, 0, 1});
        expected.insert(expected.end(), unit.begin(), unit.end());
    }
    EXPECT_EQ(frames[0].bytes, expected);
    // The connection that played: on a loaded machine an earlier attempt may have timed out and started over.
    const auto connections = m_rtsp.Connections();
    // The iterator points into the local copy, so it stays valid while the server goes on
    // recording.
    const auto played = std::find_if(connections.begin(), connections.end(), [](const auto& c) { return c.playing; });
    ASSERT_NE(played, connections.end());
    const auto& requests = played->requests;
    ASSERT_GE(requests.size(), 4u);
    const std::string url = ExpectedUrl(m_rtsp.Port());
    // Requests 0 and 1 are OPTIONS and DESCRIBE, so the SETUPs are at 2 and 3. Their URLs must end
    // in the track controls from the SDP, where the server without them gets a bare slash.
    EXPECT_EQ(requests[2].rfind("SETUP " + url + "/trackID=0 RTSP/1.0\r\n", 0), 0u);
    EXPECT_EQ(requests[3].rfind("SETUP " + url + "/trackID=1 RTSP/1.0\r\n", 0), 0u);
    EXPECT_EQ(closer.Close(), 0);
}

TEST_F(LiveVideo, OpenAndHandleArguments) {
    EXPECT_EQ(STREAMORA_OpenRealPlay("D1", 2, 1, 0, 0, nullptr), 1);
    EXPECT_EQ(STREAMORA_StartRealPlay(nullptr, nullptr, 0), 1);
    // A value that is neither null nor a handle from OpenRealPlay must be refused with 1 like the
    // null handle above.
    EXPECT_EQ(STREAMORA_PtzCtrl(reinterpret_cast<STREAMORA_HANDLE>(-1), 1, 1, 1), 1);
    CLiveLog log;
    STREAMORA_HANDLE h = Open(&log);
    // The channel is opened but not started, and closing it in that state must still return 0.
    CCloseOnExit closer{h};
    EXPECT_EQ(STREAMORA_GetDivRect(h, 0, 0), 1);  // no own decoder
    EXPECT_EQ(STREAMORA_SetVolume(h, 50), 1);
    EXPECT_EQ(STREAMORA_CaptureJPEG(h, "/nonexistent/x.jpg"), 1);
    EXPECT_EQ(closer.Close(), 0);
}

}  // namespace
}  // namespace livetest
