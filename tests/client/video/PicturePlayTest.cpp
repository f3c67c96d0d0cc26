// Picture play in cells and the build-variant picture loader, over a fake of the media library's file
// download that writes a real JPEG and reports the end from a thread of its own: pictures fetched one at a
// time and shown in order on shortened intervals, channels beyond the device's dropped, file names, the
// shows posted to the cell (the workers never wait for the UI thread), and the loader's hooks.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QThread>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>
#include <thread>

#include "DevicePictures.h"
#include "TempDir.h"
#include "VideoTestSupport.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/TimeUtil.h"
#include "foundation/VersionsMgr.h"
#include "platform/Time.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "model/VMgrDevice.h"
#include "platform/WindowHooks.h"
#include "services/MenuManager.h"
#include "services/VersionForUndefine.h"
#include "video/VideoMessages.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PreviewCommands.h"
#include "video/picture/CellPictureLoader.h"
#include "playback/core/DownFile.h"
#include "video/picture/PictureFileRecord.h"
#include "video/picture/PicturePlay.h"
#include "WaitUntil.h"

using namespace videotest;
using testsupport::TempDir;

// The process's window hooks (platform/core), to see the shows as the workers post them.
extern "C" std::atomic<const platform::WindowHooks*> OrvaneWindowHooks;

namespace {

// The shows as they are posted, on the worker's thread: their order, ticks and what the worker shows then do not
// depend on when the UI thread gets to them.
struct Posted {
    WPARAM source;
    int value;
    DWORD tick;
};
class CShowPosts {
public:
    CShowPosts() : m_saved(*OrvaneWindowHooks.load()) {
        s_post = m_saved.post;
        platform::WindowHooks hooks = m_saved;
        hooks.post = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
            if (message == WM_PV_PICTURE) {
                std::function<int()> value;
                {
                    std::lock_guard<std::mutex> lock(s_lock);
                    value = s_value;
                }
                const Posted posted{wParam, value ? value() : 0, GetTickCount()};
                std::lock_guard<std::mutex> lock(s_lock);
                s_posted.push_back(posted);
            }
            return s_post(window, message, wParam, lParam);
        };
        platform::InstallWindowHooks(hooks);
    }
    ~CShowPosts() {
        platform::InstallWindowHooks(m_saved);
        std::lock_guard<std::mutex> lock(s_lock);
        s_posted.clear();
        s_value = nullptr;
    }
    // What each post records as its value, asked on the posting thread (set before the workers start).
    void SetValue(std::function<int()> value) {
        std::lock_guard<std::mutex> lock(s_lock);
        s_value = std::move(value);
    }
    std::vector<Posted> All() const {
        std::lock_guard<std::mutex> lock(s_lock);
        return s_posted;
    }
    size_t CountFrom(WPARAM source) const {
        std::lock_guard<std::mutex> lock(s_lock);
        return static_cast<size_t>(
            std::count_if(s_posted.begin(), s_posted.end(), [source](const Posted& p) { return p.source == source; }));
    }

private:
    platform::WindowHooks m_saved;
    static inline BOOL (*s_post)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    static inline std::mutex s_lock;
    static inline std::function<int()> s_value;  // guarded by s_lock
    static inline std::vector<Posted> s_posted;  // guarded by s_lock
};

// The fake library: every start writes a JPEG whose width tells the start's number (100 + n) and ends it
// from another thread; close joins that thread.
struct FakeDownloads {
    std::mutex lock;
    std::vector<std::string> paths;
    std::vector<std::thread> enders;
    int open = 0;
    int maxOpen = 0;
    bool failStarts = false;
    std::vector<QByteArray> contents;  // of the starts in turn, before the numbered JPEGs
};
FakeDownloads* g_fake = nullptr;

