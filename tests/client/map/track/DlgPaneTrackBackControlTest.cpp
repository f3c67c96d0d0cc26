// The track replay control's search and intake against platsim's stored tracks: the automatic start of the
// replay while points arrive, short tracks, the saved file, a repeated search, failures, an operator's stop,
// a point that cannot be posted, a loaded file in place of a search, and a line made of a long track.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QFile>
#include <QApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "FormFit.h"
#include "ShellTestSupport.h"
#include "SimSession.h"
#include "TempDir.h"
#include "controls/ControlsEnv.h"
#include "devtree/pickers/DlgDevCombobox.h"
#include "controls/XListCtrl.h"
#include "map/objects/DlgMarkerPoint.h"
#include "map/track/DlgGPSRecord.h"
#include "map/track/DlgPaneTrackBackControl.h"
#include "map/track/FileGPS.h"
#include "model/GpsText.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

using testsupport::SimSession;

// The window layer's hook table (platform/WindowHooks.h).
extern "C" std::atomic<const platform::WindowHooks*> OrvaneWindowHooks;

namespace {

constexpr int kVehicleId = 1;

// Makes the n-th post of one message fail (as when the window is gone) while installed.
class FailingPost {
public:
    FailingPost(UINT message, int n) : m_saved(*OrvaneWindowHooks.load()) {
        s_message = message;
        s_left = n;
        s_post = m_saved.post;
        platform::WindowHooks hooks = m_saved;
        hooks.post = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
            if (message == s_message && --s_left == 0) return FALSE;
            return s_post(window, message, wParam, lParam);
        };
        platform::InstallWindowHooks(hooks);
    }
    ~FailingPost() { platform::InstallWindowHooks(m_saved); }

private:
    platform::WindowHooks m_saved;
    static inline UINT s_message = 0;
    static inline std::atomic<int> s_left{0};
    static inline BOOL (*s_post)(HWND, UINT, WPARAM, LPARAM) = nullptr;
};

// The pane: records what the control posts to it, in order.
struct PostedMessage {
    UINT message;
    WPARAM wParam;
};

class TrackControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        g_SvrVersion.Set(0);
        VehicleMap vehicles;
        vehicles["TRUCK-01"] = shelltest::MakeVehicle(kVehicleId, "TRUCK-01", 4,
                                                      {shelltest::MakeDevice({.id = 1, .idno = "D10001"})}, "Truck 01");
        g_VehicleBaseMgr.Clear();
        g_VMgrDevice.Clear();
        g_VehicleBaseMgr.Merge(vehicles, {});
        m_savedFolder = g_FileGPS.GetFolder();
        g_FileGPS.SetFolder(QString::fromStdString(m_dir.Folder()));
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips.push_back(text);
            return IDOK;
        });
        ASSERT_TRUE(m_session.Start());
        m_pane = std::make_unique<QWidget>();
        platform::ui::MessageTargetOf(m_pane.get())
            ->SetFallback([this](UINT message, WPARAM wParam, LPARAM, bool* handled) -> LRESULT {
                m_posted.push_back({message, wParam});
                *handled = true;
                return 0;
            });
        m_control = new CDlgPaneTrackBackControl(m_pane.get());
        m_control->resize(245, 700);
    }
    void TearDown() override {
        m_pane.reset();
        controls::SetMsgTipHook({});
        g_FileGPS.SetFolder(m_savedFolder);
        g_VehicleBaseMgr.Clear();
        g_VMgrDevice.Clear();
    }

    // Yesterday at the given time of day (platsim's history holds no parking or gap before 09:00).
    static TrackQueryTime Yesterday(int seconds) {
        const QDate day = QDate::currentDate().addDays(-1);
        TrackQueryTime t{};
        t.wYear = static_cast<WORD>(day.year());
        t.wMonth = static_cast<WORD>(day.month());
        t.wDay = static_cast<WORD>(day.day());
        t.wHour = static_cast<WORD>(seconds / 3600);
        t.wMinute = static_cast<WORD>(seconds / 60 % 60);
        t.wSecond = static_cast<WORD>(seconds % 60);
        return t;
    }
    // Searches yesterday's first n reports (one every 10 s) and waits for the end of the search.
    void Search(int points) {
        m_control->StartQuery(kVehicleId, Yesterday(0), Yesterday((points - 1) * 10));
        ASSERT_TRUE(SimSession::WaitFor([this] { return !m_control->IsSearching(); }));
        Drain();
    }
    // Runs what is posted already (nothing further is expected).
    static void Drain() {
        for (int i = 0; i < 40; ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    int QueryCount() {
        return m_session.Sim().UserData().RequestCount(4, 1) + m_session.Sim().UserData().RequestCount(4, 22);
    }
    int CountPosted(UINT message) const {
        int n = 0;
        for (const auto& m : m_posted) n += m.message == message ? 1 : 0;
        return n;
    }
    // Loads the track file as the records list's choice does and waits for its points.
    void LoadFile(const QString& name) {
        ASSERT_TRUE(m_control->LoadTrackFile(name));
        ASSERT_TRUE(SimSession::WaitFor([this] { return !m_control->IsLoadingFile(); }));
        Drain();
    }
    QString TrackFile() const { return QString::fromStdString(m_dir.Folder()) + m_control->GetTrackFileName(); }

    testsupport::TempDir m_dir;
    QString m_savedFolder;
    SimSession m_session;
    std::unique_ptr<QWidget> m_pane;
    CDlgPaneTrackBackControl* m_control = nullptr;
    std::vector<QString> m_tips;
    std::vector<PostedMessage> m_posted;
};

TEST_F(TrackControlTest, EveryCaptionShowsWholeWhicheverDistanceUnit) {
    m_pane->resize(m_control->size());
    m_pane->show();
    for (const int unit : {0, 1, 2}) {
        m_control->SetDistanceUnit(unit);
        EXPECT_EQ(shelltest::CutTexts(m_control), std::vector<std::string>{}) << unit;
    }
}

TEST_F(TrackControlTest, ReplayStartsWhenThe101stPointArrives) {
    m_control->StartQuery(kVehicleId, Yesterday(0), Yesterday(9990));
    ASSERT_TRUE(SimSession::WaitFor([this] { return !m_control->IsSearching(); }));
    SimSession::WaitFor([this] { return m_control->GetReplayState() == CDlgPaneTrackBackControl::kPlaying; });
    EXPECT_EQ(m_control->GetPointCount(), 1000);
    // The pane was lent 101 points, in batches, then heard of the announced 1000, which started the replay.
    WPARAM lentBefore = 0;
    for (const auto& m : m_posted) {
        if (m.message == WM_TRACK_RECEIVED) {
            EXPECT_EQ(m.wParam, 1000u);
            break;
        }
        if (m.message != WM_TRACK_POINT) continue;
        EXPECT_GT(m.wParam, lentBefore);
        lentBefore = m.wParam;
    }
    EXPECT_EQ(lentBefore, 101u);
    EXPECT_EQ(m_control->GetReplayState(), CDlgPaneTrackBackControl::kPlaying);
    EXPECT_EQ(m_control->GetTrackFileName().left(9), "Truck 01 ");
    EXPECT_EQ(QFile(TrackFile()).size(), 60 + 1000 * 128);
    EXPECT_TRUE(m_tips.empty());
    EXPECT_EQ(m_control->GetExpectedCount(), 1000);
    // Mileage of the history's device: 10 m a second.
    EXPECT_EQ(m_control->GetPoint(999)->mileage, 99900u);
}

TEST_F(TrackControlTest, TwoPointsAreNoTrackAndThreeAreReplayedAndKept) {
    Search(2);
    EXPECT_EQ(m_tips, std::vector<QString>{shelltest::English(39621)});
    EXPECT_EQ(m_control->GetPointCount(), 0);
    EXPECT_FALSE(QFile::exists(TrackFile()));
    EXPECT_EQ(CountPosted(WM_TRACK_PLAYSTART), 0);

    m_tips.clear();
    Search(3);
    EXPECT_TRUE(m_tips.empty());
    EXPECT_EQ(m_control->GetPointCount(), 3);
    EXPECT_EQ(QFile(TrackFile()).size(), 60 + 3 * 128);
    EXPECT_EQ(m_control->GetReplayState(), CDlgPaneTrackBackControl::kPlaying);
    EXPECT_EQ(CountPosted(WM_TRACK_PLAYSTART), 1);

    // The same search again replays without a query and without a new file.
    const int queries = QueryCount();
    const QDateTime written = QFileInfo(TrackFile()).lastModified();
    m_control->StartQuery(kVehicleId, Yesterday(0), Yesterday(20));
    Drain();
    EXPECT_EQ(QueryCount(), queries);
    EXPECT_EQ(CountPosted(WM_TRACK_PLAYSTART), 2);
    EXPECT_EQ(QFileInfo(TrackFile()).lastModified(), written);
    EXPECT_EQ(m_control->GetPointCount(), 3);
}

TEST_F(TrackControlTest, ASavedTrackGoesToThePaneInOneBatchAndReplaysFromThreePoints) {
    Search(3);
    const QString saved = m_control->GetTrackFileName();
    std::vector<_VehicleTrack_S> two(2, *m_control->GetPoint(0));
    ASSERT_TRUE(g_FileGPS.SaveTrack(kVehicleId, "Truck 01", "two.gps", {&two[0], &two[1]}));
    m_posted.clear();
    LoadFile(saved);
    EXPECT_EQ(m_control->GetPointCount(), 3);
    EXPECT_EQ(m_control->GetTrackFileName(), saved);
    std::vector<PostedMessage> order;
    for (const auto& m : m_posted) {
        if (m.message == WM_TRACK_CLEARED || m.message == WM_TRACK_POINT || m.message == WM_TRACK_COUNT)
            order.push_back(m);
    }
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].message, WM_TRACK_CLEARED);
    EXPECT_EQ(order[1].message, WM_TRACK_POINT);
    EXPECT_EQ(order[1].wParam, 3u);  // every point: the three
    EXPECT_EQ(order[2].message, WM_TRACK_COUNT);
    EXPECT_EQ(CountPosted(WM_TRACK_PLAYSTART), 1);

    m_posted.clear();
    LoadFile("two.gps");
    EXPECT_EQ(m_control->GetPointCount(), 2);
    EXPECT_EQ(CountPosted(WM_TRACK_PLAYSTART), 0);
    EXPECT_FALSE(m_control->LoadTrackFile("missing.gps"));
    EXPECT_EQ(m_control->GetPointCount(), 0);
}

