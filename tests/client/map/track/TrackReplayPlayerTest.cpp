// The track replay without its windows: timer periods, the state machine's road through play, pause, stop and
// resume, the line drawn in batches, the first and last markers, waiting for data during a search, fast mode,
// labelled markers and a point chosen in the list. Map calls go to a recorder; the control is a fake host.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "MapCallsRecorder.h"
#include "ShellTestSupport.h"
#include "foundation/VersionsMgr.h"
#include "map/track/TrackMessages.h"
#include "map/track/TrackReplayPlayer.h"
#include "model/VehicleBaseMgr.h"

using namespace track;
using namespace shelltest;

namespace {

constexpr int32_t kVehicle = 77;

class FakeHost : public ITrackReplayHost {
public:
    // Points along a meridian, one every 10 s. Status bit 0: a fix; bit 7 clear would be an alarm item.
    void AddPoints(int count, uint32_t status1 = 0x81) {
        for (int i = 0; i < count; ++i) {
            auto point = std::make_unique<_VehicleTrack_S>();
            const int n = static_cast<int>(m_owned.size());
            point->gps.time = static_cast<uint32_t>(n);
            point->gps.status1 = status1;
            point->gps.longitude = 114000000;
            point->gps.latitude = 22000000 + n * 10;
            point->gps.mileage = 1000u + static_cast<uint32_t>(n) * 10u;
            point->mileage = static_cast<uint32_t>(n) * 10u;
            if (point->IsValid()) {
                if (first < 0) first = n;
                last = n;
            }
            points.push_back(point.get());
            m_owned.push_back(std::move(point));
        }
        expected = std::max(expected, static_cast<int>(points.size()));
    }
    // The posted messages of one kind, as (wParam, lParam).
    std::vector<std::pair<WPARAM, LPARAM>> Posted(UINT message) const {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const auto& [m, w, l] : posts) {
            if (m == message) out.emplace_back(w, l);
        }
        return out;
    }

    const VehicleTrackList& ReplayPoints() const override { return points; }
    int ReplayExpectedCount() const override { return expected; }
    int ReplayFirstValidIndex() const override { return first; }
    int ReplayLastValidIndex() const override { return last; }
    int ReplayDistanceMode() const override { return 0; }
    bool ReplaySearchRunning() const override { return searching; }
    bool ReplayAcceptPointDevice(int index) override {
        asked.push_back(index);
        return true;
    }
    int ReplayVehicleId() const override { return vehicleId; }
    uint32_t ReplayGeneration() const override { return generation; }
    void* ReplayMapHandle() override { return map; }
    bool ReplayLabelsShown() const override { return labels; }
    void PostToPane(UINT message, WPARAM wParam, LPARAM lParam) override {
        posts.emplace_back(message, wParam, lParam);
    }
    void StartReplayTimer(int periodMs) override { timer = periodMs; }
    void StopReplayTimer() override { timer = 0; }
    void SetPositionRange(int high) override { range = high; }
    void SetPositionSlider(int position) override { slider = position; }
    void RefreshControls() override { ++refreshes; }

    VehicleTrackList points;
    int expected = 0;
    int first = -1;
    int last = -1;
    bool searching = false;
    bool labels = false;
    int vehicleId = kVehicle;
    uint32_t generation = 5;
    void* map = reinterpret_cast<void*>(0x4d001);
    std::vector<int> asked;
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> posts;
    int timer = 0;  // running period, 0 stopped
    int range = -1;
    int slider = -1;
    int refreshes = 0;

private:
    std::vector<std::unique_ptr<_VehicleTrack_S>> m_owned;
};

class TrackReplayPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareEnvironment();
        VehicleMap vehicles;
        vehicles["TRK-77"] =
            MakeVehicle(kVehicle, "TRK-77", 1, {MakeDevice({.id = 770, .idno = "D770", .channels = "1"})}, "Truck-77");
        g_VehicleBaseMgr.Clear();
        g_VehicleBaseMgr.Merge(vehicles, {});
    }
    void TearDown() override { g_VehicleBaseMgr.Clear(); }
    // Ticks until the timer stops or the limit is reached; the number of ticks.
    int RunTimer(CTrackReplayPlayer& player, int limit) {
        int ticks = 0;
        while (m_host.timer != 0 && ticks < limit) {
            player.OnTimer();
            ++ticks;
        }
        return ticks;
    }

    CMapCallsRecorder m_map;
    FakeHost m_host;
};

}  // namespace

