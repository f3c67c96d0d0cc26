/*
 * Checks how g_VideoDataRecv shares media channels. Subscribers with the same vehicle, channel and
 * stream type get one stream: the first opens it, the last to leave closes it. Each stream
 * remembers its last message and its header for those who join later. The tests fire messages and
 * frames by handle, numbered from 1 in the order of opening, and compare the fake media calls with
 * what each subscriber noted.
 */
#include <gtest/gtest.h>

#include "VideoTestSupport.h"
#include "video/player/PVRealPlay.h"
#include "video/stream/PVDataRecv.h"
#include "video/stream/VideoDataRecv.h"

using namespace videotest;

namespace {
class StreamRegistryTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        // Each vehicle gets one device with channels 1 to 4, so the channel indices 0 to 3 can be
        // opened and 7 cannot.
        AddVehicles({812, 5});
    }
};

// Returns the last n calls in order. The min keeps the start inside the vector when fewer than n
// were logged.
std::vector<std::string> Tail(const std::vector<std::string>& calls, size_t n) {
    return {calls.end() - static_cast<std::ptrdiff_t>(std::min(n, calls.size())), calls.end()};
}
}  // namespace

TEST_F(StreamRegistryTest, PlayersAndRecorderShareOneChannelWhichTheLastLeaveCloses) {
    TestCell cell1, cell2;
    CPVRealPlay player1, player2;
    player1.SetOwnerCell(&cell1);
    player2.SetOwnerCell(&cell2);
    RecordingSubscriber recorder;

    // The last argument of StartPreview is not the stream type: the players pass 0 and still share
    // the stream 812-2-1 with the recorder, which subscribes with type 1.
    EXPECT_EQ(player1.StartPreview(812, 2, 0), 1);
    EXPECT_EQ(player2.StartPreview(812, 2, 0), 1);
    g_VideoDataRecv.Subscribe(812, 2, 1, &recorder);

    EXPECT_EQ(Rec().Count("open "), 1);
    EXPECT_EQ(Rec().Count("open D812 2 1 0 1"), 1);
    EXPECT_EQ(Rec().Count("start 1 nowindow"), 1);
    EXPECT_EQ(MakeStreamKey(812, 2, 1), "812-2-1");
    ASSERT_NE(g_VideoDataRecv.Find(812, 2, 1), nullptr);
    // Two players and one recorder make 3 subscribers, so the first two to leave below must not
    // close the channel.
    EXPECT_EQ(g_VideoDataRecv.Find(812, 2, 1)->GetSubscriberCount(), 3);

    player1.StopPreview();
    g_VideoDataRecv.Unsubscribe(812, 2, 1, &recorder);
    EXPECT_EQ(Rec().Count("close 1"), 0);
    player2.StopPreview();
    // Callbacks cleared first, then stop, then close; the key is gone.
    EXPECT_EQ(Tail(Rec().Calls(), 4),
              (std::vector<std::string>{"msgcb clear 1", "datacb clear 1", "stop 1", "close 1"}));
    EXPECT_EQ(g_VideoDataRecv.Find(812, 2, 1), nullptr);
    EXPECT_EQ(g_VideoDataRecv.GetStreamCount(), 0);

    // The next subscription opens a new channel with no header and no message.
    RecordingSubscriber again;
    g_VideoDataRecv.Subscribe(812, 2, 1, &again);
    EXPECT_EQ(Rec().Count("open "), 2);
    CPVDataRecv* stream = g_VideoDataRecv.Find(812, 2, 1);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetLastMessage(), CPVDataRecv::kNoMessage);
    EXPECT_EQ(stream->WithHeader([](const BYTE*, int n) { return n; }), 0);
    g_VideoDataRecv.Unsubscribe(812, 2, 1, &again);
}

