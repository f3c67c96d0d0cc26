/*
 * Drives one download queue by hand, passing in the message numbers a download would report, and
 * compares the row states after each move. The steps of the first test build on each other: a row
 * has to be started before a message can end it, and row numbers are positions in the list. The
 * second test covers the static text helpers, which need no queue.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "playback/logic/DownloadQueue.h"

namespace {

DownloadItem Item(const char* path, int location = 2) {
    DownloadItem item;
    std::strcpy(item.file.szFile, path);
    std::strcpy(item.file.szDevIdno, "DEV01");
    item.location = location;
    return item;
}

std::vector<DownloadState> States(const CDownloadQueue& queue) {
    std::vector<DownloadState> states;
    for (size_t i = 0; i < queue.Size(); ++i) states.push_back(queue.Item(i).state);
    return states;
}

using S = DownloadState;

// One row downloads at a time; finish (3, or 1 with 63), failure, stop and continue move rows as the list
// shows them, and a message after the download ended moves nothing.
TEST(DownloadQueueTest, StatesOfTheRows) {
    CDownloadQueue queue;
    queue.Add(Item("/a"), false);
    queue.Add(Item("/b"), true);
    queue.Add(Item("/c"), false);
    queue.Add(Item("/d"), false);
    EXPECT_EQ(States(queue), (std::vector{S::kWaiting, S::kFinished, S::kWaiting, S::kWaiting}));
    EXPECT_TRUE(queue.IsQueued(Item("/b").file, 2));
    EXPECT_FALSE(queue.IsQueued(Item("/b").file, 4)) << "another location";
    EXPECT_FALSE(queue.IsQueued(Item("/B").file, 2)) << "case-sensitive";

    ASSERT_EQ(queue.NextWaiting(), 0);
    queue.MarkStarted(0, true);
    EXPECT_EQ(queue.NextWaiting(), -1) << "one at a time";
    // Message 4 yields -1 and leaves row 0 downloading, which is why the next message can still
    // finish it.
    EXPECT_EQ(queue.OnDownloadMessage(4, 100), -1);
    EXPECT_EQ(queue.OnDownloadMessage(1, 63), 0);
    EXPECT_EQ(queue.OnDownloadMessage(3, 0), -1) << "already ended";
    // Row 1 was added as already finished, so the next waiting row after 0 is 2.
    ASSERT_EQ(queue.NextWaiting(), 2);
    queue.MarkStarted(2, true);
    EXPECT_EQ(queue.OnDownloadMessage(1, 110), 2);
    // A start reported as failed marks the row failed at once, without a message.
    queue.MarkStarted(3, false);
    EXPECT_EQ(States(queue), (std::vector{S::kFinished, S::kFinished, S::kFailed, S::kFailed}));

    // Row 0 is listed but finished, so it stays as it is; the failed rows 2 and 3 wait again.
    queue.Continue({2, 3, 0});
    EXPECT_EQ(States(queue), (std::vector{S::kFinished, S::kFinished, S::kWaiting, S::kWaiting}));
    queue.MarkStarted(2, true);
    EXPECT_TRUE(queue.Stop({2, 3}));
    EXPECT_EQ(States(queue), (std::vector{S::kFinished, S::kFinished, S::kStopped, S::kStopped}));
    queue.Remove(1);
    EXPECT_EQ(queue.Size(), 3u);
    EXPECT_EQ(std::string(queue.Item(1).file.szFile), "/c");
}

TEST(DownloadQueueTest, Texts) {
    EXPECT_EQ(CDownloadQueue::ProgressText(524288, 1048576), "50.00%");
    EXPECT_EQ(CDownloadQueue::ProgressText(1, 0), "");
    EXPECT_EQ(CDownloadQueue::QueuedNamesText({"a", "b", "c", "d"}), "a\r\nb\r\nc\r\n...\r\n");
    EXPECT_EQ(CDownloadQueue::QueuedNamesText({"a", "b"}), "a\r\nb\r\n");
}

}  // namespace
