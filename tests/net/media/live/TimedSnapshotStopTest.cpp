// The timed-snapshot scheduler is changed while a picture callback is running and calls it: removing the
// picture's device channel or stopping the scheduler returns once that callback has.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ChannelTestSupport.h"
#include "MustReturn.h"
#include "SnapTask.h"
#include "netcommon/Wire.h"
#include "streamora/streamora.h"

namespace streamtest {
namespace {

using Bytes = std::vector<uint8_t>;

// Once armed, the picture callback stays in its call until the test's other thread is in its own call, then adds
// a device channel (which takes the scheduler's task lock).
struct ParkedPicture {
    std::atomic<bool> armed{true};
    std::atomic<bool> parked{false};
    std::atomic<bool> released{false};
    std::atomic<int> added{-1};

    static void OnPicture(const char*, int, const void*, int, void* pUser) {
        auto* self = static_cast<ParkedPicture*>(pUser);
        if (!self->armed.exchange(false)) return;
        self->parked = true;
        WaitFor([self] { return self->released.load(); }, 30s);
        std::this_thread::sleep_for(200ms);  // lets the other call get as far as it goes
        self->added = STREAMORA_SNSetSnapshotDev("D2", 3, 0, 60, 2, 1);
    }
};

class TimedSnapshotStop : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        streamora::CSnapTask::SetMsPerSecond(10);
        Bytes data(8);
        netcommon::WriteU32(data.data() + 4, 3);
        data.insert(data.end(), 100, 0x42);
        platsim::CMediaServer::Script script;
        script.frames = {platsim::CMediaServer::MakeFrame(16, data), platsim::CMediaServer::MakeFrame(14, {})};
        m_media.SetScript(script);
    }
    void TearDown() override {
        STREAMORA_SNStopSnapshotTimer();
        STREAMORA_SNSetSnapshotTimerDataCB(nullptr, nullptr);
        streamora::CSnapTask::SetMsPerSecond(1000);
        ChannelTest::TearDown();
    }
};

TEST_F(TimedSnapshotStop, RemovingOrStoppingWhileAPictureCallbackCallsTheSchedulerReturns) {
    struct Case {
        const char* name;
        std::function<int()> call;
    };
    const std::vector<Case> cases = {
        {"removing the device channel", [] { return STREAMORA_SNSetSnapshotDev("D1", 2, 1, 0, 0, 0); }},
        {"stopping the scheduler", [] { return STREAMORA_SNStopSnapshotTimer(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParkedPicture picture;
        ASSERT_EQ(STREAMORA_SNSetSnapshotTimerDataCB(&picture, &ParkedPicture::OnPicture), 0);
        ASSERT_EQ(STREAMORA_SNSetSnapshotTimerInterval(1), 0);
        ASSERT_EQ(STREAMORA_SNOpenSnapshotTimer(), 0);
        ASSERT_EQ(STREAMORA_SNSetSnapshotDev("D1", 2, 0, 60, 2, 1), 0);
        ASSERT_TRUE(WaitFor([&] { return picture.parked.load(); }, 20s)) << "no picture came";
        picture.released = true;
        testsupport::MustReturn(c.name, [&] { EXPECT_EQ(c.call(), 0); });
        EXPECT_TRUE(WaitFor([&] { return picture.added.load() != -1; }));
        STREAMORA_SNStopSnapshotTimer();
        STREAMORA_SNSetSnapshotTimerDataCB(nullptr, nullptr);
    }
}

}  // namespace
}  // namespace streamtest
