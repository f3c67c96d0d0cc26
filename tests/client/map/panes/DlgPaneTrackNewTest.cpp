// The track replay page: its parts laid out as the page's event pane asks, the loading window on the control's
// word, a vehicle task whose vehicle is unknown, the replay control's buttons before any track, a loaded track
// file as the information pane's list and charts see it, points still queued when their track is cleared, and the
// track's export, whole or ended by the track deleted or replaced meanwhile.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSlider>
#include <QAbstractButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "ShellTestSupport.h"
#include "XlsxReadBack.h"
#include "common/DlgLoading.h"
#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "map/DlgPaneMap.h"
#include "map/track/DlgPaneTrackBackControl.h"
#include "map/track/DlgPaneTrackInfo.h"
#include "map/track/FileGPS.h"
#include "map/track/TrackChartRules.h"
#include "map/track/TrackIntake.h"
#include "map/track/TrackMessages.h"
#include "map/track/WndTrackSpeed.h"
#include "map/track/WndTrackYouliang.h"
#include "model/ModelRecords.h"
#include "model/RecordStore.h"
#include "model/VehicleBaseMgr.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "platform/Time.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/WinPosStore.h"

using shelltest::English;

// The window layer's hook table (platform/WindowHooks.h).
extern "C" std::atomic<const platform::WindowHooks*> OrvaneWindowHooks;

namespace {

// Records, while installed, the track messages posted to one window, in order.
class PostRecorder {
public:
    explicit PostRecorder(HWND window) : m_saved(*OrvaneWindowHooks.load()) {
        s_window = window;
        s_posted.clear();
        s_post = m_saved.post;
        platform::WindowHooks hooks = m_saved;
        hooks.post = [](HWND target, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
            if (target == s_window) s_posted.emplace_back(message, wParam);
            return s_post(target, message, wParam, lParam);
        };
        platform::InstallWindowHooks(hooks);
    }
    ~PostRecorder() { platform::InstallWindowHooks(m_saved); }
    PostRecorder(const PostRecorder&) = delete;
    PostRecorder& operator=(const PostRecorder&) = delete;

    // The wParams of the posts of one message.
    static std::vector<WPARAM> Of(UINT message) {
        std::vector<WPARAM> out;
        for (const auto& [m, w] : s_posted)
            if (m == message) out.push_back(w);
        return out;
    }
    // Where the first post of a message stands among all, or -1.
    static int IndexOf(UINT message, bool last = false) {
        int found = -1;
        for (size_t i = 0; i < s_posted.size(); ++i) {
            if (s_posted[i].first != message) continue;
            found = static_cast<int>(i);
            if (!last) break;
        }
        return found;
    }

private:
    platform::WindowHooks m_saved;
    // UI thread only: the track control posts to its pane from there.
    static inline HWND s_window = nullptr;
    static inline std::vector<std::pair<UINT, WPARAM>> s_posted;
    static inline BOOL (*s_post)(HWND, UINT, WPARAM, LPARAM) = nullptr;
};

class DlgPaneTrackNewTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        controls::SetMsgTipHook({});
        g_LayoutMgr.SetTrackEventPaneShown(true);
    }
    QWidget* Item(int id) { return platform::ui::GetDlgItem(m_pane.GetControl(), id); }
    // Saves a track of count points, 100 m and 10 s apart (each at a time of its own), in the track folder;
    // its points name idno.
    static void SaveTrack(const QString& fileName, int count, std::string_view idno = {}) {
        std::vector<_VehicleTrack_S> points(static_cast<size_t>(count));
        VehicleTrackList track;
        const QDateTime start(QDate(2024, 5, 6), QTime(8, 0));
        for (int i = 0; i < count; ++i) {
            _VehicleTrack_S& p = points[static_cast<size_t>(i)];
            p.SetIdno(idno);
            p.gps.status1 = 1;
            p.gps.longitude = 114000000;
            p.gps.latitude = 22500000 + i * 900;
            const QDateTime at = start.addSecs(i * 10LL);
            p.gps.time =
                model::PackedTime{static_cast<uint32_t>(at.date().year()),   static_cast<uint32_t>(at.date().month()),
                                  static_cast<uint32_t>(at.date().day()),    static_cast<uint32_t>(at.time().hour()),
                                  static_cast<uint32_t>(at.time().minute()), static_cast<uint32_t>(at.time().second())}
                    .Encode();
            p.mileage = static_cast<uint32_t>(i * 100);
            track.push_back(&p);
        }
        ASSERT_TRUE(g_FileGPS.SaveTrack(1, "Truck 01", fileName, track));
    }
    static void RunPosted() {
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
    }
    // Hands the control the messages posted to it (its worker's) until done holds or 20 s passed.
    static void TakeControlPostsUntil(CDlgPaneTrackBackControl* control, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::sendPostedEvents(platform::ui::MessageTargetOf(control));
            QThread::msleep(1);
        }
    }
    // The control reads the track file on a worker: waits until it has taken the points and posted them to the
    // pane, a batch at a time (which then reach the pane, unless onlyTaken leaves those posts queued).
    void LoadFile(const QString& name, bool onlyTaken = false) {
        CDlgPaneTrackBackControl* control = m_pane.GetControl();
        ASSERT_TRUE(control->LoadTrackFile(name));
        TakeControlPostsUntil(control, [control] { return !control->IsLoadingFile(); });
        ASSERT_FALSE(control->IsLoadingFile());
        if (!onlyTaken) RunPosted();
    }

    CDlgPaneTrackNew m_pane{nullptr};
    std::vector<QString> m_tips;
};

}  // namespace

