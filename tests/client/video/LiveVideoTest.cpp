/*
 * Runs the live video code against a simulated platform instead of hand-fed callbacks. The fixture
 * starts the simulator, points the media library at its directory server and installs default
 * video services. The tests then start previews, a device snapshot or group polling, and wait
 * until the result shows in the subscribers, the notifications or the simulator's list of RTSP
 * connections. Streams, the media library, the picture converter and the channel groups are
 * process-wide state, so they are put back afterwards.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

#include "PlatSim.h"
#include "foundation/ConfigLumivoINI.h"
#include "VideoTestSupport.h"
#include "common/ShellHelpers.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "video/snapshot/DownSnapshot.h"
#include "streamora/streamora.h"
#include "video/VideoServices.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PreviewCommands.h"
#include "video/group/MgrChannelGroup.h"
#include "video/player/PVPolling.h"
#include "video/player/PVRealPlay.h"
#include "video/stream/VideoDataRecv.h"
#include "WaitUntil.h"

using namespace videotest;

namespace {
class LiveVideoTest : public modeltest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        platsim::CPlatSim::Options options;
        options.liveVideo = true;
        // The simulator must run before the library is set up, since the directory port is asked
        // from it below. If it fails to start, the assertion leaves SetUp and the test body is
        // skipped, but TearDown still runs.
        ASSERT_TRUE(m_sim.Start(options));
        SetVideoServices(VideoServices{});
        // The stream modes and the decoder's delay window as after login (the defaults).
        g_ConfigLumivoINI.LoadStreamModes();
        STREAMORA_Initialize(0);
        STREAMORA_SetDirSvr("127.0.0.1", m_sim.Directory().UserPort());
        STREAMORA_SetSession("video-test");
    }
    // Goes backwards through SetUp: the streams are dropped while the media library is still
    // initialised, and the simulator stops after its client has shut down.
    void TearDown() override {
        g_VideoDataRecv.Clear();
        STREAMORA_UnInitialize();
        m_sim.Stop();
        ModelTest::TearDown();
    }

    platsim::CPlatSim m_sim;
};
}  // namespace

TEST_F(LiveVideoTest, TwoCellsOfOneChannelShareOneConnectionFedWithTheDemoClip) {
    AddVehicles({812});
    TestCell cell1, cell2;
    CPVRealPlay player1, player2;
    player1.SetOwnerCell(&cell1);
    player2.SetOwnerCell(&cell2);
    RecordingSubscriber recorder;
    ASSERT_EQ(player1.StartPreview(812, 0, 0), 1);
    ASSERT_EQ(player2.StartPreview(812, 0, 0), 1);
    // The same vehicle, channel and stream number as the players' make the recorder a third
    // subscriber of the existing stream. It draws nothing, hence 3 subscribers but 2 views below.
    g_VideoDataRecv.Subscribe(812, 0, 1, &recorder);  // the players' sub stream

    // Message 0 once the stream runs, then the clip's key frame and the frames after it.
    const auto keyFrameSeen = [&] {
        for (const auto& e : recorder.Events())
            if (e.type == kFrameTypeKeyFrame) return true;
        return false;
    };
    testsupport::WaitUntil(keyFrameSeen);
    // The condition is checked again because the result of the wait is not used, so a timeout
    // fails here.
    ASSERT_TRUE(keyFrameSeen());
    EXPECT_EQ(recorder.Events().front().type, 'M');
    EXPECT_EQ(recorder.Events().front().value, 0);
    // One live channel of the media library for the three of them.
    EXPECT_EQ(g_VideoDataRecv.GetStreamCount(), 1);
    EXPECT_EQ(g_VideoDataRecv.Find(812, 0, 1)->GetSubscriberCount(), 3);
    // Decoded once: one decoder with a view for each cell.
    EXPECT_EQ(g_VideoDataRecv.GetDecoderCount(), 1);
    EXPECT_EQ(g_VideoDataRecv.Find(812, 0, 1)->GetViewCount(), 2);
    EXPECT_EQ(m_sim.LiveVideo().Rtsp().Connections().size(), 1u);
    // The decoder has passed its key-frame wait.
    EXPECT_FALSE(player1.IsWaitingForKeyFrame());

    // The stream goes away only with its last subscriber, so all three have to leave before the
    // count is 0.
    g_VideoDataRecv.Unsubscribe(812, 0, 1, &recorder);
    player1.StopPreview();
    player2.StopPreview();
    EXPECT_EQ(g_VideoDataRecv.GetStreamCount(), 0);
}

TEST_F(LiveVideoTest, ADeviceSnapshotArrivesAndBecomesAPicture) {
    AddVehicles({812});
    constexpr UINT kNotify = 0x1400;
    QWidget dialog;
    std::vector<int> codes;
    platform::ui::MessageTargetOf(&dialog)->SetHandler(kNotify, [&codes](WPARAM wParam, LPARAM) -> LRESULT {
        codes.push_back(static_cast<int>(wParam));
        return 0;
    });
    CDownObject::SetPictureConverter(&CaptureIFrameToPicture);
    // The process id keeps test runs in parallel from writing to the same file in the shared
    // temporary folder.
    const QString file =
        QStringLiteral("%1/snapshot-%2.bin").arg(QDir::tempPath()).arg(QCoreApplication::applicationPid());
    CDownSnapshot job;
    job.SetOutputPath(file);
    job.SetSource(812, 1);
    job.SetNotify(platform::ui::HwndOf(&dialog), kNotify);
    ASSERT_EQ(job.Start(), 1);
    // The notification arrives through the message loop, so the condition itself has to pump or
    // the wait would not see it.
    testsupport::WaitUntil([&] {
        Pump();
        return !codes.empty();
    });
    EXPECT_EQ(codes, std::vector<int>{3});
    EXPECT_EQ(job.StopJob(), 1);
    // Read after the notification, because the conversion replaces the .bin path with that of the
    // picture.
    const QString picture = job.GetOutputPath();
    EXPECT_TRUE(picture.endsWith(u".jpg")) << picture.toStdString();
    EXPECT_GT(QFile(picture).size(), 0);
    QFile::remove(picture);
    QFile::remove(file);
    CDownObject::SetPictureConverter({});
}

// A polling cell with its sound on: the entry shown is asked for its audio when the operator switches the sound
// on, and the next entry when the cell moves on to it (here because the shown one left the group).
TEST_F(LiveVideoTest, APollingCellWithSoundOnAsksEachEntrysStreamForItsAudio) {
    AddVehicles({812, 813});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    g_MgrChannelGroup.Clear();
    // The group manager is global, so its file is moved to a temporary folder before any group is
    // added.
    g_MgrChannelGroup.SetFilePath(dir.filePath(QStringLiteral("GroupInfo.ini")));
    g_MgrChannelGroup.AddGroup(QStringLiteral("G"));
    g_MgrChannelGroup.AddChannel(QStringLiteral("G"), 812, 0);
    g_MgrChannelGroup.AddChannel(QStringLiteral("G"), 813, 0);
    CDlgPaneView grid(nullptr, 1, CDlgPaneView::kPaneModePreview);
    CPVFrameWnd* cell = grid.GetCell(0);
    cell->OpenGroupChecked(QStringLiteral("G"));
    ASSERT_EQ(cell->GetMode(), kCellPolling);
    const platsim::CRtspServer& rtsp = m_sim.LiveVideo().Rtsp();
    using Connections = std::vector<platsim::CRtspServer::Connection>;
    // Closed connections stay in the simulator's list, so the first entry's is all[0] and the next
    // entry's all[1], and the closed flag has to be checked too.
    const auto playing = [](const platsim::CRtspServer::Connection& c) { return c.playing && !c.closed; };
    ASSERT_TRUE(rtsp.WaitFor([&](const Connections& all) { return all.size() == 1 && playing(all[0]); }, 20000));

    // Switched on only once the first stream plays, so the audio request must reach a connection
    // that already exists.
    cell->OnCommand(ID_PV_SOUND_ON);
    EXPECT_TRUE(cell->GetPolling()->IsSoundOn());
    EXPECT_TRUE(rtsp.WaitFor([](const Connections& all) { return all[0].audioAsked; }, 20000))
        << "the entry shown when the sound went on";

    // Removing the entry shown makes the cell move on to 813 at once, without waiting for its
    // polling turn. The new connection must ask for audio with no second sound command.
    grid.RemovePollingEntry({812, 0}, QStringLiteral("G"));
    EXPECT_TRUE(rtsp.WaitFor(
        [&](const Connections& all) { return all.size() == 2 && playing(all[1]) && all[1].audioAsked; }, 20000))
        << "the entry the cell moved on to";
    EXPECT_TRUE(cell->GetPolling()->IsSoundOn());

    // Polling ends before its group is cleared, and the global manager then lets go of the path
    // into the temporary folder, which is deleted with dir.
    grid.StopGroupPolling(QStringLiteral("G"));
    g_MgrChannelGroup.Clear();
    g_MgrChannelGroup.SetFilePath({});
}
