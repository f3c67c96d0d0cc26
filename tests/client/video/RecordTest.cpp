// Local recordings over the shared stream (the media calls recorded, the frames fired by the test) into the
// real recording manager archivra, read back with framix and archivra's search.

#include <gtest/gtest.h>

#include <QWidget>

#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "TempDir.h"
#include "VideoFixture.h"
#include "VideoTestSupport.h"
#include "services/EventPool.h"
#include "archivra/archivra.h"
#include "common/ShellMessages.h"
#include "devtree/DevTreeMessages.h"
#include "foundation/Language.h"
#include "framix/framix.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/LocalRecord.h"
#include "video/VideoServices.h"
#include "video/player/PVRealPlay.h"
#include "video/record/PVDataRecord.h"
#include "video/record/VideoRecord.h"
#include "video/stream/PVDataRecv.h"
#include "video/stream/VideoDataRecv.h"
#include "WaitUntil.h"

using namespace videotest;

namespace {

// Builds the 40-byte stream header the recording test sends first. Its length matters: that test
// later expects 40 in byte 8 of the finished file, and no byte of this header holds that value
// itself.
std::vector<unsigned char> StreamHead() {
    std::vector<unsigned char> head(40, 0);
    std::memcpy(head.data(), "KVSH", 4);
    head[4] = 1;
    head[6] = 1;
    return head;
}

// Calls the live channel's data callback with real bytes.
void FireBytes(int handle, const std::vector<unsigned char>& bytes, int frameType, int stampLow = 0) {
    // Handles count from 1, so handle 1 is channels[0], and at() throws for a handle that was not
    // opened. The channel is copied under the lock and called after its release, because the
    // callback may reach fakes that take the same non-recursive mutex.
    Recorder::Channel c;
    {
        std::lock_guard lock(Rec().lock);
        c = Rec().channels.at(static_cast<size_t>(handle - 1));
    }
    // A channel whose callback has been cleared drops the bytes without a sign, so a test that
    // fires after the close sees nothing happen.
    if (c.data != nullptr) c.data(bytes.data(), static_cast<int>(bytes.size()), frameType, stampLow, 0, c.dataUser);
}

// The event pane's stand-in: the system events it receives (returned to the pool).
class TestEventPane : public QWidget {
public:
    // The message carries the event as a pointer in wParam. Text and flag are copied out first,
    // since the event belongs to the pool again after Put.
    TestEventPane() {
        platform::ui::MessageTargetOf(this)->SetHandler(WM_EVENT_RECORD, [this](WPARAM wParam, LPARAM) -> LRESULT {
            auto* event = reinterpret_cast<_tagEventInfo*>(wParam);
            m_events.emplace_back(event->text, event->nFlag);
            g_EventPool.Put(event);
            return 0;
        });
    }
    std::vector<std::pair<QString, int>> m_events;  // text, flag
};

// Runs the recorder against the fake media calls of VideoTest, but with the real framix and
// archivra writing below a temporary folder. Messages to the device pane and the event pane are
// handled here, so a test can count them after Pump.
class RecordTest : public VideoTest {
protected:
    // framix is initialised once for the whole suite, while archivra starts and ends with each
    // test because its root is that test's own folder.
    static void SetUpTestSuite() { ASSERT_NE(FRAMIX_Initialize(0), nullptr); }

    void SetUp() override {
        // The base goes first: it creates m_pDevPane and installs the fake media calls, and both
        // are used further down.
        VideoTest::SetUp();
        CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
        AddVehicles({5, 6});
        // The root ends in a slash, and the recording test expects the device folder directly
        // behind it, as in root + "D5/".
        m_root = m_dir.Path().string() + "/demo_127.0.0.1/";
        ASSERT_EQ(ARCHIVRA_Initialize(nullptr, platform::Utf8ToUtf16(m_root).c_str(), 0, 0, 0), 0);
        // Takes the table the base has just installed, adds the event pane and puts it back, so
        // the fake media calls stay in force.
        VideoServices services = GetVideoServices();
        services.eventPane = [pane = &m_events] { return platform::ui::HwndOf(pane); };
        SetVideoServices(std::move(services));
        // The device tree pane's handling: stop by key, leave a key already gone alone.
        platform::ui::MessageTargetOf(m_pDevPane)->SetHandler(WM_RECORD_ERROR, [this](WPARAM wParam, LPARAM) {
            // The handler owns the key sent in wParam. The unique_ptr frees it on both paths,
            // whether or not a recording is still running.
            std::unique_ptr<LocalRecordKey> key(reinterpret_cast<LocalRecordKey*>(wParam));
            ++m_errors;
            if (IsLocalRecording(*key)) {
                ++m_stops;
                GetLocalRecordServices().stop(*key);
            }
            return LRESULT{0};
        });
        // A key that is discarded instead of handled still has to be freed, and no handler runs to
        // do it.
        platform::ui::MessageTargetOf(m_pDevPane)->SetDiscard(WM_RECORD_ERROR, [](WPARAM wParam, LPARAM) {
            delete reinterpret_cast<LocalRecordKey*>(wParam);
        });
        CVideoRecord::InstallLocalRecordServices();
        m_units = testsupport::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_cif.h264"));
        ASSERT_EQ(static_cast<int>(m_units.size()), testsupport::kQuadrantFrames);
    }
    void TearDown() override {
        // Recordings stop while archivra is still up and the stream registry still exists. The
        // services, archivra and the base's registry are taken down only afterwards.
        g_VideoRecord.StopAll();
        SetLocalRecordServices({});
        ARCHIVRA_UnInitialize();
        VideoTest::TearDown();
    }