TEST_F(StreamRegistryTest, HeaderCacheGrowsOnlyAndLateSubscriberGetsHeaderFirst) {
    RecordingSubscriber early;
    g_VideoDataRecv.Subscribe(812, 2, 1, &early);
    CPVDataRecv* stream = g_VideoDataRecv.Find(812, 2, 1);
    ASSERT_NE(stream, nullptr);

    struct Case {
        int length;
        int capacity;
    };
    // The capacity is the length plus 32 when the buffer has to grow: 200 gives 232 and 300 gives
    // 332. The 100 bytes in between fit, so 232 stays while the reported length still drops to
    // 100.
    for (Case c : {Case{200, 232}, Case{100, 232}, Case{300, 332}}) {
        FireData(1, kFrameTypeHeader, c.length);
        EXPECT_EQ(stream->GetHeaderCapacity(), c.capacity) << c.length;
        EXPECT_EQ(stream->WithHeader([](const BYTE*, int n) { return n; }), c.length);
    }
    // No message yet: a newcomer hears nothing until the next one.
    EXPECT_TRUE(early.Events().empty());

    // This message is remembered by the stream, which is how the subscriber that joins next can
    // still receive it.
    FireMessage(1, 0);
    RecordingSubscriber late;
    g_VideoDataRecv.Subscribe(812, 2, 1, &late);
    FireData(1, kFrameTypeVideo, 40);

    // The header frame itself never reaches OnStreamData; each subscriber gets the cached one first.
    auto events = late.Events();
    // The newcomer has the remembered message from subscribing, then the 300-byte header and the
    // frame, both from the single frame fired.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, 'M');
    EXPECT_EQ(events[0].value, 0);
    EXPECT_EQ(events[1].type, kFrameTypeHeader);
    EXPECT_EQ(events[1].value, 300);
    EXPECT_EQ(events[2].type, kFrameTypeVideo);
    events = early.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, 'M');
    EXPECT_EQ(events[1].type, kFrameTypeHeader);

    g_VideoDataRecv.Unsubscribe(812, 2, 1, &early);
    g_VideoDataRecv.Unsubscribe(812, 2, 1, &late);
}

TEST_F(StreamRegistryTest, StreamTypesAreSeparateAndTwiceListedSubscribersGetFramesTwice) {
    RecordingSubscriber a;
    g_VideoDataRecv.Subscribe(5, 0, 0, &a);
    g_VideoDataRecv.Subscribe(5, 0, 1, &a);
    EXPECT_EQ(Rec().Count("open "), 2);
    EXPECT_EQ(g_VideoDataRecv.GetStreamCount(), 2);
    g_VideoDataRecv.Unsubscribe(5, 0, 1, &a);

    // A second listing under the same key opens no channel, but each frame is then delivered once
    // per listing.
    g_VideoDataRecv.Subscribe(5, 0, 0, &a);
    FireData(1, kFrameTypeKeyFrame, 10);
    EXPECT_EQ(a.Events().size(), 2u);
    // Removes one of the two listings, so the next frame adds one event, 2 + 1 = 3, and the
    // channel stays open until the last listing goes.
    g_VideoDataRecv.Unsubscribe(5, 0, 0, &a);
    FireData(1, kFrameTypeKeyFrame, 10);
    EXPECT_EQ(a.Events().size(), 3u);
    EXPECT_EQ(Rec().Count("close 1"), 0);
    g_VideoDataRecv.Unsubscribe(5, 0, 0, &a);
    EXPECT_EQ(Rec().Count("close 1"), 1);

    // Unknown keys and subscribers change nothing.
    g_VideoDataRecv.Unsubscribe(5, 0, 0, &a);
    // Without a stream under the key the answer is 0. A stream that exists but could not open
    // answers 1, as the next test shows, and makes no sound call.
    EXPECT_EQ(g_VideoDataRecv.PlaySound(5, 0, 0), 0);
    int rate = -1;
    EXPECT_EQ(g_VideoDataRecv.GetFlowRate(5, 0, 0, &rate), 0);
}

TEST_F(StreamRegistryTest, UnknownVehicleOrChannelLeavesTheStreamClosedAndSilent) {
    RecordingSubscriber a, b;
    g_VideoDataRecv.Subscribe(999, 0, 1, &a);  // no such vehicle
    g_VideoDataRecv.Subscribe(812, 7, 1, &b);  // no device holds channel 8
    EXPECT_EQ(Rec().Count("open "), 0);
    // The subscription is kept although nothing opened, so it has to be ended like any other
    // before the count returns to 0.
    ASSERT_NE(g_VideoDataRecv.Find(999, 0, 1), nullptr);
    EXPECT_FALSE(g_VideoDataRecv.Find(999, 0, 1)->IsOpen());
    EXPECT_EQ(g_VideoDataRecv.PlaySound(999, 0, 1), 1);
    EXPECT_EQ(Rec().Count("sound "), 0);
    g_VideoDataRecv.Unsubscribe(999, 0, 1, &a);
    g_VideoDataRecv.Unsubscribe(812, 7, 1, &b);
    EXPECT_EQ(g_VideoDataRecv.GetStreamCount(), 0);
}
