/*
 * Checks CPlayback's arithmetic, notifications and replay against the recorder instead of a media
 * library. A test starts a made-up file, sets the times or codes the library would report, and
 * compares the object's answers or the logged call texts. StartPlay comes first in these checks,
 * because it supplies the file span that positions are scaled by and the session whose callback is
 * invoked.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PlaybackTestSupport.h"
#include "platform/ui/Window.h"
#include "playback/core/Playback.h"
#include "playback/core/PlaybackMessages.h"

namespace playbacktest {
namespace {

// Begin and end are seconds of the day. The rest of the record is zero, and name must fit szFile
// because strcpy does not check the length.
SearchFileRecord File(int begin, int end, const char* name = "/rec/a.mdvx") {
    SearchFileRecord file{};
    std::strcpy(file.szFile, name);
    std::strcpy(file.szDevIdno, "DEV01");
    file.nBegSeconds = begin;
    file.nEndSeconds = end;
    return file;
}

// Seek lands on whole seconds: position × duration / range, then × 1000; a file that ends before it begins
// seeks nothing.
TEST(PlaybackTest, SeekOffsets) {
    struct Case {
        int begin, end, position;
        int result;
        const char* call;
    };
    // Position 37 of 600 s is 37 * 600 / 100 = 222 s, so 222000 ms. Position 1 of 59 s divides
    // down to 0. The third case shows that the offset counts from the file's begin, not from
    // midnight.
    const Case cases[] = {{0, 600, 37, 0, "pbSetPlayTime 222000"},
                          {0, 59, 1, 0, "pbSetPlayTime 0"},
                          {36000, 36600, 100, 0, "pbSetPlayTime 600000"},
                          {0, 0, 50, 0, "pbSetPlayTime 0"},
                          {600, 0, 50, 1, nullptr}};
    for (const Case& c : cases) {
        CRecorderScope scope;
        CPlayback playback;
        const SearchFileRecord file = File(c.begin, c.end);
        playback.StartPlay(&file, 0, 0, 0, 0, nullptr);
        EXPECT_EQ(playback.Seek(c.position), c.result);
        const auto calls = CallsStartingWith("pbSetPlayTime");
        // A null call text means that no seek may reach the library at all.
        EXPECT_EQ(calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.position;
    }
}

// Positions and times of day are reported only strictly inside the file.
TEST(PlaybackTest, PlayPositionAndTimeText) {
    struct Case {
        int begin, end, playMs;
        int result, position;
        const char* text;
    };
    // 90500 ms of 600000 ms is 15 after truncation, and 36000 + 90 s is 10:01:30. The second file
    // runs past midnight: 86000 + 500 = 86500 s wraps to 100 s, so 00:01:40. Both exact ends are
    // refused, and so is a file of zero length, which has no span to divide by.
    const Case cases[] = {{36000, 36600, 90500, 0, 15, "10:01:30"},
                          {86000, 86800, 500000, 0, 62, "00:01:40"},
                          {36000, 36600, 0, 1, -1, ""},
                          {36000, 36600, 600000, 1, -1, ""},
                          {36000, 36000, 10, 1, -1, ""}};
    for (const Case& c : cases) {
        CRecorderScope scope;
        CPlayback playback;
        // The -1 and the empty text must survive a failing call, which shows that outputs are
        // written only on success.
        int position = -1;
        QString text;
        EXPECT_EQ(playback.GetPlayPos(&position, &text), 1) << "closed";
        const SearchFileRecord file = File(c.begin, c.end);
        playback.StartPlay(&file, 0, 0, 0, 0, nullptr);
        Recorded().playTimeMs = c.playMs;
        // Both clocks get the same value because download progress must follow the same scale and
        // limits as the play position.
        Recorded().downTimeMs = c.playMs;
        EXPECT_EQ(playback.GetPlayPos(&position, &text), c.result) << c.playMs;
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(text.toStdString(), c.text);
        int down = -1;
        EXPECT_EQ(playback.GetDownProgress(&down), c.result);
        EXPECT_EQ(down, c.position);
    }
}

TEST(PlaybackTest, LibraryCodesBecomeNotifications) {
    struct Case {
        int code;
        WPARAM notification;
    };
    // A notification of 0 marks a code that must post nothing. Several codes share 1026, so a
    // receiver cannot tell them apart by wParam.
    const Case cases[] = {{0, 0},      {-4, 0},     {-5, 0},    {-7, 0},    {-16, 1025},
                          {-12, 1027}, {-11, 1026}, {-9, 1026}, {-14, 1026}};
    CRecorderScope scope;
    CMessageLog log({WM_USER + 1});
    CPlayback playback;
    const SearchFileRecord file = File(0, 10);
    playback.StartPlay(&file, 0, 0, 0, 0, nullptr);
    // StartPlay has registered the callback by now; before that, pbMsg would be null.
    Recorded().pbMsg(-16, Recorded().pUser);
    EXPECT_TRUE(log.Pump().empty()) << "no notify window: nothing";
    playback.SetNotify(log.Hwnd(), WM_USER + 1);
    std::vector<WPARAM> expected;
    for (const Case& c : cases) {
        Recorded().pbMsg(c.code, Recorded().pUser);
        if (c.notification != 0) expected.push_back(c.notification);
    }
    std::vector<WPARAM> got;
    // Only wParam is compared, in posting order, so a dropped, extra or swapped notification fails
    // the test.
    for (const Posted& p : log.Pump()) got.push_back(p.wParam);
    EXPECT_EQ(got, expected);
}

// A play while stopped replays the last file into the last window; without any window there is nothing to
// replay. The channel opens once and closes with the session.
TEST(PlaybackTest, ReplayOfTheLastFile) {
    CRecorderScope scope;
    QWidget video;
    {
        CPlayback playback;
        EXPECT_EQ(playback.StartPlay(nullptr, 0, 0, 0, 0, nullptr), 1);
        const SearchFileRecord file = File(0, 60, "/rec/b.mdvx");
        EXPECT_EQ(playback.StartPlay(&file, 3, 5000, 60000, 0, platform::ui::HwndOf(&video)), 0);
        // The null file and null window fall back to the previous ones, and so does the channel: 0
        // is passed but 3 is logged. Begin, end and the iframe flag come from this call, giving
        // "3,1000,0,1,1", where the last 1 shows that a window was supplied.
        EXPECT_EQ(playback.StartPlay(nullptr, 0, 1000, 0, 1, nullptr), 0);
        QString idno;
        int channel = -1;
        // The source is still that of the remembered file, its device id and channel 3, after a
        // replay that named neither.
        playback.GetSource(&idno, &channel);
        EXPECT_EQ(idno, "DEV01");
        EXPECT_EQ(channel, 3);
    }
    EXPECT_EQ(CallsStartingWith("pbOpen").size(), 1u);
    EXPECT_EQ(CallsStartingWith("pbStartPlay"), (std::vector<std::string>{"pbStartPlay /rec/b.mdvx 3,5000,60000,0,1",
                                                                          "pbStartPlay /rec/b.mdvx 3,1000,0,1,1"}));
    EXPECT_EQ(Recorded().calls.back(), "pbClose");
}

}  // namespace
}  // namespace playbacktest
