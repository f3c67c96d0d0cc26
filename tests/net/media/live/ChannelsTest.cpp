// Snapshot, transparent-query and live-audio channels against platsim's media endpoint: pieces assembled in
// place, bad pieces dropped, answers delivered, the end frame stopping the one-shot channels.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "ChannelTestSupport.h"
#include "IOBroadcast.h"
#include "IOQueryTransparent.h"
#include "IORealAudio.h"
#include "IOSnapshot.h"
#include "MediaManager.h"
#include "MediaTiming.h"
#include "IOTalkback.h"
#include "SnapTask.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"
#include "streamora/streamora.h"

namespace streamtest {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes DataFrame(uint32_t nWord0, uint32_t nKind, const Bytes& data) {
    Bytes payload(8);
    netcommon::WriteU32(payload.data(), nWord0);
    netcommon::WriteU32(payload.data() + 4, nKind);
    payload.insert(payload.end(), data.begin(), data.end());
    return platsim::CMediaServer::MakeFrame(16, payload);
}

struct Picture {
    std::mutex lock;
    Bytes bytes = Bytes(8192, 0);
    std::vector<std::pair<int, int>> pieces;  // offset, length
    static void OnPiece(const void* pPiece, int nLength, int nOffset, void* pUser) {
        auto* self = static_cast<Picture*>(pUser);
        std::lock_guard<std::mutex> guard(self->lock);
        self->pieces.emplace_back(nOffset, nLength);
        if (nOffset >= 0 && static_cast<size_t>(nOffset) + static_cast<size_t>(nLength) <= self->bytes.size())
            std::memcpy(self->bytes.data() + nOffset, pPiece, static_cast<size_t>(nLength));
    }
};

class Channels : public ChannelTest {};

TEST_F(Channels, SnapshotPiecesAssembledBadOnesDroppedEndFrameStopsIt) {
    Bytes picture(6144);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + 1);
    auto piece = [&](size_t at) { return Bytes(picture.begin() + at, picture.begin() + at + 2048); };
    platsim::CMediaServer::Script script;
    script.frames = {DataFrame(0, 3, piece(0)),
                     DataFrame(0xFFFFF000u, 3, Bytes(64, 0xEE)),  // would pass the end of any picture
                     DataFrame(4096, 3, piece(4096)),
                     DataFrame(0, 9, Bytes(16, 0xAA)),                      // another kind: not picture data
                     platsim::CMediaServer::MakeFrame(16, Bytes{1, 2, 3}),  // shorter than its head
                     DataFrame(2048, 3, piece(2048)),
                     platsim::CMediaServer::MakeFrame(14, {})};
    m_media.SetScript(script);

    CMessageLog log;
    Picture got;
    STREAMORA_HANDLE h = nullptr;
    ASSERT_EQ(STREAMORA_SNOpenSnapshotEx(&h, "D1", 2, 0x1A5), 0);
    ASSERT_EQ(STREAMORA_SNSetSnapMsgCB(h, &log, &CMessageLog::OnMessage), 0);
    ASSERT_EQ(STREAMORA_SNSetSnapDataCB(h, &got, &Picture::OnPiece), 0);
    ASSERT_EQ(STREAMORA_SNStartSnapshot(h), 0);
    EXPECT_EQ(STREAMORA_SNStartSnapshot(h), 1);
    ASSERT_TRUE(log.WaitCount(STREAMORA_REAL_MSG_FINISHED, 1)) << testing::PrintToString(log.Codes());
    {
        std::lock_guard<std::mutex> guard(got.lock);
        EXPECT_EQ(got.pieces, (std::vector<std::pair<int, int>>{{0, 2048}, {4096, 2048}, {2048, 2048}}));
        EXPECT_EQ(Bytes(got.bytes.begin(), got.bytes.begin() + 6144), picture);
    }
    EXPECT_EQ(log.Codes(), (std::vector<int>{STREAMORA_MSG_CONNECTED, STREAMORA_REAL_MSG_FINISHED}));
    const auto connections = m_media.Connections();
    ASSERT_EQ(connections.size(), 1u);
    const Bytes& request = connections[0].request;
    ASSERT_EQ(request.size(), 48u + 364u);
    EXPECT_EQ(netcommon::ReadU32(request.data() + 48), 1u);
    EXPECT_EQ(netcommon::ReadText(request.data() + 52, 32), "D1");
    EXPECT_EQ(netcommon::ReadU32(request.data() + 84), 2u);
    EXPECT_EQ(request[88], 0xA5);  // the option's low byte
    EXPECT_EQ(STREAMORA_SNStopSnapshot(h), 0);
    EXPECT_EQ(STREAMORA_SNCloseSnapshot(h), 0);
}

