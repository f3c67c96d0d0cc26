// The track charts: their scales, labels and texts as plain rules, the hover index, and the chart windows on
// Qt Charts: bars follow the replay position (appended, dropped back to 0), the fuel scale follows the track,
// clearing drops the lent points, and the text under the mouse names the nearest bar.

#include <gtest/gtest.h>

#include <QTest>

#include "ShellTestSupport.h"
#include "TrackPointTestSupport.h"
#include "foundation/ConfigLumivoINI.h"
#include "map/track/TrackChartRules.h"
#include "map/track/WndTrackSpeed.h"
#include "map/track/WndTrackYouliang.h"

using namespace trackchart;

namespace {

// Checks the chart rules as plain functions first and then the two chart windows built on them. A
// track is lent to a chart as pointers, the replay index decides how many bars are drawn, and
// Rescale returns that index to 0. The fixture owns the points in m_points, so they must outlive
// their use by a chart. Speed texts depend on a global unit setting, which SetUp puts to 0 for
// km/h and TearDown restores. Gps packs the speed into the low 14 bits of one word and the fuel
// level above it.
model::GpsRecord Gps(uint32_t speedTenths, uint32_t fuelHundredths) {
    model::GpsRecord gps;
    gps.speedWord = (fuelHundredths << 14) | (speedTenths & 0x3FFF);
    gps.time = tracktest::PackedAt(90);
    return gps;
}

class TrackChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        m_unit = g_ConfigLumivoINI.GetSpeedUnit();
        g_ConfigLumivoINI.SetSpeedUnit(0);
    }
    void TearDown() override { g_ConfigLumivoINI.SetSpeedUnit(m_unit); }

    // Points with the given speeds (tenths of km/h) and fuel levels (hundredths).
    VehicleTrackList MakeTrack(const std::vector<std::pair<uint32_t, uint32_t>>& values) {
        m_points.clear();
        // The reserve keeps push_back from moving points whose addresses are already in the track.
        // Another call clears m_points, which ends the pointers of the earlier track.
        m_points.reserve(values.size());
        VehicleTrackList track;
        for (const auto& [speed, fuel] : values) {
            m_points.push_back(tracktest::MakePoint(22.5, 114.0, static_cast<int>(m_points.size()) * 10, 0));
            m_points.back().gps.speedWord = Gps(speed, fuel).speedWord;
            track.push_back(&m_points.back());
        }
        return track;
    }

    int m_unit = 0;
    std::vector<_VehicleTrack_S> m_points;
};

TEST_F(TrackChartTest, ScalesLabelsAndTexts) {
    EXPECT_EQ(SpeedLabels(), (std::vector<int>{180, 160, 140, 120, 100, 80, 60, 40, 20, 0}));
    const struct {
        uint32_t scaleMax;
        int step;
        int topLabel;
    } fuel[] = {{9000, 10, 90}, {9001, 11, 99}, {0, 18, 162}, {16000, 18, 162}, {1, 1, 9}, {900, 1, 9}};
    for (const auto& c : fuel) {
        // The step is the maximum, in hundredths, spread over nine intervals and rounded up: 9000
        // / 900 is 10, while 9001 gives 11 and a top label of 9 * 11 = 99. A maximum of 0 gets 18,
        // as 16000 does.
        EXPECT_EQ(FuelScaleStep(c.scaleMax), c.step) << c.scaleMax;
        const std::vector<int> labels = FuelLabels(c.step);
        ASSERT_EQ(labels.size(), 10u);
        EXPECT_EQ(labels.front(), c.topLabel) << c.scaleMax;
        EXPECT_EQ(labels.back(), 0);
    }

    EXPECT_EQ(SpeedBarValue(Gps(129, 0)), 12);  // 12.9 km/h counts 12
    EXPECT_EQ(SpeedBarValue(Gps(2500, 0)), 250);
    EXPECT_EQ(FuelLevel(Gps(0x3FFF, 507)), 507u);
    EXPECT_EQ(FuelLevelText(507), QStringLiteral("5.07") + shelltest::English(39664));
    EXPECT_EQ(FuelPointText(Gps(0, 507)), QStringLiteral("2024-05-06 08:01:30 5.07") + shelltest::English(39664));
    EXPECT_EQ(SpeedPointText(Gps(1297, 0)), QStringLiteral("2024-05-06 08:01:30 129.70 km/h"));
    EXPECT_EQ(SpeedTitle(0), shelltest::English(20007) + u'(' + shelltest::English(39033) + u')');
    EXPECT_TRUE(SpeedTitle(3).isEmpty());

    g_ConfigLumivoINI.SetSpeedUnit(1);  // miles: 100 km/h is 62.14 mph
    EXPECT_EQ(SpeedBarValue(Gps(1000, 0)), 62);
}