TEST_F(DlgPaneTrackNewTest, MapTakesTheGoldenShareWhileTheEventPaneShows) {
    g_LayoutMgr.SetTrackEventPaneShown(true);
    m_pane.resize(1400, 1000);
    m_pane.RecalcLayout();
    EXPECT_EQ(m_pane.GetControl()->geometry(), QRect(0, 0, 245, 1000));
    EXPECT_EQ(m_pane.GetPaneMap()->geometry(), QRect(246, 0, 1153, 618));
    EXPECT_EQ(m_pane.GetInfoPane()->geometry(), QRect(246, 618, 1153, 382));
    g_LayoutMgr.SetTrackEventPaneShown(false);
    m_pane.RecalcLayout();
    EXPECT_EQ(m_pane.GetPaneMap()->height(), 1000);
    EXPECT_TRUE(m_pane.GetInfoPane()->isHidden());
    // Hidden, it still hears the control.
    PostMessage(platform::ui::HwndOf(&m_pane), WM_TRACK_PLAYSTART, 1, 0);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(m_pane.GetInfoPane()->GetDistanceMode(), 1);
}

TEST_F(DlgPaneTrackNewTest, ShowsTheLoadingWindowWhileTheControlWaits) {
    m_pane.resize(800, 600);
    m_pane.show();
    PostMessage(platform::ui::HwndOf(&m_pane), WM_TRACK_LOADING, 1, 0);
    QApplication::processEvents();
    EXPECT_TRUE(m_pane.GetLoading()->isVisible());
    PostMessage(platform::ui::HwndOf(&m_pane), WM_TRACK_LOADING, 0, 0);
    QApplication::processEvents();
    EXPECT_FALSE(m_pane.GetLoading()->isVisible());
}

TEST_F(DlgPaneTrackNewTest, ATaskOfAnUnknownVehicleStartsNothing) {
    std::vector<uint8_t> task(CDlgPaneTrackNew::kTaskRecordSize, 0);
    const char idno[] = "NO-SUCH-BUS";
    std::copy(idno, idno + sizeof idno, task.begin() + 44);
    EXPECT_FALSE(m_pane.StartTaskQuery(task.data(), task.size()));
    EXPECT_EQ(m_tips, std::vector<QString>{English(39621)});
    EXPECT_FALSE(m_pane.StartTaskQuery(task.data(), 100));  // short: not a task
    EXPECT_FALSE(m_pane.GetControl()->IsSearching());
}

