#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "MediaTestTiming.h"
#include "MediaTiming.h"
#include "RecordTestSupport.h"
#include "TempDir.h"
#include "TestSurface.h"

namespace recordtest {
namespace {

using platsim::CRecordServer;

class CCodes {
public:
    static void OnMessage(int nCode, void* pUser) {
        auto* pThis = static_cast<CCodes*>(pUser);
        std::lock_guard<std::mutex> lock(pThis->m_lock);
        pThis->m_codes.push_back(nCode);
    }
    bool Has(int nCode) const {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::find(m_codes.begin(), m_codes.end(), nCode) != m_codes.end();
    }

private:
    mutable std::mutex m_lock;
    std::vector<int> m_codes;
};

std::vector<CRecordServer::PlayFrame> MakeFrames(uint64_t nBase) {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    EXPECT_NE(data, nullptr);
    const std::string text =
        testsupport::ReadFile(std::filesystem::path(data == nullptr ? "." : data) / "video/quadrants_cif.h264");
    return CRecordServer::MakeRecording(std::vector<uint8_t>(text.begin(), text.end()), 2, nBase, kRecordFrameUs);
}

class PlaybackDecodeTest : public RecordTest {
protected:
    static void SetUpTestSuite() {
        // The back-end's pacing runs twenty times faster.
        setenv("REELVORA_TIME_SCALE", "0.05", 1);
    }
    void SetUp() override {
        RecordTest::SetUp();
        streamora::SetMediaTiming(streamtest::ScaledPeriodsFullWaits(kTimeScale));
        ASSERT_EQ(STREAMORA_Initialize(0), 0);
        STREAMORA_SetDirSvr("127.0.0.1", m_server.Port());
        STREAMORA_SetSession(kSession);
    }
    void TearDown() override {
        STREAMORA_UnInitialize();
        streamora::ResetMediaTiming();
        RecordTest::TearDown();
    }
    // Plays the six-second recording into the window; null when it does not start.
    STREAMORA_HANDLE PlayIntoWindow(HWND window, CCodes* codes) {
        const SearchFileRecord record = FoundRecord(kRecordName, 3606);
        STREAMORA_HANDLE h = nullptr;
        EXPECT_EQ(STREAMORA_PBOpenPlayBack(&h), 0);
        STREAMORA_PBSetPlayMsgCallBack(h, codes, &CCodes::OnMessage);
        if (STREAMORA_PBStartPlayback(h, &record, 0, 0, 0, 0, window, 0) == 0) return h;
        ADD_FAILURE() << "the playback does not start";
        STREAMORA_PBClosePlayback(h);
        return nullptr;
    }
};

// The frames of a recording played back into a window are decoded by framix and shown; after the server's end
// the buffer plays out and the channel says so, the position at the last frame. The decoder reports only the
// low half of the played stamp: stamps cross a multiple of 2^32 microseconds every 71.6 minutes, and past it the
// position goes on growing instead of dropping to 0.
TEST_F(PlaybackDecodeTest, PlayedFramesDecodeAndPlayOut) {
    constexpr uint64_t kWrap = 325447ull << 32;
    struct Case {
        const char* what;
        uint64_t base;
    };
    for (const Case& c : {Case{"stamps within one low half", kRecordBaseUs},
                          Case{"the low half wraps a second into the file", kWrap - 1000000}}) {
        SCOPED_TRACE(c.what);
        const auto frames = MakeFrames(c.base);
        m_server.SetRecording(kRecordName, c.base, frames);

        testsupport::TestSurface surface;
        const HWND window = surface.AddWindow(352, 288);
        CCodes codes;
        STREAMORA_HANDLE h = PlayIntoWindow(window, &codes);
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(surface.WaitPresented(window, 20));
        EXPECT_TRUE(WaitFor([&] { return codes.Has(STREAMORA_MSG_PLAY_DRAINED); }, 30s));
        EXPECT_GE(surface.Presented(window), 100);
        int ms = -1;
        EXPECT_EQ(STREAMORA_PBGetPlayTime(h, &ms), 0);
        EXPECT_EQ(static_cast<uint64_t>(ms), (frames.back().stamp - c.base) / 1000) << "the last frame played";
        EXPECT_EQ(STREAMORA_PBClosePlayback(h), 0);
    }
}

}  // namespace
}  // namespace recordtest