struct Answers {
    std::mutex lock;
    std::vector<Bytes> data;
    static void OnData(const void* pData, int nLength, void* pUser) {
        auto* self = static_cast<Answers*>(pUser);
        std::lock_guard<std::mutex> guard(self->lock);
        const auto* p = static_cast<const uint8_t*>(pData);
        self->data.emplace_back(p, p + nLength);
    }
};

TEST_F(Channels, TransparentQueryAnswersThenEnd) {
    Bytes record(300, 0);
    for (int i = 0; i < 7; ++i) record[i] = static_cast<uint8_t>(i + 1);
    std::memcpy(record.data() + 8, "disk full", 9);
    platsim::CMediaServer::Script script;
    script.frames = {DataFrame(0, 23, Bytes(100, 0x33)), DataFrame(0, 5, Bytes(10, 0)), DataFrame(0, 23, record),
                     platsim::CMediaServer::MakeFrame(14, {})};
    m_media.SetScript(script);

    CMessageLog log;
    Answers answers;
    STREAMORA_HANDLE h = nullptr;
    ASSERT_EQ(STREAMORA_QTOpenQueryTransparent(&h, "D1"), 0);
    ASSERT_EQ(STREAMORA_QTSetQueryTransparentMsgCB(h, &log, &CMessageLog::OnMessage), 0);
    ASSERT_EQ(STREAMORA_QTSetQueryTransparentDataCB(h, &answers, &Answers::OnData), 0);
    const std::string longParam(300, 'p');
    ASSERT_EQ(STREAMORA_QTStartQueryTransparent(h, 7, longParam.c_str()), 0);
    EXPECT_EQ(STREAMORA_QTStartQueryTransparent(h, 7, "x"), 1);
    ASSERT_TRUE(log.WaitCount(STREAMORA_REAL_MSG_FINISHED, 1));
    {
        std::lock_guard<std::mutex> guard(answers.lock);
        ASSERT_EQ(answers.data.size(), 2u);
        EXPECT_EQ(answers.data[0], Bytes(100, 0x33));
        EXPECT_EQ(answers.data[1], record);
    }
    const Bytes request = m_media.Connections()[0].request;
    ASSERT_EQ(request.size(), 48u + 364u);
    EXPECT_EQ(netcommon::ReadU32(request.data() + 48), 6u);
    EXPECT_EQ(netcommon::ReadU32(request.data() + 84), 7u);
    EXPECT_EQ(netcommon::ReadText(request.data() + 88, 256), std::string(255, 'p'));
    EXPECT_EQ(STREAMORA_QTStopQueryTransparent(h), 0);
    EXPECT_EQ(STREAMORA_QTCloseQueryTransparent(h), 0);
    EXPECT_EQ(STREAMORA_QTCloseQueryTransparent(nullptr), 1);
}

TEST_F(Channels, LiveAudioHeadAndFramesShortFramesDropped) {
    Bytes head(16, 0);
    std::memcpy(head.data(), "KVAH", 4);
    head[4] = 1;
    Bytes frame(20, 0);
    platsim::CMediaServer::Script script;
    script.frames = {platsim::CMediaServer::MakeFrame(12, head), platsim::CMediaServer::MakeFrame(4, frame),
                     platsim::CMediaServer::MakeFrame(4, Bytes(10, 0))};
    m_media.SetScript(script);
    CMessageLog log;
    streamora::CIORealAudio audio;
    audio.SetOpenParams("D1", 2, 0, 0);
    audio.SetMsgCallback(&log, &CMessageLog::OnMessage);
    ASSERT_EQ(audio.StartRealAudio(), 0);
    ASSERT_TRUE(WaitFor([&] { return audio.AudioFramesIn() == 1 && audio.AudioHeadsIn() == 1; }));
    EXPECT_EQ(log.Count(STREAMORA_MSG_CONNECTED), 1);
    EXPECT_EQ(netcommon::ReadU32(m_media.Connections()[0].request.data() + 48), 2u);
    EXPECT_EQ(audio.StopRealAudio(), 0);
    EXPECT_EQ(audio.StopRealAudio(), 1);
    STREAMORA_HANDLE h = nullptr;
    EXPECT_EQ(STREAMORA_RAOpenRealAudio("D1", 2, 0, 0, 0, nullptr), 1);
    ASSERT_EQ(STREAMORA_RAOpenRealAudio("D1", 2, 0, 0, 0, &h), 0);
    EXPECT_EQ(STREAMORA_RACloseRealAudio(h), 0);
}