TEST(TrackReplayPeriod, FollowsTheSpeedSliderAndTheDefaultCustomerStep) {
    const int expected[] = {1000, 500, 333, 250, 200, 166, 142, 125, 111, 100};
    for (int position = 1; position <= 10; ++position) {
        EXPECT_EQ(ReplayPeriodForSpeed(position), expected[position - 1]) << position;
    }
    ScopedClientBits bits({1u << 16, 0});
    EXPECT_EQ(ReplayPeriodForSpeed(3), 666);
}

// Play starts the timer at 200 ms whatever the slider says; a speed chosen while paused is the period the
// replay goes on with; play/pause and stop post the states the information pane follows.
TEST_F(TrackReplayPlayerTest, PlaysPausesAndStopsWithTheChosenPeriod) {
    m_host.AddPoints(5);
    CTrackReplayPlayer player(m_host);
    player.OnPlay();
    EXPECT_EQ(player.State(), kReplayPlaying);
    EXPECT_EQ(m_host.timer, 200);
    EXPECT_EQ(m_host.range, 5);
    ASSERT_NE(player.TrackLayer(), nullptr);
    EXPECT_EQ(m_map.Named("tkInsertMarker").value(0).section(' ', 2), "1000 1");  // the vehicle's icon type
    player.OnTimer();
    player.OnPlay();
    EXPECT_EQ(player.State(), kReplayPaused);
    EXPECT_EQ(m_host.timer, 0);
    player.OnSpeedPosition(3);
    EXPECT_EQ(m_host.timer, 0);
    player.OnPlay();
    EXPECT_EQ(m_host.timer, 333);
    EXPECT_EQ(player.ReplayIndex(), 1);  // goes on where it paused
    player.OnSpeedPosition(10);
    EXPECT_EQ(m_host.timer, 100);  // restarted while playing
    player.OnStop();
    EXPECT_EQ(player.State(), kReplayStopped);
    EXPECT_EQ(player.TrackLayer(), nullptr);
    EXPECT_EQ(player.ReplayIndex(), 0);
    EXPECT_EQ(m_host.slider, 0);
    EXPECT_EQ(m_map.Named("tkDeleteTrack").size(), 1);
    std::vector<WPARAM> states;
    for (const auto& [w, l] : m_host.Posted(WM_TRACK_PLAYSTATE)) states.push_back(w);
    EXPECT_EQ(states, (std::vector<WPARAM>{0, 2, 2, 0}));  // before playing, paused, before playing on, stopped
    EXPECT_EQ(m_host.Posted(WM_TRACK_PLAYSTART).size(), 1);
    EXPECT_EQ(m_host.Posted(WM_TRACK_STOPPED).size(), 1);
}

// Two points are no track to replay.
TEST_F(TrackReplayPlayerTest, DoesNotReplayTwoPoints) {
    m_host.AddPoints(2);
    CTrackReplayPlayer player(m_host);
    player.OnPlay();
    EXPECT_EQ(player.State(), kReplayStopped);
    EXPECT_TRUE(m_map.calls.isEmpty());
}

