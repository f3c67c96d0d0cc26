/*
 * Runs the playback pane against an in-process record server on the loopback address, from opening
 * a recording to seeing its picture. The fixture points the client library at the server's port
 * and registers one two-minute file, whose path the tests then put into a found-file entry.
 * Playing the entry fills cell 0 of the grid, and the tests pump events until the video surface of
 * that cell holds the expected picture. The configuration is global, so each test swaps in a
 * temporary folder and puts the former paths back afterwards.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <string>

#include "DemoRecordings.h"
#include "PlaybackTestSupport.h"
#include "RecordServer.h"
#include "foundation/ConfigLumivoINI.h"
#include "platform/ui/VideoSurface.h"
#include "playback/core/PlaybackCalls.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/logic/SearchConditions.h"
#include "playback/play/DlgRecPlaybackControl.h"
#include "playback/ui/DlgRecPlayback.h"
#include "streamora/streamora.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PVVideoWnd.h"

namespace playbacktest {
namespace {

using platsim::CRecordServer;

constexpr char kName[] = "/record/DEV07/ch1-100000.mdvx";

class RecPlaybackNetTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but gtest still calls TearDown.
    void SetUp() override {
        m_savedConfig = g_ConfigLumivoINI.GetConfigPath();
        m_savedApp = g_ConfigLumivoINI.GetAppPath();
        g_ConfigLumivoINI.Init(m_configDir.path(), m_configDir.path() + u'/');
        ASSERT_EQ(STREAMORA_Initialize(0), 0);
        // The server must be started before its port is read for the next call.
        ASSERT_TRUE(m_server.Start());
        STREAMORA_SetDirSvr("127.0.0.1", m_server.Port());
        STREAMORA_SetSession("0123456789abcdef0123456789abcdefXYZ");
        const QDate today = QDate::currentDate();
        CRecordServer::File file;
        file.devIdno = "DEV07";
        file.name = kName;
        file.year = today.year();
        file.month = today.month();
        file.day = today.day();
        // Counted from midnight, 36000 to 36120 is 10:00:00 to 10:02:00; the tests' entries repeat
        // these values.
        file.begSeconds = 36000;
        file.endSeconds = 36120;
        m_server.AddFile(file);
        platsim::AddDemoPlayback(m_server);
    }
    void TearDown() override {
        m_server.Stop();
        STREAMORA_UnInitialize();
        // The saved paths end in file names while Init takes folders, so 10 characters are cut for
        // "config.ini" and 7 for "app.ini". With no saved path there is nothing to restore.
        if (!m_savedConfig.isEmpty())
            g_ConfigLumivoINI.Init(m_savedConfig.chopped(static_cast<int>(std::strlen("config.ini"))),
                                   m_savedApp.chopped(static_cast<int>(std::strlen("app.ini"))));
    }

    // Declared first and so destroyed last: the folder outlives the server and is there throughout
    // TearDown.
    QTemporaryDir m_configDir;
    QString m_savedConfig;
    QString m_savedApp;
    CRecordServer m_server;
};

// A demo recording played through the pane shows the fixture's pixels in the playback cell; pause holds the
// play time, a seek on release of the slider asks the server for the new position and playing goes on there.
TEST_F(RecPlaybackNetTest, PlaysTheFixturePausesAndSeeks) {
    CDlgRecPlayback pane(nullptr);
    pane.resize(800, 400);
    pane.show();
    FoundFileEntry entry;
    std::strcpy(entry.record.szFile, kName);
    std::strcpy(entry.record.szDevIdno, "DEV07");
    entry.record.nBegSeconds = 36000;
    entry.record.nEndSeconds = 36120;
    entry.fileType = kFileTypeRecording;
    pane.PlayRecord(&entry, 0, 0, entry.record.nEndSeconds);
    CDlgRecPlaybackControl* bar = pane.ControlBar();
    // Checked before any event is pumped, so PlayRecord has to set the playing state before it
    // returns; only the picture may come later.
    ASSERT_EQ(bar->GetState(), CRecPlaybackBar::kPlaying);

    auto* surface = platform::ui::CVideoSurface::Attach(pane.Grid()->GetCell(0)->GetVideoWnd()->PictureWidget());
    ASSERT_TRUE(PumpUntil([&] { return ShowsFixture(surface->LastPicture()); }));

    CPlayback& session = bar->Bar().Session();
    // Reads the handle from the session anew on each call. A call that writes nothing yields -1
    // rather than an indeterminate value.
    auto playTime = [&] {
        int ms = -1;
        GetPlaybackCalls().pbGetPlayTime(session.GetHandle(), &ms);
        return ms;
    };
    bar->Bar().OnPlayPause();
    EXPECT_EQ(bar->GetState(), CRecPlaybackBar::kPaused);
    // The frame the decoder took before the pause may still be decoded, however late its thread gets to it; no
    // other follows it.
    const int paused = playTime();
    // The predicate is never true, so events are pumped until the limit runs out, giving a
    // playback that failed to pause time to move on.
    PumpUntil([] { return false; }, 400);
    const int held = playTime();
    EXPECT_GE(held, paused);
    EXPECT_LE(held, paused + 40) << "the play time holds while paused, but for one frame of 40 ms";
    bar->Bar().OnPlayPause();

    bar->Bar().OnScroll(5, 50);
    // Position 50 is halfway along the 120-second recording, hence the 60000 ms expected at the
    // server.
    bar->Bar().OnScroll(CRecPlaybackBar::kScrollEnd, 50);
    ASSERT_TRUE(PumpUntil([&] {
        // The whole list is searched, because other commands may be recorded besides the seek.
        for (const auto& [command, value] : m_server.Controls())
            if (command == 2 && value == 60000) return true;
        return false;
    })) << "the seek reaches the server";
    // At least, not exactly, 60000: the stream keeps running, so the time may have passed the
    // target when it is read.
    EXPECT_TRUE(PumpUntil([&] { return playTime() >= 60000; })) << playTime();
    pane.StopPlayback();
    EXPECT_EQ(bar->GetState(), CRecPlaybackBar::kStopped);
}

// Smooth playback asks for the file's name with "-re" appended; the service plays that file's re-encoded
// stream, and the cell shows the fixture.
TEST_F(RecPlaybackNetTest, SmoothPlaybackOfTheReencodedName) {
    CDlgRecPlayback pane(nullptr);
    pane.resize(800, 400);
    pane.show();
    FoundFileEntry entry;
    // Only the plain name was added by AddFile in SetUp, so the server has to resolve the suffixed
    // one itself. The temporary string lives until strcpy has finished.
    std::strcpy(entry.record.szFile, (std::string(kName) + "-re").c_str());
    std::strcpy(entry.record.szDevIdno, "DEV07");
    entry.record.nBegSeconds = 36000;
    entry.record.nEndSeconds = 36120;
    entry.fileType = kFileTypeRecording;
    pane.PlayRecord(&entry, 0, 0, entry.record.nEndSeconds);
    auto* surface = platform::ui::CVideoSurface::Attach(pane.Grid()->GetCell(0)->GetVideoWnd()->PictureWidget());
    // EXPECT rather than ASSERT, so that StopPlayback is still reached when no picture comes.
    EXPECT_TRUE(PumpUntil([&] { return ShowsFixture(surface->LastPicture()); }));
    pane.StopPlayback();
}

}  // namespace
}  // namespace playbacktest