size_t ThreadCount() {
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}

// The audio devices are opened before the channel starts; a start that fails closes them again, so no player,
// microphone or device thread outlives the failure.
TEST_F(Channels, AudioStartThatFailsClosesTheDevices) {
    streamora::CMediaManager* pManager = streamora::CMediaManager::GetInstance();
    const WORKVAT_HANDLE hPool = pManager->GetPool();
    const size_t nThreads = ThreadCount();
    const auto failStart = [&](auto& channel, auto start) {
        channel.SetOpenParams("D1", 2, 0, 0);
        pManager->SetPool(nullptr);  // no pool to run the channel: Start fails
        EXPECT_EQ(start(), 1);
        pManager->SetPool(hPool);
        EXPECT_EQ(channel.PlaySound(1), 1) << "no player is left open";
        EXPECT_EQ(ThreadCount(), nThreads) << "no device thread is left running";
    };
    {
        streamora::CIOTalkback talk;
        failStart(talk, [&] { return talk.StartTalkback(); });
    }
    {
        streamora::CIORealAudio audio;
        failStart(audio, [&] { return audio.StartRealAudio(); });
        ASSERT_EQ(audio.StartRealAudio(), 0);
        EXPECT_EQ(audio.PlaySound(1), 0) << "a started channel has its player";
        EXPECT_EQ(audio.StopRealAudio(), 0);
    }
    EXPECT_TRUE(WaitFor([&] { return ThreadCount() == nThreads; }));
}

// Talk-back and broadcast without a microphone or codec: a fixed head, frames queued by the test. The test can
// hold the ticks, so that frames queued together are there together for the next tick; Hold returns once a tick
// under way has ended.
template <typename Base>
class CQuietTalk : public Base {
public:
    ~CQuietTalk() override { this->StopTalkback(); }
    void OnTick() override {
        std::lock_guard<std::mutex> gate(m_gate);
        if (!m_bHold) Base::OnTick();
    }
    void Hold(bool bHold) {
        std::lock_guard<std::mutex> gate(m_gate);
        m_bHold = bHold;
    }

protected:
    bool OpenCapture() override { return true; }
    void OpenEncoder(uint32_t) override {
        const uint8_t head[16] = {'K', 'V', 'A', 'H', 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0, 0, 8, 0};
        this->SetHead(head, sizeof head);
    }

private:
    std::mutex m_gate;
    bool m_bHold = false;  // guarded by m_gate
};

std::vector<platsim::CMediaServer::Frame> FramesOfType(const platsim::CMediaServer& server, int nType) {
    std::vector<platsim::CMediaServer::Frame> out;
    const auto connections = server.Connections();
    if (connections.empty()) return out;
    for (const auto& f : connections[0].frames)
        if (f.type == nType) out.push_back(f);
    return out;
}