// The bus-line build: the control holds the line record's id until one of the line's tasks is chosen; that
// task's search then runs under the vehicle's own numeric id, for the vehicle's name and the task's times.
TEST_F(DlgPaneTrackNewTest, BusLineTaskSearchesUnderTheVehiclesOwnId) {
    ScopedClientBits bits({1u << 15, 0});
    model::VariantRecord line;
    line.SetI32(model::VariantRecord::kId, 77);
    line.SetText(model::VariantRecord::kName, 32, "Line 7");
    ASSERT_TRUE(g_RecordStore.Update(line));
    g_VehicleBaseMgr.Clear();
    g_VehicleBaseMgr.Merge(
        {{"BUS-42",
          shelltest::MakeVehicle(42, "BUS-42", 1, {shelltest::MakeDevice({.id = 420, .idno = "D420"})}, "Bus 42")}},
        {});
    m_pane.SetVehicle(77);
    EXPECT_EQ(m_pane.GetVehicle(), 77);

    std::vector<uint8_t> task(CDlgPaneTrackNew::kTaskRecordSize, 0);
    const char idno[] = "BUS-42";
    std::copy(idno, idno + sizeof idno, task.begin() + 44);
    const auto packed = [](uint32_t hour, uint32_t minute) {
        return model::PackedTime{2026, 12, 13, hour, minute, 0}.Encode();
    };
    const auto put = [&task](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) task[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(808, packed(8, 0));
    put(812, packed(8, 30));
    put(816, packed(9, 15));  // the later end wins
    ASSERT_TRUE(m_pane.StartTaskQuery(task.data(), task.size()));
    EXPECT_EQ(m_pane.GetVehicle(), 42);
    EXPECT_TRUE(m_pane.GetControl()->IsSearching());
    EXPECT_EQ(m_pane.GetControl()->GetTrackFileName(), "Bus 42 2026-12-13 08-00-00~2026-12-13 09-15-00.gps");
    EXPECT_TRUE(m_tips.empty());

    m_pane.GetControl()->OnSearch();  // a second press stops it
    EXPECT_FALSE(m_pane.GetControl()->IsSearching());
    g_VehicleBaseMgr.Clear();
    g_RecordStore.Remove(77);
}

// The bit-12 skin places the control's children from the stored rectangles (one without a rectangle keeps its
// place, the image buttons are never taken from the store), hides the speed slider and rows the image buttons
// below the display group; the bit-18 skin rows them below the position label and reads no rectangles.
TEST_F(DlgPaneTrackNewTest, CustomerSkinsPlaceTheControlsChildren) {
    using C = CDlgPaneTrackBackControl;
    QTemporaryDir dir;
    QFile file(dir.filePath("WinPos.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[IDD_DLG_TRACKBACK_CONTROL]\n1014=20,500,140,530\n1369=5,300,280,360\n1135=0,0,1,1\n");
    file.close();
    const QString saved = g_WinPosStore.GetFile();
    g_WinPosStore.SetFileForTesting(file.fileName());
    const auto geometry = [](const CDlgPaneTrackNew& pane, int id) {
        return platform::ui::GetDlgItem(pane.GetControl(), id)->geometry();
    };
    {
        ScopedClientBits bits({1u << 12, 0});
        CDlgPaneTrackNew pane(nullptr);
        pane.resize(1400, 1000);
        pane.RecalcLayout();
        EXPECT_EQ(geometry(pane, C::kIdSearch), QRect(20, 500, 120, 30));
        EXPECT_EQ(geometry(pane, C::kIdDisplayGroup), QRect(5, 300, 275, 60));
        EXPECT_EQ(geometry(pane, C::kIdPlay), QRect(10, 365, 36, 36));
        EXPECT_EQ(geometry(pane, C::kIdLine), QRect(178, 365, 36, 36));
        EXPECT_GT(geometry(pane, C::kIdRecords).width(), 0);
        EXPECT_TRUE(platform::ui::GetDlgItem(pane.GetControl(), C::kIdSpeedSlider)->isHidden());
        // The group boxes are painted by the control, which has rounded corners.
        EXPECT_TRUE(platform::ui::GetDlgItem(pane.GetControl(), C::kIdDisplayGroup)->isHidden());
        EXPECT_FALSE(pane.GetControl()->mask().isEmpty());
        EXPECT_FALSE(pane.GetControl()->mask().contains(QPoint(0, 0)));
    }
    {
        ScopedClientBits bits({1u << 18, 0});
        CDlgPaneTrackNew pane(nullptr);
        pane.resize(1400, 1000);
        pane.RecalcLayout();
        EXPECT_EQ(geometry(pane, C::kIdPlay).top(), geometry(pane, C::kIdPositionLabel).bottom() + 6);
        EXPECT_NE(geometry(pane, C::kIdSearch), QRect(20, 500, 120, 30));
        EXPECT_FALSE(platform::ui::GetDlgItem(pane.GetControl(), C::kIdSpeedSlider)->isHidden());
        // White captions; the radios' are painted beside them.
        EXPECT_EQ(
            platform::ui::GetDlgItem(pane.GetControl(), C::kIdPositionLabel)->palette().color(QPalette::WindowText),
            QColor(Qt::white));
        EXPECT_TRUE(static_cast<QAbstractButton*>(platform::ui::GetDlgItem(pane.GetControl(), C::kIdModeFast))
                        ->text()
                        .isEmpty());
    }
    g_WinPosStore.SetFileForTesting(saved);
}

// Without a track only searching, the records and the mode radios are offered; fast mode takes the sliders.
TEST_F(DlgPaneTrackNewTest, ControlOffersOnlyWhatWorksWithoutATrack) {
    using C = CDlgPaneTrackBackControl;
    for (int id : {C::kIdPlay, C::kIdStop, C::kIdDelete, C::kIdExport, C::kIdLine})
        EXPECT_FALSE(Item(id)->isEnabled()) << id;
    for (int id : {C::kIdRecords, C::kIdSearch, C::kIdModeNormal, C::kIdModeFast, C::kIdPositionSlider})
        EXPECT_TRUE(Item(id)->isEnabled()) << id;
    EXPECT_EQ(Item(C::kIdPlay)->toolTip(), English(39605));
    m_pane.GetControl()->OnModeFast();
    EXPECT_FALSE(Item(C::kIdSpeedSlider)->isEnabled());
    EXPECT_EQ(m_pane.GetControl()->GetReplayMode(), C::kModeFast);
    m_pane.GetControl()->OnModeNormal();
    EXPECT_TRUE(Item(C::kIdSpeedSlider)->isEnabled());
    EXPECT_EQ(m_pane.GetControl()->GetTimerPeriod(), 200);
}

// A loaded track file sets the point list's rows to its own points, not to what the last search left.
TEST_F(DlgPaneTrackNewTest, ALoadedTrackFileListsExactlyItsPoints) {
    QTemporaryDir dir;
    const QString saved = g_FileGPS.GetFolder();
    g_FileGPS.SetFolder(dir.path());
    SaveTrack("three.gps", 3);
    PostMessage(platform::ui::HwndOf(&m_pane), WM_TRACK_RECEIVED, 50, 0);  // the last search's points
    RunPosted();
    ASSERT_EQ(m_pane.GetInfoPane()->ListModel()->rowCount(), 50);
    LoadFile("three.gps");
    EXPECT_EQ(m_pane.GetInfoPane()->ListModel()->rowCount(), 3);
    EXPECT_EQ(m_pane.GetInfoPane()->SpeedChart()->PointsHeld(), 3u);
    g_FileGPS.SetFolder(saved);
}

// A long track file reaches the information pane in batches of the control's points, each in a turn of the
// event loop of its own, in track order: the charts hold every point and the list has a row for each, inserted
// a batch at a time; the track is counted and replayed after the last batch.
TEST_F(DlgPaneTrackNewTest, ALongTrackFileReachesThePaneInBatches) {
    constexpr int kPoints = 100000;
    constexpr int kBatch = CTrackIntake::kLendBatch;
    QTemporaryDir dir;
    const QString saved = g_FileGPS.GetFolder();
    g_FileGPS.SetFolder(dir.path());
    SaveTrack("long.gps", kPoints);
    CDlgPaneTrackBackControl* control = m_pane.GetControl();
    CDlgPaneTrackInfo* info = m_pane.GetInfoPane();
    PostRecorder posted(platform::ui::HwndOf(&m_pane));
    QSignalSpy inserted(info->ListModel(), &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(control->LoadTrackFile("long.gps"));
    // Turn by turn: no turn hands the pane more than one batch. Until the pane holds every point, by the clock: a
    // fast build takes many more turns while the worker reads than a slow one.
    size_t held = 0;
    size_t mostInATurn = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((control->IsLoadingFile() || held < static_cast<size_t>(kPoints)) &&
           std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        const size_t now = info->SpeedChart()->PointsHeld();
        mostInATurn = std::max(mostInATurn, now - held);
        held = now;
        if (control->IsLoadingFile() && now == 0) QThread::msleep(1);  // the worker still reads
    }
    RunPosted();
    EXPECT_LE(mostInATurn, static_cast<size_t>(kBatch));

    const std::vector<WPARAM> batches = PostRecorder::Of(WM_TRACK_POINT);
    EXPECT_LE(batches.size(), static_cast<size_t>((kPoints + kBatch - 1) / kBatch));
    // Each batch the points after the last one's, at most a batch of them.
    WPARAM lent = 0;
    int badBatches = 0;
    for (const WPARAM end : batches) {
        badBatches += end <= lent || end - lent > static_cast<WPARAM>(kBatch);
        lent = end;
    }
    EXPECT_EQ(badBatches, 0);
    EXPECT_EQ(lent, static_cast<WPARAM>(kPoints));
    // Every point, in order, in both charts and in the list.
    ASSERT_EQ(control->GetPointCount(), kPoints);
    for (CWndTrackBackInfo* chart :
         {static_cast<CWndTrackBackInfo*>(info->SpeedChart()), static_cast<CWndTrackBackInfo*>(info->FuelChart())})
        ASSERT_EQ(chart->PointsHeld(), static_cast<size_t>(kPoints));
    int outOfOrder = 0;
    for (int i = 0; i < kPoints; ++i)
        outOfOrder += info->SpeedChart()->GetPointText(i) != trackchart::SpeedPointText(control->GetPoint(i)->gps);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(info->ListModel()->rowCount(), kPoints);
    EXPECT_LE(inserted.count(), static_cast<int>(batches.size()));  // ranges, not rows one by one
    // Counted and replayed after the last batch.
    EXPECT_GT(PostRecorder::IndexOf(WM_TRACK_COUNT), PostRecorder::IndexOf(WM_TRACK_POINT, true));
    EXPECT_GT(PostRecorder::IndexOf(WM_TRACK_PLAYSTART), PostRecorder::IndexOf(WM_TRACK_POINT, true));
    EXPECT_EQ(control->GetReplayState(), CDlgPaneTrackBackControl::kPlaying);
    g_FileGPS.SetFolder(saved);
}

// The operator deletes a long track while its points still go to the pane: no batch follows, the pane lets go
// of what it got, and the cleared track is neither counted nor replayed.
TEST_F(DlgPaneTrackNewTest, ATrackDeletedWhileItGoesToThePaneStopsIt) {
    QTemporaryDir dir;
    const QString saved = g_FileGPS.GetFolder();
    g_FileGPS.SetFolder(dir.path());
    SaveTrack("long.gps", 5 * CTrackIntake::kLendBatch);
    CDlgPaneTrackBackControl* control = m_pane.GetControl();
    PostRecorder posted(platform::ui::HwndOf(&m_pane));
    ASSERT_TRUE(control->LoadTrackFile("long.gps"));
    // Until the read is taken, which posts the first batch: the control's own messages only.
    TakeControlPostsUntil(control, [control] { return control->GetPointCount() != 0; });
    QCoreApplication::processEvents();  // the second batch
    ASSERT_TRUE(control->IsLoadingFile());
    const size_t batches = PostRecorder::Of(WM_TRACK_POINT).size();
    ASSERT_GE(batches, 1u);
    control->OnDelete();  // confirmed
    EXPECT_FALSE(control->IsLoadingFile());
    RunPosted();
    RunPosted();
    EXPECT_EQ(PostRecorder::Of(WM_TRACK_POINT).size(), batches);
    EXPECT_EQ(PostRecorder::IndexOf(WM_TRACK_COUNT), -1);
    EXPECT_EQ(PostRecorder::IndexOf(WM_TRACK_PLAYSTART), -1);
    EXPECT_EQ(m_pane.GetInfoPane()->SpeedChart()->PointsHeld(), 0u);
    EXPECT_EQ(control->GetPointCount(), 0);
    g_FileGPS.SetFolder(saved);
}

// The operator's road: a loaded track, its replay paused, the replay control's Export (1230), the file chosen. Export
// returns while the list is read, with the busy indicator over it; the tip then tells of a workbook with a row per
// point.
TEST_F(DlgPaneTrackNewTest, ExportWritesTheTrackWhileTheProgramGoesOn) {
    constexpr int kPoints = 3000;
    QTemporaryDir dir;
    const QString saved = g_FileGPS.GetFolder();
    g_FileGPS.SetFolder(dir.path());
    g_VehicleBaseMgr.Clear();
    g_VehicleBaseMgr.Merge(
        {{"T1", shelltest::MakeVehicle(1, "T1", 0, {shelltest::MakeDevice({.id = 1, .idno = "T1"})}, "Truck 01")}}, {});
    SaveTrack("export.gps", kPoints, "T1");
    LoadFile("export.gps");
    CDlgPaneTrackInfo* info = m_pane.GetInfoPane();
    ASSERT_EQ(info->ListModel()->rowCount(), kPoints);
    shelltest::ClickDlgButton(m_pane.GetControl(), CDlgPaneTrackBackControl::kIdPlay);  // the replay paused
    ASSERT_TRUE(Item(CDlgPaneTrackBackControl::kIdExport)->isEnabled());

    const QString path = dir.path() + QStringLiteral("/track.xlsx");
    bool bLooked = false;
    bool bUnderWay = false;
    size_t tipsUnderWay = 0;
    shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest&) {
        // Looked at in the next turn of the event loop, once the export has started.
        QTimer::singleShot(0, [&] {
            const auto* indicator = info->List()->findChild<CDlgLoading*>();
            bUnderWay = indicator != nullptr && indicator->isVisibleTo(info->List());
            tipsUnderWay = m_tips.size();
            bLooked = true;
        });
        return path;
    });
    m_tips.clear();
    shelltest::ClickDlgButton(m_pane.GetControl(), CDlgPaneTrackBackControl::kIdExport);
    const QDeadlineTimer deadline(60000);
    while ((m_tips.empty() || !bLooked) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    EXPECT_TRUE(bUnderWay);
    EXPECT_EQ(tipsUnderWay, 0u);
    ASSERT_EQ(m_tips.size(), 1u);
    EXPECT_EQ(m_tips[0], English(35053) + QDir::toNativeSeparators(path) + u'!');
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(path);
    ASSERT_TRUE(sheet.bRead);
    ASSERT_EQ(sheet.rows.size(), static_cast<size_t>(kPoints + 1));
    EXPECT_EQ(sheet.rows[1].value(0), QStringLiteral("1"));
    EXPECT_EQ(sheet.rows[kPoints].value(0), QString::number(kPoints));
    g_VehicleBaseMgr.Clear();
    g_FileGPS.SetFolder(saved);
}

// The track shown is deleted, or replaced by another file, once the operator's Export has started and before its
// first rows are read: the export ends without a workbook, the tip says that the list changed, and nothing is at
// the path.
TEST_F(DlgPaneTrackNewTest, ATrackDeletedOrReplacedDuringItsExportIsToldAsAChangedList) {
    QTemporaryDir dir;
    const QString saved = g_FileGPS.GetFolder();
    g_FileGPS.SetFolder(dir.path());
    SaveTrack("export.gps", 3000);
    SaveTrack("other.gps", 5);
    CDlgPaneTrackBackControl* control = m_pane.GetControl();
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"deleted", [control] { control->OnDelete(); }},  // confirmed
        {"replaced by another file", [control] { control->LoadTrackFile(QStringLiteral("other.gps")); }},
    };
    const QString path = dir.path() + QStringLiteral("/track.xlsx");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFile("export.gps");
        ASSERT_EQ(m_pane.GetInfoPane()->ListModel()->rowCount(), 3000);
        shelltest::ClickDlgButton(control, CDlgPaneTrackBackControl::kIdPlay);  // the replay paused
        shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest&) {
            QTimer::singleShot(0, c.change);  // in the turn after the export started, before its first slice
            return path;
        });
        m_tips.clear();
        const QString changed = English(35056) + u'\n' + QDir::toNativeSeparators(path);
        shelltest::ClickDlgButton(control, CDlgPaneTrackBackControl::kIdExport);
        const QDeadlineTimer deadline(60000);
        while (std::find(m_tips.begin(), m_tips.end(), changed) == m_tips.end() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(testsupport::WaitForExports());
        EXPECT_EQ(std::count(m_tips.begin(), m_tips.end(), changed), 1);
        EXPECT_TRUE(std::none_of(m_tips.begin(), m_tips.end(),
                                 [](const QString& tip) { return tip.startsWith(English(35053)); }));
        EXPECT_FALSE(QFile::exists(path));
        TakeControlPostsUntil(control, [control] { return !control->IsLoadingFile(); });
        RunPosted();
    }
    g_FileGPS.SetFolder(saved);
}