TEST_F(TrackChartTest, HoverIndexIsTheNearestHeldBar) {
    const struct {
        double f;
        int count;
        int held;
        int index;
    } cases[] = {{0.0, 10, 10, 0}, {0.49, 10, 10, 0}, {0.5, 10, 10, 1},  {-0.3, 10, 10, 0},
                 {-5, 10, 10, 0},  {9.4, 10, 10, 9},  {9.6, 10, 10, -1}, {12, 10, 10, -1},
                 {5.2, 10, 3, -1}, {2.2, 10, 3, 2},   {0.2, 0, 0, -1}};
    // f is a position counted in bars, rounded to the nearest: 0.49 gives 0 and 0.5 gives 1.
    // Negative values are raised to 0, but the far end is not clamped: 9.6 rounds to 10, outside
    // ten bars, and gives -1, as does 5.2 when three points are held.
    for (const auto& c : cases) EXPECT_EQ(HoverIndex(c.f, c.count, c.held), c.index) << c.f << "/" << c.count;
}

TEST_F(TrackChartTest, BarsFollowTheReplayPositionAndPointsMayArriveLater) {
    CWndTrackSpeed chart;
    const VehicleTrackList track = MakeTrack({{129, 0}, {600, 0}, {0, 0}, {1000, 0}, {2500, 0}});
    chart.SetPointCount(5);
    chart.AddPoint(track[0]);
    chart.AddPoint(track[1]);
    // Index 3 asks for bars 0 to 3, but the chart must stop at the two points it holds.
    chart.SetCurrentIndex(3);
    EXPECT_EQ(chart.BarCount(), 2);  // only points that arrived
    for (size_t i = 2; i < track.size(); ++i) chart.AddPoint(track[i]);
    chart.SetCurrentIndex(4);
    ASSERT_EQ(chart.BarCount(), 5);
    const double heights[] = {12, 60, 0, 100, 250};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(chart.BarHeight(i), heights[i]) << i;
    chart.SetCurrentIndex(1);
    EXPECT_EQ(chart.BarCount(), 2);
    chart.Rescale();  // a replay starts again at point 0
    EXPECT_EQ(chart.GetCurrentIndex(), 0);
    EXPECT_EQ(chart.BarCount(), 1);
    EXPECT_EQ(chart.AxisLabels(), (QStringList{"180", "160", "140", "120", "100", "80", "60", "40", "20", "0"}));
    EXPECT_EQ(chart.TitleText(), SpeedTitle(0));

    ClearChartPoints(chart);
    EXPECT_EQ(chart.PointsHeld(), 0u);
    EXPECT_EQ(chart.BarCount(), 0);
    EXPECT_EQ(chart.GetPointCount(), 5);  // nothing else changes
}

TEST_F(TrackChartTest, FuelScaleFollowsTheTrackFromTwoPoints) {
    CWndTrackYouliang chart;
    EXPECT_EQ(chart.AxisLabels().front(), QStringLiteral("162"));
    const VehicleTrackList one = MakeTrack({{0, 9000}});
    chart.SetPoints(one);
    chart.Rescale();
    EXPECT_EQ(chart.GetScaleMax(), kDefaultFuelScaleMax);  // a single point changes nothing

    const VehicleTrackList track = MakeTrack({{0, 507}, {0, 9001}, {0, 4000}});
    chart.SetPointCount(3);
    chart.SetPoints(track);
    chart.Rescale();
    // The highest level sets the scale wherever it stands in the track: 9001 is the middle point
    // here.
    EXPECT_EQ(chart.GetScaleMax(), 9001u);
    EXPECT_EQ(chart.AxisLabels().front(), QStringLiteral("99"));
    chart.SetCurrentIndex(2);
    ASSERT_EQ(chart.BarCount(), 3);
    EXPECT_DOUBLE_EQ(chart.BarHeight(0), 5.07);
    EXPECT_EQ(chart.GetPointText(0), FuelPointText(track[0]->gps));

    chart.ClearPoints();
    EXPECT_EQ(chart.GetScaleMax(), 0u);
    // A maximum of 0 falls back to a step of 18, so the top label is 9 * 18 = 162 again.
    EXPECT_EQ(chart.AxisLabels().front(), QStringLiteral("162"));
}

TEST_F(TrackChartTest, TheMouseNamesTheNearestBarInsideThePlotOnly) {
    CWndTrackSpeed chart;
    chart.resize(400, 200);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    const VehicleTrackList track = MakeTrack({{100, 0}, {200, 0}, {300, 0}, {400, 0}});
    chart.SetPointCount(4);
    chart.SetPoints(track);
    const QRectF plot = chart.chart()->plotArea();
    const auto at = [&](double x, double y) {
        QTest::mouseMove(chart.viewport(), chart.mapFromScene(chart.chart()->mapToScene(QPointF(x, y))));
        return chart.HoverText();
    };
    const double step = plot.width() / 4;
    // Bar i sits i steps from the left edge, so 2.6 is nearest to bar 3 and 1.2 to bar 1. This
    // test sets no replay index, yet point 3 is named: hovering goes by the points lent, not by
    // the replay position.
    EXPECT_EQ(at(plot.left() + 2.6 * step, plot.center().y()), SpeedPointText(track[3]->gps));
    EXPECT_EQ(at(plot.left() + 1.2 * step, plot.center().y()), SpeedPointText(track[1]->gps));
    EXPECT_TRUE(at(plot.left() + 1.2 * step, plot.top() - 5).isEmpty());  // above the plot
    // HoverIndex would raise this small negative position to 0, so the empty text has to come from
    // a check against the plot area.
    EXPECT_TRUE(at(plot.left() - 3, plot.center().y()).isEmpty());        // left of it
}

}  // namespace