TEST_F(Channels, TalkbackHeadFirstThenAudioInBatchesOfFourOrFive) {
    CMessageLog log;
    CQuietTalk<streamora::CIOTalkback> talk;
    talk.SetOpenParams("D1", 2, 0, 0);
    talk.SetMsgCallback(&log, &CMessageLog::OnMessage);
    ASSERT_EQ(talk.StartTalkback(), 0);
    ASSERT_TRUE(m_media.WaitFor([](const auto& c) { return !c.empty() && !c[0].frames.empty(); }, 10000));
    EXPECT_EQ(m_media.Connections()[0].frames[0].type, 12);
    EXPECT_EQ(m_media.Connections()[0].frames[0].bytes.size(), 8u + 16u);

    const Bytes audio(100, 0x5A);
    for (int i = 0; i < 3; ++i) talk.QueueEncoded(audio.data(), 100, 1000u + i);
    WaitFor([] { return false; }, 100ms);  // several ticks
    EXPECT_TRUE(FramesOfType(m_media, 4).empty());
    EXPECT_EQ(talk.QueuedFrames(), 3);
    talk.QueueEncoded(audio.data(), 100, 1003);
    ASSERT_TRUE(WaitFor([&] { return FramesOfType(m_media, 4).size() == 4; }));
    const auto frames = FramesOfType(m_media, 4);
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i].bytes.size(), 124u);
        EXPECT_EQ(netcommon::ReadU32(frames[i].bytes.data() + 8), 0u);
        EXPECT_EQ(netcommon::ReadU32(frames[i].bytes.data() + 12), 100u);
        EXPECT_EQ(netcommon::ReadU32(frames[i].bytes.data() + 16), 1000u + i);
        EXPECT_EQ(Bytes(frames[i].bytes.begin() + 24, frames[i].bytes.end()), audio);
    }
    // Seven at once: a tick that came after the fourth would send four and leave three, too few for a batch.
    talk.Hold(true);
    for (int i = 0; i < 7; ++i) talk.QueueEncoded(audio.data(), 100, 2000u + i);
    talk.Hold(false);
    ASSERT_TRUE(WaitFor([&] { return FramesOfType(m_media, 4).size() == 9; }));
    EXPECT_EQ(talk.QueuedFrames(), 2);  // five went, two wait for more
    EXPECT_EQ(talk.StopTalkback(), 0);
}

TEST_F(Channels, BroadcastSendsItsSortedDeviceListAndEveryChange) {
    CMessageLog log;
    CQuietTalk<streamora::CIOBroadcast> cast;
    cast.SetMsgCallback(&log, &CMessageLog::OnMessage);
    EXPECT_EQ(cast.AddDevice("B", 2), 0);
    EXPECT_EQ(cast.AddDevice("A", 1), 0);
    EXPECT_EQ(cast.AddDevice("A", 1), 1);
    EXPECT_EQ(cast.AddDevice(std::string(40, 'x').c_str(), 1), 1);  // no room for its terminator
    EXPECT_EQ(cast.DevIdno(), "B");
    ASSERT_EQ(cast.StartTalkback(), 0);
    ASSERT_TRUE(log.WaitCount(STREAMORA_MSG_OK, 1));
    ASSERT_TRUE(WaitFor([&] { return FramesOfType(m_media, 22).size() == 1; }));
    auto lists = FramesOfType(m_media, 22);
    const Bytes& list = lists[0].bytes;
    ASSERT_EQ(list.size(), 100u);
    EXPECT_EQ(netcommon::ReadU16(list.data() + 6), 100u);
    EXPECT_EQ(netcommon::ReadU32(list.data() + 8), 2u);
    EXPECT_EQ(netcommon::ReadText(list.data() + 12, 40), "A");
    EXPECT_EQ(netcommon::ReadU32(list.data() + 52), 1u);
    EXPECT_EQ(netcommon::ReadText(list.data() + 56, 40), "B");
    EXPECT_EQ(netcommon::ReadU32(list.data() + 96), 2u);
    EXPECT_EQ(netcommon::ReadText(m_responder.Requests()[0].bytes.data() + 56, 32), "B");

    EXPECT_EQ(cast.AddDevice("C", 3), 0);  // goes to the server at once, not with the next removal
    ASSERT_TRUE(WaitFor([&] { return FramesOfType(m_media, 22).size() == 2; }));
    EXPECT_EQ(netcommon::ReadU32(FramesOfType(m_media, 22)[1].bytes.data() + 8), 3u);
    EXPECT_EQ(cast.DelDevice("A", 1), 0);
    EXPECT_EQ(cast.DelDevice("A", 1), 1);
    ASSERT_TRUE(WaitFor([&] { return FramesOfType(m_media, 22).size() == 3; }));
    EXPECT_EQ(netcommon::ReadU32(FramesOfType(m_media, 22)[2].bytes.data() + 8), 2u);
    EXPECT_EQ(cast.StopTalkback(), 0);
}

