// Stopping and closing the voice channels while the microphone delivers its blocks without pause, as a real
// device does (its capture thread is nearly always inside the block callback): every stop, close and failed
// start returns (a stop that does not return within a generous bound is taken for a deadlock).

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChannelTestSupport.h"
#include "IOTalkback.h"
#include "MediaManager.h"
#include "MustReturn.h"
#include "streamora/streamora.h"

namespace streamtest {
namespace {

// The codec back-end reads its time scale when it is loaded, at the library's first start: from then on its
// silent microphone delivers a block, calls the channel back and at once reads the next, for every audio test
// of this program.
[[maybe_unused]] const bool kCaptureWithoutPause = setenv("REELVORA_TIME_SCALE", "0.000001", 1) == 0;

// Each stop deadlocked in a good part of the tries on a machine; rounds make a miss unlikely.
constexpr int kRounds = 5;

size_t FramesFromClients(const platsim::CMediaServer& server) {
    size_t n = 0;
    for (const auto& connection : server.Connections()) n += connection.framesIn;
    return n;
}

// One voice route of the library's exports.
struct Route {
    const char* name;
    std::function<int(STREAMORA_HANDLE*)> open;
    int (*start)(STREAMORA_HANDLE);
    int (*stop)(STREAMORA_HANDLE);
    int (*close)(STREAMORA_HANDLE);
    bool sends;  // the microphone's audio goes to the server
};

std::vector<Route> Routes() {
    return {
        {"talk-back", [](STREAMORA_HANDLE* h) { return STREAMORA_TBOpenTalkback("D1", 2, 0, h); },
         &STREAMORA_TBStartTalkback, &STREAMORA_TBStopTalkback, &STREAMORA_TBCloseTalkback, true},
        {"broadcast",
         [](STREAMORA_HANDLE* h) {
             if (STREAMORA_BCOpenBroadcast(h) != 0) return 1;
             return STREAMORA_BCAddDevice(*h, "D1", 2) | STREAMORA_BCAddDevice(*h, "D2", 1);
         },
         &STREAMORA_BCStartBroadcast, &STREAMORA_BCStopBroadcast, &STREAMORA_BCCloseBroadcast, true},
        {"listening", [](STREAMORA_HANDLE* h) { return STREAMORA_RAOpenRealAudio("D1", 2, 0, 0, 0, h); },
         &STREAMORA_RAStartRealAudio, &STREAMORA_RAStopRealAudio, &STREAMORA_RACloseRealAudio, false},
    };
}

class AudioStop : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        platsim::CMediaServer::Script script;
        script.echoTalkback = true;  // the device's answer plays on the channel's player
        script.keepBytes = false;
        m_media.SetScript(script);
    }

    // Starts the route and waits until the microphone's audio flows to the server.
    void StartFlowing(const Route& route, STREAMORA_HANDLE h) {
        const size_t nBefore = FramesFromClients(m_media);
        ASSERT_EQ(route.start(h), 0) << route.name;
        if (route.name == std::string("listening")) STREAMORA_RAPlaySound(h, 1);
        if (route.sends) {
            ASSERT_TRUE(WaitFor([&] { return FramesFromClients(m_media) >= nBefore + 50; }, 30s))
                << route.name << ": no audio reached the server";
        }
    }
};

TEST_F(AudioStop, StopAndCloseReturnWhileTheMicrophoneDeliversBlocksWithoutPause) {
    for (const Route& route : Routes()) {
        for (int round = 0; round < kRounds; ++round) {
            STREAMORA_HANDLE h = nullptr;
            ASSERT_EQ(route.open(&h), 0) << route.name;
            StartFlowing(route, h);
            testsupport::MustReturn(std::string(route.name) + " stop", [&] { EXPECT_EQ(route.stop(h), 0); });
            // Started again after the stop, then closed while it runs: the close stops it.
            StartFlowing(route, h);
            testsupport::MustReturn(std::string(route.name) + " close", [&] { EXPECT_EQ(route.close(h), 0); });
        }
    }
}

// A start that fails closes the microphone it opened, under the same conditions.
TEST_F(AudioStop, AFailedStartClosesTheMicrophoneWhileItDeliversBlocks) {
    streamora::CMediaManager* pManager = streamora::CMediaManager::GetInstance();
    const WORKVAT_HANDLE hPool = pManager->GetPool();
    class CSlowStart : public streamora::CIOTalkback {
    protected:
        bool OpenCapture() override {
            const bool bOpen = CIOTalkback::OpenCapture();
            std::this_thread::sleep_for(20ms);  // many blocks arrive before the start fails
            return bOpen;
        }
    };
    for (int round = 0; round < kRounds; ++round) {
        CSlowStart talk;
        talk.SetOpenParams("D1", 2, 0, 0);
        pManager->SetPool(nullptr);  // no pool to run the channel: Start fails
        testsupport::MustReturn("failed talk-back start", [&] { EXPECT_EQ(talk.StartTalkback(), 1); });
        pManager->SetPool(hPool);
    }
}

// The destructor of a running talk-back stops it.
TEST_F(AudioStop, DestroyingARunningTalkbackReturns) {
    for (int round = 0; round < 3 * kRounds; ++round) {
        auto pTalk = std::make_unique<streamora::CIOTalkback>();
        pTalk->SetOpenParams("D1", 2, 0, 0);
        const size_t nBefore = FramesFromClients(m_media);
        ASSERT_EQ(pTalk->StartTalkback(), 0);
        ASSERT_TRUE(WaitFor([&] { return FramesFromClients(m_media) >= nBefore + 50; }, 30s));
        testsupport::MustReturn("talk-back destructor", [&] { pTalk.reset(); });
    }
}

}  // namespace
}  // namespace streamtest
