// The live channel against an RTSP server that nobody here wrote: GStreamer's, from Debian's packages,
// serving H.264 from x264 over interleaved TCP. Skipped when GStreamer, its RTSP server or x264 is missing.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "LiveTestSupport.h"
#include "RtspText.h"
#include "SessRTSP.h"
#include "TestSurface.h"
#include "netcommon/FrameTypes.h"
#include "streamora/streamora.h"
#include "WaitUntil.h"

namespace livetest {
namespace {

constexpr int kPictures = 250;  // 10 s at 25 pictures a second
// The server goes on sending past what the test reads: at its end of stream the channel reconnects, and a
// server whose media has ended refuses that, which a loaded machine can reach before the checks below.
constexpr int kServedPictures = 3 * kPictures;

// The server script as a child process: its first line says where it listens; closing its stdin ends it.
class CGstServer {
public:
    ~CGstServer() { Stop(); }

    // The port, or 0 with the reason when the server cannot run here.
    unsigned short Start(const std::string& mount, int nPictures, std::string* pReason) {
        if (::access("/usr/bin/python3", X_OK) != 0) {
            *pReason = "no /usr/bin/python3";
            return 0;
        }
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return 0;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const std::string pictures = std::to_string(nPictures);
            ::execl("/usr/bin/python3", "python3", ORVANE_GST_RTSP_SCRIPT, mount.c_str(), pictures.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_stdin = in[1];
        std::string line;
        char c = 0;
        pollfd fd{out[0], POLLIN, 0};
        while (::poll(&fd, 1, 20000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        if (line.rfind("READY ", 0) != 0) {
            *pReason = "GStreamer's RTSP server with x264 is not installed";
            Stop();
            return 0;
        }
        return static_cast<unsigned short>(std::atoi(line.c_str() + 6));
    }

    void Stop() {
        if (m_stdin >= 0) ::close(m_stdin);
        m_stdin = -1;
        if (m_pid > 0) {
            int status = 0;
            if (!testsupport::WaitUntil([&] { return ::waitpid(m_pid, &status, WNOHANG) != 0; },
                                        std::chrono::seconds(2))) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
            }
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
};

class GstRtsp : public LiveTest {
protected:
    static void SetUpTestSuite() { setenv("REELVORA_TIME_SCALE", "0.05", 1); }
};

TEST_F(GstRtsp, TenSecondsPlayedAndEveryPictureDecoded) {
    const std::string key = streamora::CSessRTSP::MakeStreamKey(kSession, "D1", 2, 1, 0);
    const std::string mount = "/" + streamora::Base64Encode(reinterpret_cast<const uint8_t*>(key.data()), key.size());
    CGstServer server;
    std::string reason;
    const unsigned short nPort = server.Start(mount, kServedPictures, &reason);
    if (nPort == 0) GTEST_SKIP() << reason;
    SetMediaPort(nPort);

    testsupport::TestSurface surface;
    const HWND window = surface.AddWindow(320, 240);
    CLiveLog log;
    log.KeepBytes(false);
    STREAMORA_HANDLE h = nullptr;
    ASSERT_EQ(STREAMORA_OpenRealPlay("D1", 2, 1, 0, 0, &h), 0);
    STREAMORA_SetRealMsgCallBack(h, &log, &CLiveLog::OnMessage);
    STREAMORA_SetRealDataCallBack(h, &log, &CLiveLog::OnData);
    ASSERT_EQ(STREAMORA_StartRealPlay(h, window, 0), 0);

    struct CloseOnExit {
        STREAMORA_HANDLE h;
        ~CloseOnExit() { STREAMORA_CloseRealPlay(h); }
    } closer{h};
    ASSERT_TRUE(WaitFor([&] { return log.FrameCount() >= kPictures; }, 40s))
        << log.FrameCount() << " frames, " << log.Codes().size() << " messages";
    ASSERT_TRUE(surface.WaitPresented(window, kPictures, 20000)) << surface.Presented(window);
    const auto frames = log.Frames();
    EXPECT_GE(frames.size(), static_cast<size_t>(kPictures));
    EXPECT_EQ(frames.front().type, kFrameTypeKey);
    EXPECT_EQ(log.Count(0), 1);
    EXPECT_EQ(log.Count(-4), 0);
    server.Stop();
}

}  // namespace
}  // namespace livetest