namespace {

// Two saved tracks on a stepped clock, the long one loaded: it leaves well over the kept number of points spare
// in the pool, which drops spare points every five minutes.
class DlgPaneTrackPoolTest : public DlgPaneTrackNewTest {
protected:
    void SetUp() override {
        DlgPaneTrackNewTest::SetUp();
        s_now = GetTickCount();
        platform::SetTickSource([] { return s_now; });
        m_savedFolder = g_FileGPS.GetFolder();
        g_FileGPS.SetFolder(m_dir.path());
        SaveTrack("long.gps", 2100);
        SaveTrack("short.gps", 3);
        LoadFile("long.gps");
    }
    void TearDown() override {
        platform::SetTickSource(nullptr);
        g_FileGPS.SetFolder(m_savedFolder);
        DlgPaneTrackNewTest::TearDown();
    }
    CDlgPaneTrackBackControl* Control() { return m_pane.GetControl(); }
    // The operator deletes the track once the pool is due to drop its spare points.
    void DeleteWhenTheTrimIsDue() {
        s_now += CObjPool<_VehicleTrack_S>::kTrimIntervalMs;
        Control()->OnDelete();                                                            // confirmed
        ASSERT_LE(Control()->Intake().PoolFreeCount(), CTrackIntake::kPoolKeepFree + 3);  // spare points were freed
    }