    // Sends the whole clip in order with stamps 40 apart: frame 0 gets 0, frame 1 gets 40, frame 2
    // gets 80. Key frames keep their own type.
    void FireClip(int handle) {
        for (size_t i = 0; i < m_units.size(); ++i)
            FireBytes(handle, m_units[i].bytes, m_units[i].key ? kFrameTypeKeyFrame : kFrameTypeVideo,
                      static_cast<int>(i) * 40);
    }

    testsupport::TempDir m_dir;
    std::string m_root;
    std::vector<testsupport::AccessUnit> m_units;
    TestEventPane m_events;
    // Counts every error message, while m_stops counts only those that still found the recording
    // running.
    int m_errors = 0;
    int m_stops = 0;
};

}  // namespace

// Follows one recording from start to search result: it shares the cell's channel, outlives the
// cell, closes the channel when it stops, and leaves a file that archivra lists and framix can
// read.
TEST_F(RecordTest, RecordingAShownChannelSharesItsStreamAndWritesAFileThatIsFound) {
    TestCell cell;
    CPVRealPlay player;
    player.SetOwnerCell(&cell);
    ASSERT_EQ(player.StartPreview(5, 0, 1), 1);
    FireBytes(1, StreamHead(), kFrameTypeHeader);
    FireBytes(1, m_units[0].bytes, kFrameTypeKeyFrame);  // the cell runs before the recording starts

    g_VideoRecord.StartRecord(5, 0, 1, 0);
    g_VideoRecord.StartRecord(5, 0, 1, 0);  // running already: nothing changes
    EXPECT_EQ(g_VideoRecord.GetRecordCount(), 1);
    EXPECT_EQ(Rec().Count("open "), 1);  // one media channel for the cell and the recording
    EXPECT_EQ(MakeRecordKey(5, 0, 1), "5-0-1");
    EXPECT_EQ(LocalRecordStateOf({5, 0, 1}), LocalRecordState::Recording);
    FireClip(1);
    const QString writing = g_VideoRecord.GetRecordFileName(5, 0, 1);
    ASSERT_FALSE(writing.isEmpty());
    EXPECT_TRUE(writing.startsWith(QString::fromStdString(m_root + "D5/")));
    // Channel 1 has no recorder, so its name is empty; the vehicle alone does not select a file.
    EXPECT_TRUE(g_VideoRecord.GetRecordFileName(5, 1, 1).isEmpty());

    // Stopping the cell keeps the stream for the recording.
    player.StopPreview();
    EXPECT_EQ(Rec().Count("close "), 0);
    g_VideoRecord.StopRecord(5, 0, 1);
    EXPECT_EQ(Rec().Count("close 1"), 1);
    EXPECT_EQ(g_VideoRecord.IsRecording(5, 0, 1), 0);

    // archivra finds the file with its channel and size; the header went first, then every frame.
    SYSTEMTIME now;
    // The search below takes a single day, so today's local date is read after the recording has
    // been closed.
    GetLocalTime(&now);
    // Filled by the search callbacks while the test waits, hence the lock. It must outlive the
    // search handle, which holds its address.
    struct Found {
        std::mutex lock;
        std::vector<LocalSearchRecord> records;
        bool done = false;
    } found;
    void* search = nullptr;
    ASSERT_EQ(ARCHIVRA_OpenSearchHandle(&search), 0);
    // The lambda captures nothing, so it can be passed as a plain function pointer, and the
    // results come back through the user pointer.
    ARCHIVRA_SetSearchDataCB(search, &found, [](const LocalSearchRecord* r, void* user) {
        auto* f = static_cast<Found*>(user);
        std::lock_guard lock(f->lock);
        f->records.push_back(*r);
    });
    ARCHIVRA_SetSearchMsgCB(search, &found, [](int, int, void* user) {
        auto* f = static_cast<Found*>(user);
        std::lock_guard lock(f->lock);
        f->done = true;
    });
    // Seconds 0 to 86399 span the whole day, as 24 * 3600 - 1 = 86399.
    ASSERT_EQ(ARCHIVRA_StartSearch(search, u"D5", 0, -1, now.wYear, now.wMonth, now.wDay, 0, 86399), 0);
    testsupport::WaitUntil([&] {
        std::lock_guard lock(found.lock);
        return found.done;
    });
    // The search is closed before the records are read, because from here on they are read without
    // the lock.
    ARCHIVRA_CloseSearchHandle(search);
    ASSERT_EQ(found.records.size(), 1u);
    const auto& record = found.records.front().bytes;
    std::u16string path;
    // The path is UTF-16 with the low byte first and ends at a zero pair: bytes 0x44 0x00 give
    // 0x0044, the letter D. Both bytes are tested, since a single zero byte is part of any plain
    // Latin letter.
    for (size_t at = ARCHIVRA_SR_PATH; record[at] != 0 || record[at + 1] != 0; at += 2)
        path += static_cast<char16_t>(record[at] | (record[at + 1] << 8));
    const std::string file = platform::Utf16ToUtf8(path);
    EXPECT_EQ(record[ARCHIVRA_SR_CHANNEL], 0);
    uint32_t size = 0;
    // Copied with memcpy because the field lies in a byte array and need not be aligned for a
    // uint32_t.
    std::memcpy(&size, &record[ARCHIVRA_SR_SIZE], 4);
    EXPECT_EQ(size, std::filesystem::file_size(file));

    DecoderHandle* reader = nullptr;
    ASSERT_EQ(FRAMIX_OpenReader(nullptr, &reader, file.c_str()), 0);
    RecFileInfo info{};
    ASSERT_EQ(FRAMIX_ReadFileInfo(reader, &info), 0);
    EXPECT_EQ(info.nLastValue, testsupport::kQuadrantFrames);
    FRAMIX_CloseReader(reader);
    std::vector<char> head(12);
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(head.data(), 1, head.size(), f), head.size());
    std::fclose(f);
    EXPECT_EQ(head[8], 40);  // the stream header is the file's head
}