// Ticks wait until the channel has been told of its connection: one that ran while the broadcast was being told
// sent the list that the telling sends again.
TEST_F(Channels, BroadcastToldOfItsConnectionSlowlySendsItsListOnce) {
    class CSlowToTell : public CQuietTalk<streamora::CIOBroadcast> {
    public:
        void OnConnected() override {
            std::this_thread::sleep_for(300ms);  // many ticks of the pool
            CQuietTalk<streamora::CIOBroadcast>::OnConnected();
        }
    };
    CSlowToTell cast;
    ASSERT_EQ(cast.AddDevice("A", 1), 0);
    ASSERT_EQ(cast.StartTalkback(), 0);
    ASSERT_TRUE(WaitFor([&] { return !FramesOfType(m_media, 22).empty(); }));
    WaitFor([] { return false; }, 300ms);
    EXPECT_EQ(FramesOfType(m_media, 22).size(), 1u);
    EXPECT_EQ(cast.StopTalkback(), 0);
}

// The first device added names the channel's device, which every reconnect puts in its address request: the
// list may change on the caller's thread while a reconnect on a pool thread reads it (ThreadSanitizer watches).
TEST_F(Channels, BroadcastDeviceChangesWhileItReconnects) {
    m_addrScript.result = 1;  // every address request fails: the channel asks again and again
    m_responder.SetScript(m_addrScript);
    // Scaled, so that it asks often; a reply that comes too late fails the request all the same.
    streamora::SetMediaTiming(streamora::ScaledMediaTiming(kTimeScale));
    CQuietTalk<streamora::CIOBroadcast> cast;
    const auto idno = [](int i) { return "BROADCAST-DEVICE-" + std::to_string(i); };  // longer than inline text
    ASSERT_EQ(cast.AddDevice(idno(0).c_str(), 1), 0);
    ASSERT_EQ(cast.StartTalkback(), 0);
    ASSERT_TRUE(m_responder.WaitRequests(2, 10000));
    const size_t nBefore = m_responder.Requests().size();
    // Changed as fast as the caller can until ten more requests came: by the clock, since a fast build makes
    // any number of changes in the second those requests take.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    int i = 0;
    while (m_responder.Requests().size() < nBefore + 10 && std::chrono::steady_clock::now() < deadline) {
        EXPECT_EQ(cast.DelDevice(idno(i).c_str(), 1), 0);
        ++i;
        EXPECT_EQ(cast.AddDevice(idno(i).c_str(), 1), 0);  // the only device again: it names the channel
    }
    EXPECT_EQ(cast.StopTalkback(), 0);
    const auto requests = m_responder.Requests();
    ASSERT_GE(requests.size(), nBefore + 10);
    const std::string named = netcommon::ReadText(requests.back().bytes.data() + 56, 32);
    EXPECT_EQ(named.rfind("BROADCAST-DEVICE-", 0), 0u) << named;
    EXPECT_EQ(cast.DevIdno(), idno(i));
}

struct TimedPictures {
    std::mutex lock;
    std::vector<Bytes> pictures;
    static void OnPicture(const char* pszDevIdno, int nChannel, const void* pPicture, int nLength, void* pUser) {
        auto* self = static_cast<TimedPictures*>(pUser);
        EXPECT_STREQ(pszDevIdno, "D1");
        EXPECT_EQ(nChannel, 2);
        const auto* p = static_cast<const uint8_t*>(pPicture);
        std::lock_guard<std::mutex> guard(self->lock);
        self->pictures.emplace_back(p, p + nLength);
    }
    size_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return pictures.size();
    }
};