// The first valid point keeps a selected marker of kind 5, the last one of kind 6; points in between move the
// current-position marker; a point without fix moves nothing; the replay stops at the end of the track.
TEST_F(TrackReplayPlayerTest, MarksTheFirstAndLastValidPointsAndMovesTheCurrentMarker) {
    m_host.AddPoints(1, 0);  // no fix
    m_host.AddPoints(3);
    m_host.AddPoints(1, 0);
    m_host.points[2]->gps.status1 = 1;  // an alarm item in its status
    CTrackReplayPlayer player(m_host);
    player.OnPlay();
    m_map.Take();
    EXPECT_EQ(RunTimer(player, 10), 6);
    EXPECT_EQ(player.State(), kReplayStopped);
    const QString track = QString::number(reinterpret_cast<quintptr>(player.TrackLayer()), 16);
    QStringList markers;
    for (const QString& line : m_map.calls) {
        if (line.startsWith("tkInsertMarker") || line.startsWith("tkSelectMarker")) {
            markers << line.section(' ', 0, 0) + " " + line.section(' ', 2);
        } else if (line.startsWith("tkUpdateMarker")) {
            // index, kind, highlight
            markers << "tkUpdateMarker " + line.section(' ', 2, 2) + " " + line.section(' ', 7, 7) + " " +
                           line.section(' ', 9, 9);
        }
    }
    EXPECT_EQ(markers, (QStringList{"tkInsertMarker 1 5", "tkUpdateMarker 1 5 1", "tkSelectMarker 1",
                                    "tkUpdateMarker 1000 3 0", "tkInsertMarker 3 6", "tkUpdateMarker 3 6 1"}));
    const auto positions = m_host.Posted(WM_TRACK_PLAYPOS);
    ASSERT_EQ(positions.size(), 5);  // every replayed point, fix or not
    EXPECT_EQ(positions[2].first, 2);
    EXPECT_EQ(positions[2].second, 5);  // the track's generation
    EXPECT_TRUE(m_map.Named("tkUpdateMarker").value(0).contains("[Truck-77]"));
}

// A track of 25000 points draws its line in three batches, each when the replay reaches the end of the batch
// before; jump points and points without fix stay out of the line; the device choice is asked for every point.
TEST_F(TrackReplayPlayerTest, DrawsTheLineInBatchesAsTheReplayAdvances) {
    m_host.AddPoints(25000);
    m_host.vehicleId = 0;  // no vehicle to describe: keeps the 25000 steps quick
    m_host.points[7]->jump = 1;
    m_host.points[8]->gps.status1 = 0;
    CTrackReplayPlayer player(m_host);
    player.OnPlay();
    std::vector<std::pair<int, int>> draws;  // (replay index at the draw, points pushed so far)
    int pushed = 0;
    for (int tick = 0; tick < 25000; ++tick) {
        player.OnTimer();
        for (const QString& line : m_map.Take()) {
            if (line.startsWith("tkPushPoint")) ++pushed;
            if (line.startsWith("tkDrawPoint")) draws.emplace_back(player.ReplayIndex() - 1, pushed);
        }
    }
    EXPECT_EQ(draws, (std::vector<std::pair<int, int>>{{0, 9998}, {10000, 19998}, {20000, 24998}}));
    EXPECT_EQ(m_host.asked.size(), 25000);
    EXPECT_EQ(m_host.asked.back(), 24999);
}

// Out of points while the search still delivers, the replay pauses and the loading window shows; without a
// search it ends. A position chosen while stopped is where the replay begins.
TEST_F(TrackReplayPlayerTest, WaitsForDataDuringASearchAndStartsAtTheChosenPosition) {
    m_host.AddPoints(120);
    m_host.expected = 1000;
    m_host.searching = true;
    CTrackReplayPlayer player(m_host);
    player.OnPositionChanged(50);
    player.OnResume();
    EXPECT_EQ(m_host.Posted(WM_TRACK_PLAYPOS).size(), 0);
    player.OnTimer();
    ASSERT_EQ(m_host.Posted(WM_TRACK_PLAYPOS).size(), 1);
    EXPECT_EQ(m_host.Posted(WM_TRACK_PLAYPOS)[0].first, 50);
    RunTimer(player, 200);
    EXPECT_EQ(player.State(), kReplayPaused);
    EXPECT_EQ(player.ReplayIndex(), 120);
    EXPECT_EQ(m_host.Posted(WM_TRACK_LOADING).back().first, 1);

    m_host.AddPoints(300);
    player.OnResume();  // the intake saw enough points ahead
    EXPECT_EQ(m_host.Posted(WM_TRACK_LOADING).back().first, 0);
    EXPECT_EQ(player.State(), kReplayPlaying);
    EXPECT_EQ(player.ReplayIndex(), 120);

    // The search ended with fewer points than announced, the position beyond them: the replay ends.
    m_host.searching = false;
    player.OnPositionChanged(900);
    EXPECT_EQ(player.ReplayIndex(), 419);  // while playing: at most the last point
    player.OnPlay();                       // pause
    player.OnPositionChanged(900);
    player.OnResume();
    player.OnTimer();
    EXPECT_EQ(player.State(), kReplayStopped);
}

