#include <gtest/gtest.h>

#include <QFile>

#include <cstring>

#include "PlaybackTestSupport.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/play/RecPlaybackBar.h"

namespace playbacktest {
namespace {

// What the bar's window would show.
class CViewLog : public IRecPlaybackBarView {
public:
    void SetTimers(unsigned nMask) override { timers = nMask; }
    void SetSliderPos(int nPos) override { slider = nPos; }
    void SetProgressPos(int nPos) override { progress = nPos; }
    void Refresh() override { ++refreshes; }
    unsigned timers = 0;
    int slider = -1;
    int progress = -1;
    int refreshes = 0;
};

SearchFileRecord BarFile(int begin, int end) {
    SearchFileRecord file{};
    std::strcpy(file.szFile, "/rec/a.mdvx");
    std::strcpy(file.szDevIdno, "DEV01");
    file.nBegSeconds = begin;
    file.nEndSeconds = end;
    return file;
}

class RecPlaybackBarTest : public ::testing::Test {
protected:
    // Plays 10:00:00-10:10:00 into a window.
    void StartPlaying() {
        const SearchFileRecord file = BarFile(36000, 36600);
        ASSERT_EQ(bar.Play(&file, 2, 0, 600000, video.Hwnd()), 0);
        Recorded().calls.clear();
    }
    CRecorderScope scope;
    CMessageLog video{std::vector<UINT>{}};
    CViewLog view;
    CRecPlaybackBar bar{view};
};

// A play shows the file's times, sounds (the flag starts on) and runs the three timers; play/pause toggles; the
// stop button closes the channel; play while stopped replays the last file from its beginning.
TEST_F(RecPlaybackBarTest, PlayPauseStopAndReplay) {
    const SearchFileRecord file = BarFile(36000, 36600);
    EXPECT_EQ(bar.Play(&file, 2, 5000, 600000, video.Hwnd()), 0);
    EXPECT_EQ(CallsStartingWith("pbStartPlay"), std::vector<std::string>{"pbStartPlay /rec/a.mdvx 2,5000,600000,0,1"});
    EXPECT_EQ(CallsStartingWith("pbPlaySound"), std::vector<std::string>{"pbPlaySound 1"});
    EXPECT_EQ(bar.GetState(), CRecPlaybackBar::kPlaying);
    EXPECT_EQ(view.timers, CRecPlaybackBar::kAllTimers);
    EXPECT_EQ(bar.BeginText(), "10:00:00");
    EXPECT_EQ(bar.EndText(), "10:10:00");

    bar.OnPlayPause();
    EXPECT_EQ(bar.GetState(), CRecPlaybackBar::kPaused);
    bar.OnPlayPause();
    EXPECT_EQ(bar.GetState(), CRecPlaybackBar::kPlaying);
    EXPECT_EQ(CallsStartingWith("pbPause"), (std::vector<std::string>{"pbPause 1", "pbPause 0"}));

    Recorded().calls.clear();
    bar.Stop();
    EXPECT_EQ(bar.GetState(), CRecPlaybackBar::kStopped);
    EXPECT_EQ(view.timers, 0u);
    EXPECT_EQ(CallsStartingWith("pbClose").size(), 1u);
    bar.Stop();
    EXPECT_EQ(CallsStartingWith("pbClose").size(), 1u) << "a stopped bar stops nothing";

    bar.OnPlayPause();
    EXPECT_EQ(bar.GetState(), CRecPlaybackBar::kPlaying);
    EXPECT_EQ(CallsStartingWith("pbStartPlay").back(), "pbStartPlay /rec/a.mdvx 2,0,600000,0,1")
        << "the last file from its beginning into the last window";
}

// A start the library refuses leaves the bar stopped, also when it was playing.
TEST_F(RecPlaybackBarTest, RefusedStartLeavesTheBarStopped) {
    StartPlaying();
    Recorded().startResult = 5;
    const SearchFileRecord file = BarFile(0, 60);
    EXPECT_EQ(bar.Play(&file, 0, 0, 60000, video.Hwnd()), 5);
    EXPECT_EQ(bar.GetState(), CRecPlaybackBar::kStopped);
    EXPECT_EQ(view.timers, 0u);
    CRecPlaybackBar fresh(view);
    EXPECT_EQ(fresh.Play(nullptr, 0, 0, 0, nullptr), 1) << "nothing to replay";
    EXPECT_EQ(fresh.GetState(), CRecPlaybackBar::kStopped);
}

// The session's notifications: end of file and failure stop the bar (slider and progress to 0) without closing
// the channel; all data received fills the progress bar and stops the flow display, playing goes on.
TEST_F(RecPlaybackBarTest, Notifications) {
    struct Case {
        WPARAM notification;
        int state;
        unsigned timers;
        int progress;
    };
    const Case cases[] = {{kPlaybackFileEnd, CRecPlaybackBar::kStopped, 0u, 0},
                          {kPlaybackFailed, CRecPlaybackBar::kStopped, 0u, 0},
                          {kPlaybackDataDone, CRecPlaybackBar::kPlaying, 1u << CRecPlaybackBar::kTimerPosition, 100}};
    for (const Case& c : cases) {
        StartPlaying();
        bar.OnTimer(CRecPlaybackBar::kTimerFlow);
        EXPECT_EQ(bar.FlowText(), "42 KB/S");
        bar.OnNotify(c.notification);
        EXPECT_EQ(bar.GetState(), c.state) << c.notification;
        EXPECT_EQ(view.timers, c.timers);
        EXPECT_EQ(view.progress, c.progress);
        EXPECT_TRUE(CallsStartingWith("pbClose").empty()) << "the channel stays open";
        if (c.notification == kPlaybackDataDone) {
            EXPECT_TRUE(bar.FlowText().isEmpty());
        }
        bar.Stop();
    }
}

// Dragging stops the position updates until the thumb is released; the seek happens once, on release. The
// timers report the position only while playing, the received part while running.
TEST_F(RecPlaybackBarTest, PositionSliderAndTimers) {
    StartPlaying();
    Recorded().playTimeMs = 90500;
    Recorded().downTimeMs = 300000;
    bar.OnTimer(CRecPlaybackBar::kTimerPosition);
    EXPECT_EQ(view.slider, 15);
    bar.OnTimer(CRecPlaybackBar::kTimerReceived);
    EXPECT_EQ(view.progress, 50);

    view.slider = -1;
    bar.OnScroll(5, 40);
    bar.OnScroll(5, 60);
    bar.OnTimer(CRecPlaybackBar::kTimerPosition);
    EXPECT_EQ(view.slider, -1) << "no update while dragging";
    EXPECT_TRUE(CallsStartingWith("pbSetPlayTime").empty());
    bar.OnScroll(CRecPlaybackBar::kScrollEnd, 60);
    EXPECT_EQ(CallsStartingWith("pbSetPlayTime"), std::vector<std::string>{"pbSetPlayTime 360000"});
    bar.OnTimer(CRecPlaybackBar::kTimerPosition);
    EXPECT_EQ(view.slider, 15);

    bar.OnPlayPause();
    view.slider = -1;
    bar.OnTimer(CRecPlaybackBar::kTimerPosition);
    EXPECT_EQ(view.slider, -1) << "paused: the position stays";
}

// Sound and volume act only while running; the volume is not applied when a playback starts. The key-frame
// flag toggles at any time and goes with the next play.
TEST_F(RecPlaybackBarTest, SoundVolumeAndKeyFrames) {
    bar.OnSound();
    bar.OnVolume(70);
    EXPECT_TRUE(bar.IsSoundOn());
    EXPECT_TRUE(CallsStartingWith("pbSetVolume").empty());
    bar.OnIFrame();
    EXPECT_TRUE(bar.IsIFrameOn());
    const SearchFileRecord file = BarFile(0, 60);
    ASSERT_EQ(bar.Play(&file, 0, 0, 60000, video.Hwnd()), 0);
    EXPECT_EQ(CallsStartingWith("pbStartPlay"), std::vector<std::string>{"pbStartPlay /rec/a.mdvx 0,0,60000,1,1"});
    EXPECT_TRUE(CallsStartingWith("pbSetVolume").empty());
    bar.OnVolume(70);
    bar.OnSound();
    EXPECT_FALSE(bar.IsSoundOn());
    EXPECT_EQ(CallsStartingWith("pbSetVolume"), std::vector<std::string>{"pbSetVolume 70"});
    EXPECT_EQ(CallsStartingWith("pbPlaySound"), (std::vector<std::string>{"pbPlaySound 1", "pbPlaySound 0"}));
}

// A capture goes to a new temporary file; a capture the library cannot make leaves no file behind.
TEST_F(RecPlaybackBarTest, Capture) {
    QString path;
    EXPECT_FALSE(bar.Capture(&path, nullptr, nullptr)) << "stopped";
    StartPlaying();
    QString devIdno;
    int channel = -1;
    ASSERT_TRUE(bar.Capture(&path, &devIdno, &channel));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(path.contains("Lumivobmp"));
    EXPECT_EQ(devIdno, "DEV01");
    EXPECT_EQ(channel, 2);
    QFile::remove(path);
    Recorded().captureResult = 1;
    Recorded().calls.clear();
    EXPECT_FALSE(bar.Capture(&path, &devIdno, &channel));
    const auto calls = CallsStartingWith("pbCaptureBMP ");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(calls[0].substr(std::strlen("pbCaptureBMP ")))));
}

}  // namespace
}  // namespace playbacktest