TEST_F(TrackControlTest, FailuresAreShownWithTheirResultText) {
    platsim::CUserDataServer& server = m_session.Sim().UserData();
    // 110: the server's result; 101: no reply header after two tries.
    const std::pair<int, std::function<void(uint16_t)>> cases[] = {
        {110, [&server](uint16_t sub) { server.ForceResult(4, sub, 110, 1); }},
        {101, [&server](uint16_t sub) { server.DropRequests(4, sub, 2); }},
    };
    for (const auto& [code, fail] : cases) {
        for (uint16_t sub : {uint16_t{1}, uint16_t{22}}) fail(sub);
        m_tips.clear();
        Search(50);
        ASSERT_EQ(m_tips.size(), 1u) << code;
        EXPECT_EQ(m_tips[0], shelltest::English(39620) + ":" + model::FormatResultMessage(code));
        EXPECT_EQ(m_control->GetPointCount(), 0);
        EXPECT_FALSE(m_control->IsTrackReady());
        for (uint16_t sub : {uint16_t{1}, uint16_t{22}}) {
            server.ForceResult(4, sub, 0, 0);
            server.DropRequests(4, sub, 0);
        }
    }
}

TEST_F(TrackControlTest, AnOperatorStopDiscardsThePointsSilently) {
    // The server answers the query and then sends nothing.
    for (uint16_t sub : {uint16_t{1}, uint16_t{22}}) m_session.Sim().UserData().HoldQuery(sub, true);
    m_control->StartQuery(kVehicleId, Yesterday(0), Yesterday(3000));
    ASSERT_TRUE(SimSession::WaitFor([this] { return QueryCount() == 1; }));
    ASSERT_TRUE(m_control->IsSearching());
    m_control->OnSearch();  // the search button while searching stops
    EXPECT_FALSE(m_control->IsSearching());
    // Reports of the stopped search that were already queued change nothing.
    m_control->OnSearchMessage(3, 0);
    m_control->OnSearchMessage(1, 110);
    Drain();
    EXPECT_TRUE(m_tips.empty());
    EXPECT_EQ(m_control->GetPointCount(), 0);
    EXPECT_FALSE(QFile::exists(TrackFile()));
}