QByteArray Jpeg(int width) {
    QImage image(width, 60, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

DownFileCalls FakeDownFileCalls() {
    DownFileCalls calls;
    calls.open = [](STREAMORA_HANDLE* h, int) {
        std::lock_guard<std::mutex> lock(g_fake->lock);
        g_fake->maxOpen = std::max(g_fake->maxOpen, ++g_fake->open);
        *h = new std::pair<void*, TransMsgCallback>(nullptr, nullptr);
        return 0;
    };
    calls.setMsgCB = [](STREAMORA_HANDLE h, void* user, TransMsgCallback cb) {
        *static_cast<std::pair<void*, TransMsgCallback>*>(h) = {user, cb};
        return 0;
    };
    calls.start = [](STREAMORA_HANDLE h, const SearchFileRecord*, const char* path) {
        std::lock_guard<std::mutex> lock(g_fake->lock);
        if (g_fake->failStarts) return 1;
        QFile file(QString::fromUtf8(path));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const size_t n = g_fake->paths.size();
        file.write(n < g_fake->contents.size() ? g_fake->contents[n] : Jpeg(100 + static_cast<int>(n)));
        file.close();
        g_fake->paths.push_back(path);
        const auto callback = *static_cast<std::pair<void*, TransMsgCallback>*>(h);
        g_fake->enders.emplace_back([callback] { callback.second(3, 0, callback.first); });
        return 0;
    };
    calls.stop = [](STREAMORA_HANDLE) { return 0; };
    calls.close = [](STREAMORA_HANDLE h) {
        std::vector<std::thread> enders;
        {
            std::lock_guard<std::mutex> lock(g_fake->lock);
            enders.swap(g_fake->enders);
            --g_fake->open;
        }
        for (std::thread& t : enders) t.join();
        delete static_cast<std::pair<void*, TransMsgCallback>*>(h);
        return 0;
    };
    return calls;
}

// What a picture player draws into a cell of 160 x 90 on the surface's dark grey: how many pixels are blue (the
// camera's picture) and how many are neither blue nor the background (the notice's words).
struct Drawn {
    int blue = 0;
    int other = 0;
};
Drawn DrawnBy(const std::function<void(QPainter*, const QRect&)>& draw) {
    QImage canvas(160, 90, QImage::Format_RGB32);
    const QColor background(0x10, 0x10, 0x10);
    canvas.fill(background);
    {
        QPainter painter(&canvas);
        draw(&painter, canvas.rect());
    }
    Drawn drawn;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QColor c = canvas.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                ++drawn.blue;
            else if (c != background)
                ++drawn.other;
        }
    }
    return drawn;
}

SearchFileRecord Picture(int channel, const char* devIdno = "D812", const char* file = "C:\\pic\\a.jpg") {
    SearchFileRecord record{};
    std::snprintf(record.szFile, sizeof(record.szFile), "%s", file);
    std::snprintf(record.szDevIdno, sizeof(record.szDevIdno), "%s", devIdno);
    record.nYear = 2024;
    record.nMonth = 1;
    record.nDay = 2;
    record.nRecType = channel;
    return record;
}

class PicturePlayTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        AddVehicles({812, 813});
        g_ConfigLumivoINI.Init(QString::fromStdString(m_dir.Folder() + "data"), QString::fromStdString(m_dir.Folder()));
        m_folder = QString::fromStdString(m_dir.Folder() + "down/");
        g_ConfigLumivoINI.SetDownloadPath(m_folder);
        g_fake = &m_fake;
        m_saved = GetDownFileCalls();
        SetDownFileCalls(FakeDownFileCalls());
        m_posts = std::make_unique<CShowPosts>();
        platform::ui::MessageTargetOf(&m_cell)->SetHandler(WM_PV_PICTURE, [this](WPARAM source, LPARAM) -> LRESULT {
            m_shows.push_back({source});
            if (m_onShow) m_onShow();
            return 0;
        });
    }
    void TearDown() override {
        m_posts.reset();
        SetDownFileCalls(m_saved);
        g_fake = nullptr;
        g_VersionsMgr.SetBitsForTesting({});
        g_ConfigLumivoINI.Init(QString(), QString());
        VideoTest::TearDown();
    }
    bool PumpUntil(size_t shows, int timeoutMs = 20000) {
        QElapsedTimer timer;
        timer.start();
        while (m_shows.size() < shows && timer.elapsed() < timeoutMs) {
            Pump();
            QThread::msleep(5);
        }
        return m_shows.size() >= shows;
    }

    struct Show {
        WPARAM source;
    };
    TempDir m_dir;
    QString m_folder;
    FakeDownloads m_fake;
    DownFileCalls m_saved;
    TestCell m_cell;
    std::function<void()> m_onShow;  // on the UI thread, as each show is handled
    std::vector<Show> m_shows;
    std::unique_ptr<CShowPosts> m_posts;
};