// The failure code -9 leads to a stop by way of a message to the device pane, so nothing stops
// until Pump runs.
TEST_F(RecordTest, AStreamFailureStopsTheRecordingOnceEvenWhenReportedTwice) {
    g_VideoRecord.StartRecord(5, 1, 0, 0);
    g_VideoRecord.StartRecord(99, 1, 0, 0);  // no such vehicle
    EXPECT_EQ(g_VideoRecord.GetRecordCount(), 1);
    // Both reports are fired before Pump, so two messages with two keys wait. The first stops the
    // recording and the second finds its key gone: 2 errors, 1 stop.
    FireMessage(1, -9);
    FireMessage(1, -9);
    Pump();
    EXPECT_EQ(m_errors, 2);
    EXPECT_EQ(m_stops, 1);
    EXPECT_EQ(g_VideoRecord.GetRecordCount(), 0);
    EXPECT_EQ(Rec().Count("close 1"), 1);
    // Other codes tell the tree the state changed. (A timed recording, filed as an alarm recording.)
    GetLocalRecordServices().startTimed({6, 0, 1});
    EXPECT_EQ(g_VideoRecord.GetRecord(6, 0, 1)->GetRecordKind(), 1);
    // Cleared so that only the two messages fired below are counted.
    m_pDevPane->m_streamStates.clear();
    // The timed recording opened the second channel, so its handle is 2. Code 0 marks the stream
    // running and -4 marks it stopped.
    FireMessage(2, 0);
    EXPECT_EQ(g_VideoRecord.GetRecord(6, 0, 1)->GetStreamRunning(), 1);
    FireMessage(2, -4);
    Pump();
    // The pane gets the vehicle id once for each of the two codes, hence 6 twice.
    EXPECT_EQ(m_pDevPane->m_streamStates, (std::vector<int>{6, 6}));
    EXPECT_EQ(g_VideoRecord.GetRecord(6, 0, 1)->GetStreamRunning(), 0);
}

TEST_F(RecordTest, RecordMessagesSetTheFlagAndAddAnEvent) {
    g_VideoRecord.StartRecord(5, 2, 1, 0);
    // The recorder is driven directly through OnRecordMessage, so no frame or file is needed to
    // reach the error state.
    CPVDataRecord* recorder = g_VideoRecord.GetRecord(5, 2, 1);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(g_VideoRecord.GetRecordFlag(5, 2, 1), 1);
    // Code 3 lowers the flag and the state becomes Waiting, yet the recorder stays; code 0 raises
    // the flag again.
    recorder->OnRecordMessage(3);
    EXPECT_EQ(g_VideoRecord.GetRecordFlag(5, 2, 1), 0);
    EXPECT_EQ(LocalRecordStateOf({5, 2, 1}), LocalRecordState::Waiting);
    recorder->OnRecordMessage(0);
    EXPECT_EQ(g_VideoRecord.GetRecordFlag(5, 2, 1), 1);
    Pump();
    ASSERT_EQ(m_events.m_events.size(), 2u);
    EXPECT_EQ(m_events.m_events[0].first, QStringLiteral("%1(%2):Local recording error")
                                              .arg(g_VehicleBaseMgr.FindVehicleById(5)->GetDisplayName(),
                                                   g_VehicleBaseMgr.FindVehicleById(5)->GetChannelName(2)));
    // The event's flag runs opposite to the record flag: 1 goes with the error, 0 with the
    // recording in progress.
    EXPECT_EQ(m_events.m_events[0].second, 1);
    EXPECT_TRUE(m_events.m_events[1].first.endsWith(u":Local recording in progress"));
    EXPECT_EQ(m_events.m_events[1].second, 0);
    EXPECT_EQ(g_VideoRecord.GetRecordFlag(5, 3, 1), 0);  // no recorder
}