// The operator chooses a track file in the GPS record list: the file is read off the UI thread (the control
// returns before a point is there), and a file longer than the points that are read says so.
TEST_F(TrackControlTest, ATrackFileIsReadOffTheUiThreadAndACutFileIsTold) {
    Search(3);
    std::vector<_VehicleTrack_S> three(3, *m_control->GetPoint(0));
    ASSERT_TRUE(g_FileGPS.SaveTrack(kVehicleId, "Truck 01", "three.gps", {&three[0], &three[1], &three[2]}));
    const struct {
        size_t maxPoints;
        int points;
        std::vector<QString> tips;
    } cases[] = {{3, 3, {}}, {2, 2, {shelltest::English(39686).replace("%d", "2")}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxPoints);
        m_tips.clear();
        m_control->SetMaxFilePoints(c.maxPoints);
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&answer] {
            auto* records = qobject_cast<CDlgGPSRecord*>(QApplication::activeModalWidget());
            if (records == nullptr) return;

            answer.stop();
            for (int row = 0; row < records->List()->GetItemCount(); ++row)
                if (records->GetRowFileName(row) == "three.gps") records->OnListDblClk(row);
        });
        answer.start(5);
        m_control->OnStop();  // the records button waits for the replay to stop
        shelltest::ClickDlgButton(m_control, CDlgPaneTrackBackControl::kIdRecords);
        EXPECT_TRUE(m_control->IsLoadingFile());
        EXPECT_EQ(m_control->GetPointCount(), 0);
        ASSERT_TRUE(SimSession::WaitFor([this] { return !m_control->IsLoadingFile(); }));
        Drain();
        EXPECT_EQ(m_control->GetPointCount(), c.points);
        EXPECT_EQ(m_tips, c.tips);
    }

    // Another file chosen while the first is still read: the track is the second file's alone.
    m_control->SetMaxFilePoints(gpsfile::kMaxFilePoints);
    ASSERT_TRUE(g_FileGPS.SaveTrack(kVehicleId, "Truck 01", "two.gps", {&three[0], &three[1]}));
    ASSERT_TRUE(m_control->LoadTrackFile("three.gps"));
    LoadFile("two.gps");
    EXPECT_EQ(m_control->GetPointCount(), 2);
}

// Every point keeps its own item (what the version-2 device choice reads) when one point's post failed.
TEST_F(TrackControlTest, APointThatCannotBePostedLeavesWithItsItem) {
    {
        FailingPost failing(WM_TRACK_SEARCHPOINT, 5);
        Search(20);
    }
    ASSERT_EQ(m_control->GetPointCount(), 19);
    EXPECT_EQ(m_control->Intake().ItemCount(), 19);
    for (int i = 0; i < 19; ++i) {
        TrackPointItem item;
        ASSERT_TRUE(m_control->GetItemCopy(&item, i));
        EXPECT_EQ(item.gps.time, m_control->GetPoint(i)->gps.time) << i;
    }
}