TEST_F(PicturePlayTest, PicturesAreFetchedOneByOneAndShownInOrderAtLeastASwitchApart) {
    CPicturePlay play;
    play.SetOwnerCell(&m_cell);
    constexpr DWORD kSwitchMs = 300;
    play.SetIntervals(10, kSwitchMs);
    play.Init(812, 4);
    for (int channel : {0, 2, 1, 5}) play.NotifyNewPicture(Picture(channel));
    EXPECT_EQ(play.GetPendingCount(), 3);  // channel 5 of a 4-channel vehicle is dropped
    m_posts->SetValue([&] { return play.GetShownChannel(); });
    ASSERT_EQ(play.Start(), 1);
    EXPECT_EQ(play.Start(), 0);
    ASSERT_TRUE(PumpUntil(3));
    const auto posted = m_posts->All();
    ASSERT_GE(posted.size(), 3u);
    EXPECT_EQ(posted[0].value, 0);
    EXPECT_EQ(posted[1].value, 2);
    EXPECT_EQ(posted[2].value, 1);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(m_shows[i].source, kPictureFromPlay);
        EXPECT_GE(posted[i].tick - posted[i - 1].tick, kSwitchMs);
    }
    EXPECT_EQ(m_fake.maxOpen, 1);

    // Without IsSavePic the second picture of channel 1 replaces "812-1.jpg".
    play.NotifyNewPicture(Picture(1));
    ASSERT_TRUE(PumpUntil(4));
    EXPECT_EQ(play.Stop(), 1);
    EXPECT_EQ(play.Stop(), 0);
    ASSERT_EQ(m_fake.paths.size(), 4u);
    EXPECT_EQ(QString::fromStdString(m_fake.paths[2]), m_folder + "812-1.jpg");
    EXPECT_EQ(m_fake.paths[3], m_fake.paths[2]);
    EXPECT_EQ(QImage(m_folder + "812-1.jpg").width(), 103);
}

TEST_F(PicturePlayTest, StoppingNeverWaitsForTheUiThread) {
    // The UI thread does not pump while the workers show pictures and stop: their shows stay posted.
    CPicturePlay play;
    play.SetOwnerCell(&m_cell);
    play.SetIntervals(5, 5);
    play.Init(812, 4);
    play.NotifyNewPicture(Picture(0));
    CCellPictureLoader loader(&m_cell);
    loader.SetTurnMs(5);
    loader.QueueFileRecord(Picture(0, "D812"));
    ASSERT_EQ(play.Start(), 1);
    ASSERT_EQ(loader.Start(), 1);
    // Both workers have posted their show.
    const auto posted = [&] {
        return m_posts->CountFrom(kPictureFromPlay) >= 1 && m_posts->CountFrom(kPictureFromLoader) >= 1;
    };
    testsupport::WaitUntil(posted, std::chrono::seconds(20));
    ASSERT_TRUE(posted());
    EXPECT_TRUE(loader.HasPicture());
    EXPECT_EQ(play.Stop(), 1);
    EXPECT_EQ(loader.Stop(), 1);
    EXPECT_TRUE(m_shows.empty());
    Pump();
    EXPECT_EQ(m_shows.size(), 2u);
    // The workers posted to the window the cell gave on the UI thread.
    EXPECT_EQ(m_cell.m_offThreadCalls, 0);
}

TEST_F(PicturePlayTest, StoppingForgetsTheQueuedPicturesSoTheNextVehicleGetsNoneOfThem) {
    CPicturePlay play;
    play.SetOwnerCell(&m_cell);
    play.SetIntervals(60000, 60000);  // one turn: the first picture's download starts
    play.Init(812, 4);
    for (int channel : {0, 1, 2}) play.NotifyNewPicture(Picture(channel));
    ASSERT_EQ(play.Start(), 1);
    testsupport::WaitUntil([&] { return play.GetPendingCount() <= 2; });
    ASSERT_EQ(play.GetPendingCount(), 2);
    EXPECT_EQ(play.Stop(), 1);
    EXPECT_EQ(play.GetPendingCount(), 0);

    // Picture mode for another vehicle: nothing of 812 is downloaded under its name or shown as its picture.
    play.SetIntervals(5, 5);
    play.Init(813, 4);
    ASSERT_EQ(play.Start(), 1);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) {
        Pump();
        QThread::msleep(5);
    }
    EXPECT_EQ(play.Stop(), 1);
    ASSERT_EQ(m_fake.paths.size(), 1u);
    EXPECT_EQ(QString::fromStdString(m_fake.paths[0]), m_folder + "812-0.jpg");
    EXPECT_TRUE(m_shows.empty());
    EXPECT_FALSE(play.HasPicture(0));
}