    static inline DWORD s_now = 0;
    QTemporaryDir m_dir;
    QString m_savedFolder;
    CWndTrackBackInfo* m_charts[2] = {m_pane.GetInfoPane()->SpeedChart(), m_pane.GetInfoPane()->FuelChart()};
};

}  // namespace

// Returning a track's points to the pool may free some of them: the charts hold none of them by then.
TEST_F(DlgPaneTrackPoolTest, TheChartsLetGoOfATrackBeforeItsPointsGoBack) {
    LoadFile("short.gps");
    for (CWndTrackBackInfo* chart : m_charts) ASSERT_EQ(chart->PointsHeld(), 3u);
    DeleteWhenTheTrimIsDue();
    for (CWndTrackBackInfo* chart : m_charts) {
        EXPECT_EQ(chart->PointsHeld(), 0u);
        EXPECT_EQ(chart->BarCount(), 0);
    }
}

// The messages of a track cleared while they waited in the queue name points that went back to the pool, which
// may have freed them meanwhile: the charts never take them.
TEST_F(DlgPaneTrackPoolTest, PointsQueuedForAClearedTrackNeverReachTheCharts) {
    LoadFile("short.gps", true);
    DeleteWhenTheTrimIsDue();  // the short track's points still on their way to the charts
    RunPosted();
    for (CWndTrackBackInfo* chart : m_charts) {
        chart->SetCurrentIndex(2);
        EXPECT_EQ(chart->BarCount(), 0);  // draws from the points it holds
        EXPECT_EQ(chart->PointsHeld(), 0u);
    }
}