// A long file goes to the pane a batch per turn of the event loop and replays after the last: until then the
// operator can neither start a second replay nor export or draw a part of the track.
TEST_F(TrackControlTest, PlayExportAndLineWaitForTheLastBatchOfALongFile) {
    Search(3);
    std::vector<_VehicleTrack_S> points(2 * CTrackIntake::kLendBatch + 1, *m_control->GetPoint(0));
    VehicleTrackList track;
    for (auto& point : points) track.push_back(&point);
    ASSERT_TRUE(g_FileGPS.SaveTrack(kVehicleId, "Truck 01", "long.gps", track));
    m_control->OnStop();
    m_posted.clear();
    ASSERT_TRUE(m_control->LoadTrackFile("long.gps"));
    auto button = [this](int id) { return platform::ui::GetDlgItem(m_control, id); };
    int turnsWhileLending = 0;
    ASSERT_TRUE(SimSession::WaitFor([&] {
        if (m_control->GetPointCount() > 0 && m_control->IsLoadingFile()) {
            ++turnsWhileLending;
            for (int id : {CDlgPaneTrackBackControl::kIdPlay, CDlgPaneTrackBackControl::kIdExport,
                           CDlgPaneTrackBackControl::kIdLine})
                EXPECT_FALSE(button(id)->isEnabled()) << id;
            shelltest::ClickDlgButton(m_control, CDlgPaneTrackBackControl::kIdPlay);
            shelltest::ClickDlgButton(m_control, CDlgPaneTrackBackControl::kIdExport);
        }
        return !m_control->IsLoadingFile();
    }));
    Drain();
    EXPECT_GE(turnsWhileLending, 2);
    EXPECT_EQ(m_control->GetPointCount(), static_cast<int>(points.size()));
    EXPECT_EQ(CountPosted(WM_TRACK_PLAYSTART), 1);
    EXPECT_EQ(CountPosted(WM_TRACK_EXPORT), 0);
    EXPECT_TRUE(button(CDlgPaneTrackBackControl::kIdPlay)->isEnabled());  // the replay's pause
}

// Line on a track longer than a line holds: the editor gets the points' coordinate texts in track order, those
// without a position left out, as far as it keeps them; the texts are joined no further than that.
TEST_F(TrackControlTest, LineGivesTheEditorTheTrackAsFarAsALineKeepsIt) {
    constexpr int kPoints = 15000;  // about 128,000 characters of latitudes
    std::vector<_VehicleTrack_S> points(kPoints);
    VehicleTrackList track;
    QStringList longitudes;
    QStringList latitudes;
    for (int i = 0; i < kPoints; ++i) {
        _VehicleTrack_S& p = points[static_cast<size_t>(i)];
        p.SetIdno("D10001");
        p.gps.time = static_cast<uint32_t>(i);
        // Every seventh point has no position.
        if (i % 7 != 3) {
            p.gps.status1 = 1;
            p.gps.longitude = 114000000 + i * 37;
            p.gps.latitude = 22500000 + i * 11;
            longitudes << model::GetLongitudeText(p.gps);
            latitudes << model::GetLatitudeText(p.gps);
        }
        track.push_back(&p);
    }
    ASSERT_TRUE(g_FileGPS.SaveTrack(kVehicleId, "Truck 01", "line.gps", track));
    LoadFile("line.gps");
    ASSERT_EQ(m_control->GetPointCount(), kPoints);
    // The file's replay started by itself: the operator pauses it first.
    shelltest::ClickDlgButton(m_control, CDlgPaneTrackBackControl::kIdPlay);
    ASSERT_TRUE(platform::ui::GetDlgItem(m_control, CDlgPaneTrackBackControl::kIdLine)->isEnabled());
    mapobjects::MapLineFields line;
    int mode = 0;
    shelltest::ModalCloser closer([&](QWidget* modal) {
        if (auto* editor = qobject_cast<CDlgMarkerPoint*>(modal)) {
            line = editor->Line();
            mode = editor->GetMode();
        }
    });
    shelltest::ClickDlgButton(m_control, CDlgPaneTrackBackControl::kIdLine);
    ASSERT_TRUE(closer.WaitFor(1));
    EXPECT_EQ(mode, CDlgMarkerPoint::kModeLine);
    EXPECT_EQ(line.header.colour, QStringLiteral("FF0000"));
    EXPECT_EQ(line.longitudes, longitudes.join(u',').left(CDlgMarkerPoint::kMaxLineChars));
    EXPECT_EQ(line.latitudes, latitudes.join(u',').left(CDlgMarkerPoint::kMaxLineChars));

    QString joinedLongitudes;
    QString joinedLatitudes;
    CDlgPaneTrackBackControl::JoinPointTexts(track, joinedLongitudes, joinedLatitudes);
    // The shorter texts, the latitudes, end with the entry that reaches the bound.
    EXPECT_GE(joinedLatitudes.size(), CDlgMarkerPoint::kMaxLineChars);
    EXPECT_LT(joinedLatitudes.size(), CDlgMarkerPoint::kMaxLineChars + 16);
    EXPECT_EQ(joinedLongitudes.count(u','), joinedLatitudes.count(u','));
    EXPECT_LT(joinedLatitudes.size(), latitudes.join(u',').size());
}