TEST_F(PicturePlayTest, ChannelCountsAreClampedAndTargetsStayInsideTheDownloadFolder) {
    CPicturePlay play;
    play.Init(812, 40);
    EXPECT_EQ(play.GetChannelCount(), CPicturePlay::kMaxChannels);
    play.NotifyNewPicture(Picture(15));
    play.NotifyNewPicture(Picture(16));
    EXPECT_EQ(play.GetPendingCount(), 1);

    EXPECT_EQ(CPicturePlay::PlainPictureTarget("/d/", 812, 1, true), "/d/812-1_extra.jpg");
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno("D812");
    ASSERT_TRUE(vehicle);
    const QString saved = CPicturePlay::SavedPictureTarget(m_folder, Picture(1, "D812", "C:\\pic\\p1.jpg"));
    EXPECT_EQ(saved,
              m_folder + "D812/2024-01-02/" + vehicle->GetDisplayName() + '(' + vehicle->GetDeviceText() + ")_p1.jpg");
    // Hostile names from the device stay one component below the folder.
    const QString hostile = CCellPictureLoader::PictureTarget(m_folder, Picture(1, "../..", "C:\\x\\.."));
    EXPECT_EQ(hostile, m_folder + "___../2024-01-02/_..");
}

TEST_F(PicturePlayTest, TheLoaderShowsDownloadsInOrderOnePerTurnAndStopsCleanly) {
    CCellPictureLoader loader(&m_cell);
    constexpr DWORD kTurnMs = 200;
    loader.SetTurnMs(kTurnMs);
    for (int channel : {0, 2, 1}) loader.QueueFileRecord(Picture(channel, "D813", "C:\\pic\\shot.jpg"));
    m_onShow = [&] { loader.ApplyShownTitle(); };
    ASSERT_EQ(loader.Start(), 1);
    EXPECT_EQ(loader.Start(), 0);
    ASSERT_TRUE(PumpUntil(3));
    EXPECT_EQ(loader.Stop(), 1);
    EXPECT_EQ(loader.Stop(), 0);
    EXPECT_FALSE(loader.HasPicture());
    EXPECT_EQ(m_fake.maxOpen, 1);
    const auto posted = m_posts->All();
    ASSERT_EQ(posted.size(), 3u);
    for (int i = 1; i < 3; ++i) EXPECT_GE(posted[i].tick - posted[i - 1].tick, kTurnMs / 2);
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno("D813");
    ASSERT_TRUE(vehicle);
    EXPECT_EQ(m_cell.m_title, vehicle->GetDisplayName() + " - " + vehicle->GetChannelName(1));
    ASSERT_EQ(m_fake.paths.size(), 3u);
    EXPECT_EQ(QString::fromStdString(m_fake.paths[0]),
              m_folder + "D813/2024-01-02/" + vehicle->GetDisplayName() + "_shot.jpg");
}

