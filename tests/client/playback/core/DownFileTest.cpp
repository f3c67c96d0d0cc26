/*
 * Exercises the two ways CDownFile fetches a file, without any network. StartByPlayback runs over
 * the playback call table, which CRecorderScope replaces, while Start runs over a separate
 * DownFileCalls table that the second test fills with its own stubs and puts back afterwards. The
 * two ways also answer Stop differently: ending a playback download gives 0, ending a plain one
 * gives 1.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PlaybackTestSupport.h"
#include "playback/core/DownFile.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/core/SearchFileFields.h"

namespace playbacktest {
namespace {

// The playback way downloads the span with the file's channel into the path; Stop ends it and a second Stop
// finds nothing. Without a session the session's functions are harmless.
TEST(DownFileTest, PlaybackWay) {
    // Declared before the download so that the download's destructor still runs against the
    // recorder.
    CRecorderScope scope;
    CDownFile down(kFileTypeRecording);
    int position = 7;
    // A result of 1 means there is no progress to report, here because no session exists yet.
    EXPECT_EQ(down.GetDownProgress(&position), 1);
    down.SetPlaybackNotify(nullptr, 0);
    EXPECT_EQ(down.Stop(), 0);
    EXPECT_EQ(down.GetFlowRate(), 0);

    SearchFileRecord file{};
    std::strcpy(file.szFile, "/rec/c.mdvx");
    FileChannel(file) = 2;
    file.nBegSeconds = 36000;
    file.nEndSeconds = 37800;
    EXPECT_EQ(down.StartByPlayback(&file, "/tmp/x/c.mdvx", 60000, 120000, 0), 1);
    EXPECT_EQ(down.GetFlowRate(), 42);
    // Progress is measured against the whole file, not the requested 60000 to 120000 span: the
    // file lasts 37800 - 36000 = 1800 s, so 900000 ms of 1800000 ms is 50.
    Recorded().downTimeMs = 900000;
    EXPECT_EQ(down.GetDownProgress(&position), 0);
    EXPECT_EQ(position, 50);
    EXPECT_EQ(down.Stop(), 0);
    EXPECT_EQ(down.Stop(), 0);
    // The numbers are channel, begin, end, flag and last. These lists are checked before the
    // refused start below, which would add entries of its own.
    EXPECT_EQ(CallsStartingWith("pbStartDown"),
              std::vector<std::string>{"pbStartDown /rec/c.mdvx 2,60000,120000,0,0 /tmp/x/c.mdvx"});
    EXPECT_EQ(CallsStartingWith("pbStopDown").size(), 2u) << "before the start and at the stop";
    EXPECT_EQ(CallsStartingWith("pbClose").size(), 1u) << "the session goes with the stop";

    // The library reports success as 0 while StartByPlayback reports it as 1, so a library result
    // of 1 must come back as 0.
    Recorded().startResult = 1;
    EXPECT_EQ(down.StartByPlayback(&file, "/tmp/x/c.mdvx", 0, 1000, 0), 0) << "refused";
}

// Both a window and a callback hear every plain-download message, the window first.
TEST(DownFileTest, PlainMessagesReachWindowAndCallback) {
    DownFileCalls saved = GetDownFileCalls();
    // The stubs are lambdas without captures, so the callback and its user value have to be held
    // in statics.
    static TransMsgCallback s_cb;
    static void* s_user;
    DownFileCalls calls;
    calls.open = [](STREAMORA_HANDLE* h, int) {
        static int handle;
        *h = &handle;
        return 0;
    };
    calls.setMsgCB = [](STREAMORA_HANDLE, void* user, TransMsgCallback cb) {
        s_cb = cb;
        s_user = user;
        return 0;
    };
    calls.start = [](STREAMORA_HANDLE, const SearchFileRecord*, const char*) { return 0; };
    calls.stop = [](STREAMORA_HANDLE) { return 0; };
    calls.close = [](STREAMORA_HANDLE) { return 0; };
    SetDownFileCalls(calls);

    CMessageLog log({WM_USER + 5});
    struct Seen {
        size_t postedBefore = 0;
        std::vector<std::pair<int, int>> messages;
        CMessageLog* log = nullptr;
    } seen;
    seen.log = &log;
    {
        // The inner block destroys the download while the stub table is still installed; the saved
        // table returns only after that.
        CDownFile down(kFileTypePicture);
        down.SetNotify(log.Hwnd(), WM_USER + 5);
        down.SetCallback(&seen, [](int message, int param, void* user) {
            static_cast<Seen*>(user)->messages.emplace_back(message, param);
            return 0;
        });
        SearchFileRecord file{};
        ASSERT_EQ(down.Start(&file, "/tmp/p.jpg"), 1);
        // Called directly with the registered user value, as the library would do it.
        s_cb(4, 512, s_user);
        s_cb(3, 0, s_user);
        EXPECT_EQ(down.Stop(), 1);
        EXPECT_EQ(down.Stop(), 0);
    }
    SetDownFileCalls(saved);
    // Checked before the log is pumped: the callback has already run inside the s_cb calls,
    // whereas the window's messages still wait in the event queue.
    EXPECT_EQ(seen.messages, (std::vector<std::pair<int, int>>{{4, 512}, {3, 0}}));
    const auto& posted = log.Pump();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ((std::pair{posted[0].wParam, posted[0].lParam}), (std::pair{WPARAM{4}, LPARAM{512}}));
}

}  // namespace
}  // namespace playbacktest
