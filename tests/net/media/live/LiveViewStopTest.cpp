// The own decoder of a live channel is closed, opened anew and given other callbacks while one of its callbacks
// is running and calls the channel: each of these calls returns once that callback has.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LiveTestSupport.h"
#include "MustReturn.h"
#include "TestSurface.h"
#include "VideoFixture.h"
#include "streamora/streamora.h"

namespace livetest {
namespace {

// A display callback that, once armed, stays in its call until the test's other thread is in its own call, and
// then sets the channel's volume (which takes the channel's decoder lock).
struct ParkedDisplay {
    STREAMORA_HANDLE h = nullptr;
    std::atomic<bool> armed{false};
    std::atomic<bool> parked{false};
    std::atomic<bool> released{false};

    static void OnDisplay(HDC, int, int, int, int, int, int, void* pUser) {
        auto* self = static_cast<ParkedDisplay*>(pUser);
        if (self->armed.exchange(false)) {
            self->parked = true;
            WaitFor([self] { return self->released.load(); }, 30s);
            std::this_thread::sleep_for(200ms);  // lets the other call get as far as it goes
        }
        STREAMORA_SetVolume(self->h, 50);
    }
};

class LiveViewStop : public LiveTest {
protected:
    static void SetUpTestSuite() { setenv("REELVORA_TIME_SCALE", "0.05", 1); }
};

TEST_F(LiveViewStop, TheOwnDecoderChangesWhileItsCallbackUsesTheChannel) {
    platsim::CRtspServer::Script script;
    script.accessUnits = platsim::CRtspServer::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_cif.h264"));
    script.loop = true;
    script.frameIntervalMs = 10;
    ASSERT_FALSE(script.accessUnits.empty());
    m_rtsp.SetScript(script);

    testsupport::TestSurface surface;
    const HWND window = surface.AddWindow(352, 288);
    ParkedDisplay display;
    ASSERT_EQ(STREAMORA_OpenRealPlay("D1", 2, 1, 0, 0, &display.h), 0);
    const STREAMORA_HANDLE h = display.h;
    const auto onDisplay = reinterpret_cast<void*>(&ParkedDisplay::OnDisplay);
    ASSERT_EQ(STREAMORA_SetRealDisplayCallBack(h, &display, onDisplay), 0);
    ASSERT_EQ(STREAMORA_StartRealPlay(h, window, 0), 0);

    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"StopView", [&] { EXPECT_EQ(STREAMORA_StopView(h), 0); }},
        {"StartView on an open view", [&] { EXPECT_EQ(STREAMORA_StartView(h, window, 0), 0); }},
        {"SetRealDisplayCallBack", [&] { EXPECT_EQ(STREAMORA_SetRealDisplayCallBack(h, &display, onDisplay), 0); }},
        {"StopRealPlay", [&] { EXPECT_EQ(STREAMORA_StopRealPlay(h), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (STREAMORA_StartRealPlay(h, window, 0) != 0) STREAMORA_StartView(h, window, 0);
        display.parked = false;
        display.released = false;
        display.armed = true;
        ASSERT_TRUE(WaitFor([&] { return display.parked.load(); })) << "no picture was displayed";
        display.released = true;
        testsupport::MustReturn(c.name, c.call);
    }
    EXPECT_EQ(STREAMORA_CloseRealPlay(h), 0);
}

}  // namespace
}  // namespace livetest