TEST_F(PicturePlayTest, ACellFollowsItsVehiclesAlarmPicturesAndClosesPictureMode) {
    CPVFrameWnd cell(nullptr, 0, nullptr);
    ASSERT_TRUE(cell.StartPicture(812));
    EXPECT_EQ(cell.GetMode(), kCellPicture);
    auto alarm = [](const char* devIdno, int channel) {
        std::vector<uint8_t> bytes(748, 0);
        std::memcpy(bytes.data(), devIdno, std::strlen(devIdno));
        const uint32_t packed = 24 | (1u << 6) | (2u << 10);
        for (int i = 0; i < 4; ++i) bytes[68 + i] = static_cast<uint8_t>(packed >> (8 * i));
        bytes[148] = static_cast<uint8_t>(channel);
        std::memcpy(&bytes[428], "C:\\pic\\x.jpg", 12);
        return bytes;
    };
    const SearchFileRecord record = video::MakePictureFileRecord(alarm("D812", 2));
    EXPECT_EQ(video::PictureChannel(record), 2);
    EXPECT_EQ(video::PictureDevIdno(record), "D812");
    EXPECT_EQ(record.nYear, 2024);
    EXPECT_EQ(record.nDay, 2);
    EXPECT_EQ(video::PictureFileName(record), "x.jpg");

    const auto d812 = g_VMgrDevice.FindDeviceByIdno("D812");
    const auto d813 = g_VMgrDevice.FindDeviceByIdno("D813");
    ASSERT_TRUE(d812 && d813);
    cell.GetPicturePlay()->Stop();  // keep the records queued for counting
    cell.GetPicturePlay()->Start();
    // The loader thread records its downloads under the fake's lock.
    const auto downloads = [this] {
        std::lock_guard<std::mutex> lock(m_fake.lock);
        return static_cast<int>(m_fake.paths.size());
    };
    cell.OnAlarmRecord(*d813, alarm("D813", 1));
    cell.OnAlarmRecord(*d812, alarm("D812", 9));
    EXPECT_EQ(cell.GetPicturePlay()->GetPendingCount() + downloads(), 0);
    cell.OnAlarmRecord(*d812, alarm("D812", 1));
    EXPECT_EQ(cell.GetPicturePlay()->GetPendingCount() + downloads() > 0, true);

    QMenu menu;
    cell.BuildContextMenu(&menu);
    ASSERT_FALSE(menu.actions().isEmpty());
    EXPECT_EQ(CMenuManager::CommandOf(menu.actions().first()), ID_PV_CLOSE_PICTURE);
    cell.OnCommand(ID_PV_CLOSE_PICTURE);
    EXPECT_TRUE(cell.IsEmpty());
    EXPECT_FALSE(cell.GetPicturePlay()->IsRunning());
}

TEST_F(PicturePlayTest, TheVariantHooksGiveTheLoaderToOneCellAtATime) {
    CPVFrameWnd first(nullptr, 0, nullptr);
    CPVFrameWnd second(nullptr, 1, nullptr);
    EXPECT_EQ(g_VersionForUndefine.StartCellTask(&first), 0);  // feature bit 16 clear
    EXPECT_EQ(g_VersionForUndefine.GetLoader(), nullptr);

    g_VersionsMgr.SetBitsForTesting({1u << 16, 0});
    EXPECT_TRUE(first.StartVariantPictureFor(812));
    EXPECT_EQ(first.GetMode(), kCellPicture);
    EXPECT_EQ(g_VersionForUndefine.GetLoader()->GetIdCount(), 1);
    EXPECT_FALSE(second.StartVariantPicture());
    EXPECT_EQ(g_VersionForUndefine.GetLoaderState(&first), 1);
    EXPECT_EQ(g_VersionForUndefine.GetLoaderState(&second), 0);

    // Pictures announced to the owner are queued for the loader.
    const auto d812 = g_VMgrDevice.FindDeviceByIdno("D812");
    ASSERT_TRUE(d812);
    std::vector<uint8_t> alarm(748, 0);
    std::memcpy(alarm.data(), "D812", 4);
    m_fake.failStarts = true;
    first.OnAlarmRecord(*d812, alarm);
    second.OnAlarmRecord(*d812, alarm);
    EXPECT_LE(g_VersionForUndefine.GetLoader()->GetRecordCount(), 1);

    first.OnCommand(ID_PV_CLOSE_PICTURE);
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(g_VersionForUndefine.GetLoader()->GetOwner(), nullptr);
    EXPECT_EQ(g_VersionForUndefine.GetLoader()->GetIdCount(), 0);
    EXPECT_TRUE(second.StartVariantPicture());
    EXPECT_EQ(g_VersionForUndefine.IsLoaderCell(&second), 1);
    g_VersionForUndefine.DeleteLoader();
}

