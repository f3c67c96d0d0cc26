/*
 * Drives video players inside test cells and checks them from two sides: the calls and frames the
 * recorder has logged, and the texts and messages that reached the cells and the device pane.
 * Frames go in through FireData and library messages through FireMessage; what a player posts from
 * another thread shows only after Pump has run. The fixture loads the English texts and registers
 * vehicles 812 and 5 as known sources, while 4444 stays unknown. Two tests also point the global
 * folder settings at a temporary directory and put the old folders back at their end.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Fifo.h"
#include "VideoTestSupport.h"
#include "foundation/Language.h"
#include "foundation/LogWriter.h"
#include "model/MgrConfig.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/player/PVRealPlay.h"
#include "video/player/PlayerFailure.h"
#include "video/stream/VideoDataRecv.h"

using namespace videotest;

namespace {
constexpr int kAudio = 0x63643230;

class PlayerTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        // The texts come from the source tree, so comparisons with CLanguage::Text do not depend
        // on an installed language file.
        CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
        AddVehicles({812, 5});
    }

    // The lookup result is used unchecked, so pass only ids that SetUp has added.
    static QString Name(int vehicleId) { return g_VehicleBaseMgr.FindVehicleById(vehicleId)->GetDisplayName(); }

    // The types the decoder was fed since the mark, headers included.
    std::vector<int> FedTypes(size_t from = 0) {
        // The mark is an index into the recorder's inputs: take Inputs().size() before firing,
        // then pass it here. A mark equal to the current size gives an empty list.
        std::vector<int> types;
        const auto inputs = Rec().Inputs();
        for (size_t i = from; i < inputs.size(); ++i) types.push_back(inputs[i].type);
        return types;
    }
};
}  // namespace

TEST_F(PlayerTest, OneStreamInSeveralCellsIsDecodedOnceBehindItsKeyFrameGate) {
    TestCell liveCell, baseCell, otherCell;
    CPVRealPlay live, other;
    CPVPlay base;
    live.SetOwnerCell(&liveCell);
    base.SetOwnerCell(&baseCell);
    other.SetOwnerCell(&otherCell);
    // Flag 1 asks for the main stream, whose buffer is 6 * 1048576 = 6291456 bytes. The second
    // player opens the same vehicle and channel, so it adds a view but no second open.
    ASSERT_EQ(live.StartPreview(812, 1, 1), 1);
    ASSERT_EQ(base.Open(812, 1, 0), 1);
    // One channel, one decoder of 6 MiB (main stream), two views of it.
    EXPECT_EQ(Rec().Count("open "), 1);
    EXPECT_EQ(Rec().Count("openplay "), 1);
    EXPECT_EQ(Rec().Count("openstream 6291456"), 1);
    EXPECT_EQ(Rec().Count("addview 1001"), 2);

    FireData(1, kFrameTypeHeader, 64);
    // Five frames follow the header and four get through: the first video frame comes before the
    // key frame and is dropped, the one after it is kept.
    for (int type : {kAudio, kFrameTypeVideo, kFrameTypeKeyFrame, kFrameTypeVideo, kAudio}) FireData(1, type, 100);
    // The header first (type 1, words 0, 0); audio passes while the decoder waits, other video does not.
    EXPECT_EQ(FedTypes(), (std::vector<int>{kFrameTypeHeader, kAudio, kFrameTypeKeyFrame, kFrameTypeVideo, kAudio}));
    EXPECT_EQ(Rec().Inputs().front().stampLow, 0);
    EXPECT_FALSE(live.IsWaitingForKeyFrame());

    // A cell of the same channel joining later is a view at once; the decoder starts it with the header.
    ASSERT_EQ(other.StartPreview(812, 1, 1), 1);
    EXPECT_EQ(Rec().Count("openplay "), 1);
    EXPECT_EQ(g_VideoDataRecv.Find(812, 1, 0)->GetViewCount(), 3);

    // Opening an open player subscribes nothing more.
    EXPECT_EQ(base.Open(812, 1, 0), 1);
    EXPECT_EQ(g_VideoDataRecv.Find(812, 1, 0)->GetSubscriberCount(), 3);
    // Views leave one by one: two closings bring three views down to one and the decoder must
    // survive them. Only the third removal may close the play handle.
    base.CloseDecoder();
    live.StopPreview();
    EXPECT_EQ(Rec().Count("closeplay "), 0);  // one view left
    other.StopPreview();
    EXPECT_EQ(Rec().Count("removeview 1001"), 3);
    EXPECT_EQ(Rec().Count("closeplay 1001"), 1);
}

TEST_F(PlayerTest, FullBufferResetsTheStreamAndWaitsForTheNextKeyFrame) {
    TestCell cell;
    CPVRealPlay live;
    live.SetOwnerCell(&cell);
    live.StartPreview(812, 0, 0);
    FireData(1, kFrameTypeKeyFrame, 100);
    // The decoder's input call will answer -7 to the next frame, which the player must take as a
    // full buffer: one reset, then the key-frame gate closes again.
    Rec().nextInputResult = -7;
    FireData(1, kFrameTypeVideo, 100);
    EXPECT_EQ(Rec().Count("reset 1001"), 1);
    EXPECT_TRUE(live.IsWaitingForKeyFrame());
    // Taken after the refused frame, so FedTypes(mark) covers just the two frames below: the video
    // frame is held back and the key frame passes.
    const size_t mark = Rec().Inputs().size();
    FireData(1, kFrameTypeVideo, 100);
    FireData(1, kFrameTypeKeyFrame, 100);
    EXPECT_EQ(FedTypes(mark), (std::vector<int>{kFrameTypeKeyFrame}));
    EXPECT_EQ(Rec().Count("openstream 1572864"), 1);  // sub stream: 1.5 MiB
    live.StopPreview();
}

TEST_F(PlayerTest, StreamMessagesTable) {
    TestCell cell;
    CPVRealPlay live;
    live.SetOwnerCell(&cell);
    live.StartPreview(812, 2, 0);
    // The text must not be empty, or the checks for a cleared status below could not tell cleared
    // from untouched.
    const QString connecting = CLanguage::Text(16001);
    ASSERT_FALSE(connecting.isEmpty());
    EXPECT_EQ(cell.m_surface, connecting);  // before the first picture the surface shows it
    m_pDevPane->m_streamStates.clear();

    struct Case {
        int code;
        bool statusCleared;
        bool streamState;
        bool playerMsg;
    };
    // Code -5 changes nothing, -2 and -9 send a player message to the cell, 7 only clears the
    // status, and 0 clears it and reports the vehicle's stream state. Keep a clearing code last:
    // the check after the loop expects an empty surface.
    for (Case c : {Case{-5, false, false, false}, Case{-2, false, false, true}, Case{-9, false, false, true},
                   Case{7, true, false, false}, Case{0, true, true, false}}) {
        // Set again in each round, because codes 7 and 0 clear it.
        live.SetStatusText(connecting);
        cell.m_playerMsgs.clear();
        m_pDevPane->m_streamStates.clear();
        // On the media library's thread, as the library calls it.
        std::thread([&] { FireMessage(1, c.code); }).join();
        // The join above ensures that the library thread has finished posting; Pump then delivers
        // the messages on this thread.
        Pump();
        EXPECT_EQ(live.GetStatusText().isEmpty(), c.statusCleared) << c.code;
        EXPECT_EQ(m_pDevPane->m_streamStates == std::vector<int>{812}, c.streamState) << c.code;
        ASSERT_EQ(cell.m_playerMsgs.size(), c.playerMsg ? 1u : 0u) << c.code;
        if (c.playerMsg) {
            // The message carries the address of the CPVPlay base. The cast to the base comes
            // before the reinterpret_cast because a base subobject need not share the address of
            // the whole object.
            EXPECT_EQ(cell.m_playerMsgs[0].first, reinterpret_cast<WPARAM>(static_cast<CPVPlay*>(&live)));
            EXPECT_EQ(cell.m_playerMsgs[0].second, c.code);
        }
    }
    // The surface text follows by a posted change, never written from the library thread, which never asks the
    // cell for its windows either.
    EXPECT_TRUE(cell.m_surface.isEmpty());
    EXPECT_EQ(cell.m_offThreadCalls, 0);

    // A closing posts the stream state as well.
    m_pDevPane->m_streamStates.clear();
    live.StopPreview();
    Pump();
    EXPECT_EQ(m_pDevPane->m_streamStates, std::vector<int>{812});
}

TEST_F(PlayerTest, TextsFromOtherThreadsArePostedToTheCell) {
    TestCell cell;
    CPVRealPlay live;
    live.SetOwnerCell(&cell);
    std::thread([&] {
        live.SetStatusText(QStringLiteral("from the stream"));
        live.SetSourceTitle(812, 1, nullptr);
    }).join();
    // Nothing reached the widget's texts on the other thread, nor asked for its window.
    EXPECT_TRUE(cell.m_surface.isEmpty());
    EXPECT_TRUE(cell.m_title.isEmpty());
    EXPECT_EQ(cell.m_offThreadCalls, 0);
    Pump();
    EXPECT_EQ(cell.m_surface, QStringLiteral("from the stream"));
    EXPECT_EQ(cell.m_title, CPVPlay::MakeSourceTitle(812, 1, nullptr));
    EXPECT_TRUE(cell.m_title.startsWith(Name(812) + " - ")) << cell.m_title.toStdString();

    const QString prefix = QStringLiteral("Group A");
    // A prefix is set between a leading space and " - ", ahead of the vehicle name. An invalid or
    // unknown vehicle gives an empty title.
    EXPECT_TRUE(CPVPlay::MakeSourceTitle(812, 1, &prefix).startsWith(" Group A - " + Name(812) + " - "));
    EXPECT_TRUE(CPVPlay::MakeSourceTitle(-1, 1, nullptr).isEmpty());
    EXPECT_TRUE(CPVPlay::MakeSourceTitle(4444, 1, nullptr).isEmpty());
}

TEST_F(PlayerTest, StartPreviewOfThePlayingSourceKeepsItsStream) {
    TestCell cell;
    CPVRealPlay live;
    live.SetOwnerCell(&cell);
    EXPECT_EQ(live.StartPreview(812, 2, 0), 1);
    // The call succeeds without reopening, and its flag is ignored: the stream keeps flag 0 from
    // the first call.
    EXPECT_EQ(live.StartPreview(812, 2, 1), 1);  // another flag, same vehicle and channel
    EXPECT_EQ(Rec().Count("open "), 1);
    EXPECT_EQ(live.GetMainStreamFlag(), 0);
    // The start values differ from the expected 128 and 0, so both results must really be written.
    int rate = 0, second = -1;
    EXPECT_EQ(live.GetFlowRate(&rate, &second), 1);
    EXPECT_EQ(rate, 128);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(live.StopPreview(), 1);
    EXPECT_EQ(live.StopPreview(), 0);
    EXPECT_EQ(live.GetFlowRate(&rate, &second), 0);
}

TEST_F(PlayerTest, SourceFileRoundTripAndShortOrUnknownFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_FALSE(Name(812).isEmpty());
    // The folder settings are global and outlive this test, so they are kept here and restored on
    // the last line.
    const QString appDir = g_MgrConfig.GetAppDir(), rootDir = g_MgrConfig.GetRootDir();
    g_MgrConfig.SetFolders(dir.path(), dir.path());
    g_MgrConfig.InitUser(QStringLiteral("demo"), QStringLiteral("server"));
    const QString preview = g_MgrConfig.GetPreviewDir();
    ASSERT_FALSE(preview.isEmpty());
    TestCell cell(1, 2);  // "real_1_3"
    CPVRealPlay live;
    live.SetOwnerCell(&cell);
    live.StartPreview(5, 3, 1);
    live.StopPreview();

    QFile file(QDir(preview).filePath("real_1_3"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Three little-endian 32-bit values make the 12-byte record: vehicle 5, channel 3, main stream
    // flag 1. The file name adds one to the cell's second number, so cell (1, 2) uses real_1_3.
    EXPECT_EQ(file.readAll(), QByteArray::fromHex("050000000300000001000000"));
    file.close();

    CPVRealPlay loaded;
    loaded.SetOwnerCell(&cell);
    loaded.LoadSource();
    int vehicle = 0, channel = 0;
    loaded.GetSource(&vehicle, &channel);
    EXPECT_EQ(vehicle, 5);
    EXPECT_EQ(channel, 3);
    EXPECT_EQ(loaded.GetMainStreamFlag(), 1);

    struct Case {
        const char* hex;
        const char* what;
    };
    // The first record stops after two of its three values. The second is complete, but its
    // vehicle 5c110000 reads as 0x115c = 4444, which is not registered.
    for (Case c : {Case{"0500000003000000", "8 bytes"}, Case{"5c1100000100000000000000", "vehicle 4444 unknown"}}) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromHex(c.hex));
        file.close();
        CPVRealPlay other;
        other.SetOwnerCell(&cell);
        // A source set beforehand shows that a refused file leaves the player as it was, instead
        // of clearing it.
        other.SetSourceOnly(812, 1, 0);
        other.LoadSource();
        other.GetSource(&vehicle, &channel);
        EXPECT_EQ(vehicle, 812) << c.what;
        EXPECT_EQ(channel, 1) << c.what;
    }

    // A FIFO in the file's place is not read (whoever waits on it gets the record of vehicle 5).
    ASSERT_TRUE(file.remove());
    {
        testsupport::ScopedFifo fifo(file.fileName().toStdString(), 2000,
                                     QByteArray::fromHex("050000000300000001000000").toStdString());
        ASSERT_TRUE(fifo.Made());
        CPVRealPlay other;
        other.SetOwnerCell(&cell);
        other.SetSourceOnly(812, 1, 0);
        other.LoadSource();
        other.GetSource(&vehicle, &channel);
        EXPECT_EQ(vehicle, 812);
        EXPECT_FALSE(fifo.ReaderWaited());
    }

    // Grids other than preview grids keep no file.
    TestCell playback(1, 5, 1);
    CPVRealPlay host;
    host.SetOwnerCell(&playback);
    host.StartPreview(5, 0, 0);
    host.StopPreview();
    EXPECT_FALSE(QFile::exists(QDir(preview).filePath("real_1_6")));
    g_MgrConfig.SetFolders(appDir, rootDir);
}

// A FIFO in the source file's place is replaced by the file (a write into it would wait for a reader); a file too
// short for a record is not used, and the log names it.
TEST_F(PlayerTest, ASourceFileInAFifosPlaceIsReplacedAndAShortOneIsLogged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString appDir = g_MgrConfig.GetAppDir(), rootDir = g_MgrConfig.GetRootDir();
    g_MgrConfig.SetFolders(dir.path(), dir.path());
    g_MgrConfig.InitUser(QStringLiteral("demo"), QStringLiteral("server"));
    TestCell cell(1, 2);
    const QString path = QDir(g_MgrConfig.GetPreviewDir()).filePath("real_1_3");
    const QByteArray encoded = QFile::encodeName(path);
    {
        testsupport::ScopedFifo fifo(encoded.toStdString(), 0);
        ASSERT_TRUE(fifo.Made());
        // A reader, so that whatever opens the FIFO for writing does not wait for one.
        const int reader = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // The non-blocking open succeeds without a writer, so the test itself cannot hang here.
        ASSERT_GE(reader, 0);
        CPVRealPlay live;
        live.SetOwnerCell(&cell);
        live.StartPreview(5, 3, 1);
        live.StopPreview();
        ::close(reader);
        // lstat looks at the path itself without following a link. The type is asserted before the
        // file is opened, since a blocking read open of a FIFO would wait for a writer.
        struct stat st {};
        ASSERT_EQ(::lstat(encoded.constData(), &st), 0);
        ASSERT_TRUE(S_ISREG(st.st_mode));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray::fromHex("050000000300000001000000"));
    }

    {
        // The inner scope closes the file, so its 8 bytes are written out before LoadSource reads
        // them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromHex("0500000003000000"));
    }
    QFile log(CLogWriter::GetInstance()->GetCurrentFile());
    // Marks the end of the log, so that only lines written after this point count.
    const qint64 logged = log.size();
    CPVRealPlay other;
    other.SetOwnerCell(&cell);
    other.LoadSource();
    EXPECT_EQ(other.GetSourceVehicle(), 0);
    // The current log file is asked for again because it may have changed. If the text is now
    // shorter than the mark, as in a new file, the search starts at 0.
    log.setFileName(CLogWriter::GetInstance()->GetCurrentFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.mid(logged <= text.size() ? logged : 0)
                    .contains("record file " + path.toUtf8() + " not used: cut: 8 bytes, less than a record"))
        << text.toStdString();
    g_MgrConfig.SetFolders(appDir, rootDir);
}

TEST_F(PlayerTest, SoundAndFailureReportUseThePostingPlayersSource) {
    TestCell cell;
    CPVRealPlay live;
    live.SetOwnerCell(&cell);
    live.StartPreview(812, 1, 0);
    live.PlaySound(50);
    EXPECT_TRUE(live.IsSoundOn());
    EXPECT_EQ(Rec().Count("playsound"), 1);
    live.StopSound();
    EXPECT_FALSE(live.IsSoundOn());
    EXPECT_EQ(Rec().Count("stopsound"), 1);

    // The text is built from the source of the player passed in: its vehicle name and "(" at the
    // front, the message for the code at the end, 16004 for -2 and 16033 for -9.
    const auto text = MakePlayerFailureText(live, -2);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->startsWith(Name(812) + "("));
    EXPECT_TRUE(text->endsWith(CLanguage::Text(16004)));
    EXPECT_TRUE(MakePlayerFailureText(live, -9)->endsWith(CLanguage::Text(16033)));
    live.StopPreview();
    // With an unknown vehicle as the source there is no name to report, so no text is made.
    live.SetSourceOnly(4444, 0, 0);
    EXPECT_FALSE(MakePlayerFailureText(live, -2).has_value());
}