// Fast mode replays the whole track in one call: the pane hears one position (the last), the loading window
// shows meanwhile, and the slider ends at 0; points between the ends leave no current-position marker.
TEST_F(TrackReplayPlayerTest, FastModeReplaysEverythingAtOnce) {
    m_host.AddPoints(30);
    CTrackReplayPlayer player(m_host);
    player.SetMode(kReplayFast);
    player.OnPlay();
    EXPECT_EQ(player.State(), kReplayStopped);
    EXPECT_EQ(m_host.timer, 0);
    const auto positions = m_host.Posted(WM_TRACK_PLAYPOS);
    ASSERT_EQ(positions.size(), 1);
    EXPECT_EQ(positions[0].first, 29);
    std::vector<WPARAM> loading;
    for (const auto& [w, l] : m_host.Posted(WM_TRACK_LOADING)) loading.push_back(w);
    EXPECT_EQ(loading, (std::vector<WPARAM>{1, 0}));
    EXPECT_EQ(m_host.slider, 0);
    EXPECT_EQ(m_map.Named("tkUpdateMarker").size(), 2);
    EXPECT_EQ(m_map.Named("tkPushPoint").size(), 30);
    EXPECT_NE(player.TrackLayer(), nullptr);  // the drawn track stays on the map
}

// With a display box checked every replayed point keeps a labelled marker: parking points highlighted with
// their parking time in the tip; a track longer than 1000 points never puts a point's marker on the moving one.
TEST_F(TrackReplayPlayerTest, LeavesLabelledMarkersWhenAsked) {
    m_host.AddPoints(1003);
    m_host.points[1]->gps.status1 |= 1u << 13;
    m_host.points[1]->gps.stateDuration = 125;
    m_host.labels = true;
    CTrackReplayPlayer player(m_host);
    player.SetMode(kReplayFast);
    player.OnPlay();
    const QStringList updates = m_map.Named("tkUpdateMarker");
    ASSERT_EQ(updates.size(), 1003);
    EXPECT_EQ(updates[1].section(' ', 2, 2), "1");
    EXPECT_EQ(updates[1].section(' ', 7, 7), "4");  // parking kind
    QStringList indexes;
    for (const QString& line : m_map.Named("tkInsertMarker")) indexes << line.section(' ', 2, 2);
    EXPECT_FALSE(indexes.mid(1).contains("1000"));  // the first is the current-position marker itself
    EXPECT_TRUE(indexes.contains("1003"));          // point 1002, the last
    EXPECT_EQ(PointMarkerIndex(999), 999);
    EXPECT_EQ(PointMarkerIndex(1000), 1001);
}

// A point chosen in the list moves the current-position marker there, unless it has no fix or is a jump.
TEST_F(TrackReplayPlayerTest, MovesTheCurrentMarkerToAChosenPoint) {
    m_host.AddPoints(10);
    m_host.points[4]->jump = 1;
    CTrackReplayPlayer player(m_host);
    player.OnPlay();
    m_map.Take();
    player.OnSelectPoint(4);
    player.OnSelectPoint(10);
    EXPECT_TRUE(m_map.calls.isEmpty());
    player.OnSelectPoint(6);
    ASSERT_EQ(m_map.calls.size(), 2);
    EXPECT_EQ(m_map.calls[0].section(' ', 2, 2), "1000");
    EXPECT_EQ(m_map.calls[1].section(' ', 2), "-1");
}