// A camera's picture of 12 megapixels shows in picture play and in single-picture mode; one beyond any camera's
// is told to the operator in the cell instead of leaving it dark.
TEST_F(PicturePlayTest, ACamerasPictureShowsAndOneBeyondAnyCameraIsToldInTheCell) {
    CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
    m_fake.contents = {testsupport::CameraJpeg(Qt::blue), testsupport::BeyondAnyCameraPng()};
    CPicturePlay play;
    play.SetOwnerCell(&m_cell);
    play.SetIntervals(5, 300);  // the first show is taken before the second
    play.Init(812, 2);
    play.NotifyNewPicture(Picture(0));
    play.NotifyNewPicture(Picture(1));
    m_posts->SetValue([&] { return play.GetShownChannel(); });
    ASSERT_EQ(play.Start(), 1);
    ASSERT_TRUE(PumpUntil(2));
    EXPECT_EQ(play.Stop(), 1);
    ASSERT_EQ(m_shows.size(), 2u);
    const auto posted = m_posts->All();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].value, 0);
    EXPECT_TRUE(play.HasPicture(0));
    // The refused picture's channel is shown all the same: with the notice.
    EXPECT_EQ(posted[1].value, 1);
    EXPECT_FALSE(play.HasPicture(1));
    const Drawn told = DrawnBy([&](QPainter* p, const QRect& r) { play.Draw(p, r); });
    EXPECT_EQ(told.blue, 0);
    EXPECT_GT(told.other, 0);
    EXPECT_LT(told.other, 160 * 90 / 3);

    // Single-picture mode, through the cell's drawing path.
    const QString camera = m_folder + "camera.jpg";
    const QString beyond = m_folder + "beyond.png";
    for (const auto& [path, bytes] :
         {std::pair{camera, testsupport::CameraJpeg(Qt::blue)}, std::pair{beyond, testsupport::BeyondAnyCameraPng()}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    CPVFrameWnd cell(nullptr, 0, nullptr);
    cell.ShowSinglePicture(camera);
    const Drawn shown = DrawnBy([&](QPainter* p, const QRect& r) { cell.DrawPicture(p, r); });
    EXPECT_EQ(shown.blue, 160 * 90);
    cell.ShowSinglePicture(beyond);
    const Drawn single = DrawnBy([&](QPainter* p, const QRect& r) { cell.DrawPicture(p, r); });
    EXPECT_EQ(single.blue, 0);
    EXPECT_GT(single.other, 0);
    EXPECT_LT(single.other, 160 * 90 / 3);
}

// A downloaded file that holds no picture (a page in its place, a PNG cut after its header) is told in the cell, in
// picture play (its channel is shown, not passed over), by the picture loader and in single-picture mode, instead
// of leaving the cell dark.
TEST_F(PicturePlayTest, AFileThatHoldsNoPictureIsToldInTheCell) {
    CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
    const auto told = [](const Drawn& drawn) {
        EXPECT_EQ(drawn.blue, 0);
        EXPECT_GT(drawn.other, 0);
        EXPECT_LT(drawn.other, 160 * 90 / 3);
    };
    m_fake.contents = {testsupport::CameraJpeg(Qt::blue), testsupport::ServerPageForAPicture(), testsupport::CutPng()};
    {
        CPicturePlay play;
        play.SetOwnerCell(&m_cell);
        play.SetIntervals(5, 300);
        play.Init(812, 2);
        play.NotifyNewPicture(Picture(0));
        play.NotifyNewPicture(Picture(1));
        m_posts->SetValue([&] { return play.GetShownChannel(); });
        ASSERT_EQ(play.Start(), 1);
        ASSERT_TRUE(PumpUntil(2));
        EXPECT_EQ(play.Stop(), 1);
        const auto posted = m_posts->All();
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(posted[1].value, 1);
        EXPECT_FALSE(play.HasPicture(1));
        told(DrawnBy([&](QPainter* p, const QRect& r) { play.Draw(p, r); }));
    }

    m_posts->SetValue({});  // the play it asked is gone
    m_shows.clear();
    CCellPictureLoader loader(&m_cell);
    loader.SetTurnMs(20);
    loader.QueueFileRecord(Picture(0, "D813", "C:\\pic\\cut.png"));
    ASSERT_EQ(loader.Start(), 1);
    ASSERT_TRUE(PumpUntil(1));
    EXPECT_FALSE(loader.HasPicture());
    told(DrawnBy([&](QPainter* p, const QRect& r) { loader.UpdatePicture(p, r); }));
    EXPECT_EQ(loader.Stop(), 1);

    const QString page = m_folder + "page.jpg";
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testsupport::ServerPageForAPicture());
    file.close();
    CPVFrameWnd cell(nullptr, 0, nullptr);
    cell.ShowSinglePicture(page);
    told(DrawnBy([&](QPainter* p, const QRect& r) { cell.DrawPicture(p, r); }));
}

}  // namespace