// A loaded file is replayed as its own vehicle's track, whichever vehicle was picked, and it is no search
// result: the search that was on screen before it asks the server again.
TEST_F(TrackControlTest, ALoadedFileIsItsOwnVehiclesTrackAndNoSearchResult) {
    constexpr int kOtherVehicle = 2;
    Search(3);
    std::vector<_VehicleTrack_S> other(4, *m_control->GetPoint(0));
    ASSERT_TRUE(
        g_FileGPS.SaveTrack(kOtherVehicle, "Truck 02", "other.gps", {&other[0], &other[1], &other[2], &other[3]}));
    m_posted.clear();
    LoadFile("other.gps");
    EXPECT_EQ(m_control->GetVehicleId(), kOtherVehicle);
    EXPECT_FALSE(m_control->IsTrackReady());
    std::vector<WPARAM> vehicles;
    std::vector<WPARAM> received;
    for (const auto& m : m_posted) {
        if (m.message == WM_TRACK_VEHICLE) vehicles.push_back(m.wParam);
        if (m.message == WM_TRACK_RECEIVED) received.push_back(m.wParam);
    }
    EXPECT_EQ(vehicles, std::vector<WPARAM>{kOtherVehicle});
    EXPECT_EQ(received, std::vector<WPARAM>{4});

    const int queries = QueryCount();
    Search(3);  // the search before the file, once more
    EXPECT_GT(QueryCount(), queries);
    EXPECT_EQ(m_control->GetPointCount(), 3);
    EXPECT_EQ(m_control->GetVehicleId(), kVehicleId);
    EXPECT_TRUE(m_control->IsTrackReady());
}

// The query thread never looks the control's window up: the look-up reads the control's children, which the UI
// thread changes meanwhile, and the window layer warns of it once per record (a warning per point of a long
// track, enough to fill a pipe nobody reads and stop the search).
std::atomic<int> g_offThreadLookUps{0};

void CountOffThreadLookUp(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.contains(QStringLiteral("HwndOf"))) ++g_offThreadLookUps;
}

TEST_F(TrackControlTest, TheQueryThreadPostsWithoutLookingTheWindowUp) {
    g_offThreadLookUps = 0;
    const QtMessageHandler saved = qInstallMessageHandler(&CountOffThreadLookUp);
    Search(20);
    qInstallMessageHandler(saved);
    EXPECT_EQ(g_offThreadLookUps, 0);
    EXPECT_EQ(m_control->GetPointCount(), 20);
    EXPECT_TRUE(m_control->IsTrackReady());
}

}  // namespace

TEST_F(TrackControlTest, AVehicleHandedOverIsTheOneThePickerSearches) {
    m_control->SetVehicle(kVehicleId);
    EXPECT_EQ(m_control->Picker()->ResolveVehicle(), kVehicleId);
    EXPECT_FALSE(m_control->Picker()->GetText().isEmpty());
}