TEST_F(Channels, TimedSnapshotsComeInBurstsThenEveryPeriod) {
    constexpr DWORD kMsPerSecond = 10;  // 2 s → 20 ms, 60 s → 600 ms
    streamora::CSnapTask::SetMsPerSecond(kMsPerSecond);
    const Bytes piece(1000, 0x42);
    platsim::CMediaServer::Script script;
    script.frames = {DataFrame(0, 3, piece), DataFrame(0xFFFFF000u, 3, Bytes(64, 1)),
                     platsim::CMediaServer::MakeFrame(14, {})};
    m_media.SetScript(script);
    TimedPictures got;
    ASSERT_EQ(STREAMORA_SNSetSnapshotTimerDataCB(&got, &TimedPictures::OnPicture), 0);
    ASSERT_EQ(STREAMORA_SNSetSnapshotTimerInterval(1), 0);
    ASSERT_EQ(STREAMORA_SNOpenSnapshotTimer(), 0);
    const DWORD nAdded = GetTickCount();
    ASSERT_EQ(STREAMORA_SNSetSnapshotDev("D1", 2, 0, 60, 2, 3), 0);
    EXPECT_EQ(STREAMORA_SNSetSnapshotDev("D1", 2, 0, 60, 2, 3), 1);  // present
    EXPECT_EQ(STREAMORA_SNSetSnapshotDev("D9", 2, 2, 60, 2, 3), 1);  // absent
    ASSERT_TRUE(WaitFor([&] { return got.Count() >= 4; }, 20s));
    const auto requests = m_responder.Requests();
    ASSERT_GE(requests.size(), 4u);
    // Counted from the adding, before which no shot began: a request arrives a while after its shot began, and
    // an earlier one that was slower to arrive would shorten the distance between the two.
    EXPECT_GE(requests[1].tick - nAdded, 2 * kMsPerSecond);
    EXPECT_GE(requests[2].tick - nAdded, 4 * kMsPerSecond);
    EXPECT_GE(requests[3].tick - nAdded, 60 * kMsPerSecond);  // the next burst: one period after the adding
    {
        std::lock_guard<std::mutex> guard(got.lock);
        for (const auto& picture : got.pictures) EXPECT_EQ(picture, piece);
    }
    EXPECT_EQ(STREAMORA_SNSetSnapshotDev("D1", 2, 1, 0, 0, 0), 0);
    EXPECT_EQ(STREAMORA_SNStopSnapshotTimer(), 0);
    STREAMORA_SNSetSnapshotTimerDataCB(nullptr, nullptr);
    streamora::CSnapTask::SetMsPerSecond(1000);
}

// STREAMORA_UnInitialize stops the scheduler while the pool still runs: its tasks are gone, and a library
// started again runs it again once it is opened.
TEST_F(Channels, TimedSnapshotsStopWithTheLibrary) {
    streamora::CSnapTask::SetMsPerSecond(10);
    platsim::CMediaServer::Script script;
    script.frames = {DataFrame(0, 3, Bytes(100, 0x42)), platsim::CMediaServer::MakeFrame(14, {})};
    m_media.SetScript(script);
    TimedPictures got;
    ASSERT_EQ(STREAMORA_SNSetSnapshotTimerDataCB(&got, &TimedPictures::OnPicture), 0);
    ASSERT_EQ(STREAMORA_SNSetSnapshotTimerInterval(1), 0);
    ASSERT_EQ(STREAMORA_SNOpenSnapshotTimer(), 0);
    ASSERT_EQ(STREAMORA_SNSetSnapshotDev("D1", 2, 0, 60, 2, 1), 0);
    ASSERT_TRUE(WaitFor([&] { return got.Count() >= 1; }));

    EXPECT_EQ(STREAMORA_UnInitialize(), 0);
    EXPECT_EQ(STREAMORA_SNSetSnapshotDev("D1", 2, 1, 0, 0, 0), 1) << "no task is left";

    ASSERT_EQ(STREAMORA_Initialize(0), 0);
    const size_t nBefore = got.Count();
    ASSERT_EQ(STREAMORA_SNOpenSnapshotTimer(), 0);
    ASSERT_EQ(STREAMORA_SNSetSnapshotDev("D1", 2, 0, 60, 2, 1), 0);
    EXPECT_TRUE(WaitFor([&] { return got.Count() > nBefore; })) << "the scheduler runs in the new pool";
    EXPECT_EQ(STREAMORA_SNStopSnapshotTimer(), 0);
    STREAMORA_SNSetSnapshotTimerDataCB(nullptr, nullptr);
    streamora::CSnapTask::SetMsPerSecond(1000);
}

// At exit without STREAMORA_UnInitialize the library stops before the scheduler goes, so no pool thread runs a
// scheduler that has been destroyed. The pause registered here runs after every exit handler made later (a
// scheduler made on first use, as it was) and before the library's own stop, with the pool still running.
TEST_F(Channels, TimedSnapshotsOutliveThePoolAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, in which the scheduler is made below
    EXPECT_EXIT(
        {
            std::atexit([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
            STREAMORA_SNSetSnapshotTimerInterval(1);
            STREAMORA_SNOpenSnapshotTimer();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace streamtest
