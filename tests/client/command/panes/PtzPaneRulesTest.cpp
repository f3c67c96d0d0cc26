// The pan-tilt-zoom pane's rules: codes of the hold buttons, the toggles, the preset guard and operations,
// and the arithmetic of the compact layout and the direction pad.

#include <gtest/gtest.h>

#include <QRectF>

#include <utility>
#include <vector>

#include "command/panes/PtzPaneRules.h"

namespace {

// Checks the pane's rules as plain logic, without a window. The state object turns button ids and
// clicks into codes and hands them to a callback, which logs them as SentPtz values and answers
// with m_answer; that answer decides whether light and wiper flip. The layout functions take
// control sizes and return positions by id, which are compared with worked numbers or with the
// geometry they must keep.
struct SentPtz {
    int code;
    int parameter;
    bool operator==(const SentPtz&) const = default;
};

class PtzPaneRulesTest : public ::testing::Test {
protected:
    // The callback holds a pointer to the fixture, so the state must not outlive the test. It
    // reads m_answer at each command, so a test can change the answer midway.
    ptz::CPtzPaneState MakeState() {
        return ptz::CPtzPaneState([this](int code, int parameter) {
            m_sent.push_back({code, parameter});
            return m_answer;
        });
    }
    std::vector<SentPtz> m_sent;
    int m_answer = 1;
};

TEST_F(PtzPaneRulesTest, HoldButtonsSendTheirCodeThenStop) {
    const std::pair<int, int> table[] = {
        {1024, 0}, {1016, 1}, {1082, 2}, {1014, 3},  {1025, 4},  {1017, 5},  {1029, 6},
        {1030, 7}, {1018, 8}, {1019, 9}, {1020, 10}, {1021, 11}, {1022, 12}, {1023, 13},
    };
    auto state = MakeState();
    for (const auto& [id, code] : table) {
        // Cleared for each key, so a failure names the key that caused it.
        m_sent.clear();
        state.OnHoldButton(id, ptz::kPressed);
        state.OnHoldButton(id, ptz::kReleased);
        // The release sends 19 whichever key was held, never the key's own code.
        EXPECT_EQ(m_sent, (std::vector<SentPtz>{{code, 0}, {19, 0}})) << id;
    }
    m_sent.clear();
    state.OnHoldButton(1089, ptz::kPressed);  // a click button, not a hold button
    // A message that is neither press nor release is ignored, even for a hold button.
    state.OnHoldButton(1082, 0x200);
    EXPECT_TRUE(m_sent.empty());
    // Matches the fourteen rows of the table, so a hold button added to the rules without a row
    // here is noticed.
    EXPECT_EQ(ptz::HoldButtonIds().size(), 14u);
}

TEST_F(PtzPaneRulesTest, TogglesFollowTheirRules) {
    auto state = MakeState();
    // No cell: cruise flips all the same, and the next click stops.
    m_answer = 0;
    state.ClickCruise();
    EXPECT_TRUE(state.IsCruising());
    state.ClickCruise();
    EXPECT_FALSE(state.IsCruising());
    // Light and wiper flip only when the command was queued.
    state.ClickLight();
    state.ClickLight();
    state.ClickWiper();
    EXPECT_FALSE(state.IsLightOn());
    EXPECT_FALSE(state.IsWiperOn());
    // Both refused light clicks send 14 because the state stayed off, while the second cruise
    // click sends 19 because cruise had flipped.
    EXPECT_EQ(m_sent, (std::vector<SentPtz>{{18, 0}, {19, 0}, {14, 0}, {14, 0}, {16, 0}}));
    m_sent.clear();
    m_answer = 1;
    state.ClickLight();
    // The first click was accepted and switched the light on, so this one sends 15 and ends with
    // the light off.
    state.ClickLight();
    state.ClickWiper();
    EXPECT_FALSE(state.IsLightOn());
    EXPECT_TRUE(state.IsWiperOn());
    // Sets the state without sending. The light now counts as on, so the next click sends 15 where
    // it would otherwise have sent 14.
    state.SetLightWiper(true, false);
    state.ClickLight();
    EXPECT_EQ(m_sent, (std::vector<SentPtz>{{14, 0}, {15, 0}, {16, 0}, {15, 0}}));
}

TEST_F(PtzPaneRulesTest, PresetGuardAndOperations) {
    // The guard judges text while it is being typed, so it lets empty, zero and half-typed text
    // through and refuses only numbers above 128. The long number would not fit a 32-bit int and
    // must be refused too.
    const std::pair<const char*, bool> guard[] = {{"128", true}, {"129", false},         {"12", true}, {"", true},
                                                  {"0", true},   {"99999999999", false}, {"12a", true}};
    for (const auto& [text, allowed] : guard)
        EXPECT_EQ(ptz::PresetTextAllowed(QString::fromLatin1(text)), allowed) << text;

    auto state = MakeState();
    // A click is stricter than the guard: the text must be a number from 1 to 128, so the empty
    // text and 0, which the guard allows, fail here.
    for (const char* bad : {"", "0", "129", "x"})
        EXPECT_FALSE(state.ClickPreset(ptz::kDelete, QString::fromLatin1(bad)));
    EXPECT_TRUE(m_sent.empty());
    // The refused delete clicks leave the action as it was.
    EXPECT_EQ(state.GetPresetAction(), ptz::kGoto);
    EXPECT_TRUE(state.ClickPreset(ptz::kSet, QStringLiteral("7")));
    EXPECT_TRUE(state.ClickPreset(ptz::kDelete, QStringLiteral("128")));
    EXPECT_TRUE(state.ClickPreset(ptz::kGoto, QStringLiteral("5")));
    EXPECT_EQ(state.GetPresetAction(), ptz::kGoto);
    EXPECT_EQ(m_sent, (std::vector<SentPtz>{{22, 7}, {23, 128}, {21, 5}}));
}

TEST_F(PtzPaneRulesTest, CompactLayoutPlacesEveryControl) {
    ptz::CompactLayoutInput in;
    for (const int id : ptz::HoldButtonIds()) in.sizes[id] = QSize(24, 20);
    in.sizes[ptz::kIdCruise] = QSize(24, 20);
    for (const int id : {ptz::kIdGotoPreset, ptz::kIdSetPreset, ptz::kIdDeletePreset}) in.sizes[id] = QSize(40, 22);
    // Light and wiper differ in width, so a mix-up shows. The wiper starts at 30 + 30 + 5 = 65,
    // after the light's width and a gap of 5.
    in.sizes[ptz::kIdLight] = QSize(30, 26);
    in.sizes[ptz::kIdWiper] = QSize(32, 26);
    in.sizes[ptz::kIdPresetNumber] = QSize(36, 20);
    in.sizes[ptz::kIdPresetSpin] = QSize(16, 24);
    in.sizes[ptz::kIdSpeed] = QSize(118, 17);
    const auto at = ptz::CompactLayout(in);
    // With these sizes y1 is 62 and x0 is 25 + 64 + 48 = 137. The pad keys then step by their own
    // size, 24 across and 20 down, and the slider lies 5 below the three rows, at 62 + 65 = 127.
    const int y1 = 22 + 40;
    const int x0 = (40 + 10) / 2 + 2 * 32 + 48;
    const std::pair<int, QPoint> expected[] = {
        {ptz::kIdPresetNumber, {30, 30}},
        {ptz::kIdPresetSpin, {66, 30}},
        {ptz::kIdGotoPreset, {92, 30}},
        {ptz::kIdSetPreset, {142, 30}},
        {ptz::kIdDeletePreset, {192, 30}},
        {ptz::kIdFocusPlus, {30, y1}},
        {ptz::kIdFocusMinus, {59, y1}},
        {ptz::kIdIrisPlus, {30, y1 + 30}},
        {ptz::kIdZoomMinus, {59, y1 + 60}},
        {ptz::kIdLight, {30, y1 + 90}},
        {ptz::kIdWiper, {65, y1 + 90}},
        {ptz::kIdUpLeft, {x0, y1}},
        {ptz::kIdUp, {x0 + 24, y1}},
        {ptz::kIdCruise, {x0 + 24, y1 + 20}},
        {ptz::kIdDownRight, {x0 + 48, y1 + 40}},
        {ptz::kIdSpeed, {x0 - 12, y1 + 65}},
    };
    for (const auto& [id, point] : expected) EXPECT_EQ(at.at(id), point) << id;
}

// The pad's keys in both layouts, for keys of one size and for a centre key larger or smaller than the arrows:
// no two keys overlap, opposite keys mirror each other about the centre key, and the keys line up (the compact
// grid in rows and columns, the standard ring on the axes and diagonals).
TEST_F(PtzPaneRulesTest, DirectionPadKeysNeitherOverlapNorLeaveTheirPlaces) {
    struct Case {
        QSize arrow;
        QSize centre;
    };
    // Covers a centre key a little larger, much larger, equal and smaller than the arrows, with
    // both odd and even sizes.
    const Case cases[] = {
        {{22, 22}, {24, 24}}, {{22, 22}, {30, 30}}, {{24, 20}, {24, 20}}, {{21, 21}, {31, 31}}, {{26, 26}, {18, 18}},
    };
    const ptz::PadGrid& grid = ptz::DirectionPadIds();
    for (const auto& [arrow, centre] : cases) {
        std::map<int, QSize> sizes;
        for (const auto& row : grid)
            for (const int id : row) sizes[id] = id == ptz::kIdCruise ? centre : arrow;
        ptz::CompactLayoutInput in;
        in.sizes = sizes;
        for (const int id : {ptz::kIdFocusMinus, ptz::kIdFocusPlus, ptz::kIdIrisMinus, ptz::kIdIrisPlus,
                             ptz::kIdZoomMinus, ptz::kIdZoomPlus, ptz::kIdLight, ptz::kIdWiper})
            in.sizes[id] = QSize(24, 24);
        for (const int id : {ptz::kIdGotoPreset, ptz::kIdSetPreset, ptz::kIdDeletePreset}) in.sizes[id] = {38, 22};
        const std::pair<const char*, std::map<int, QPoint>> layouts[] = {
            {"compact", ptz::CompactLayout(in)},
            {"ring", ptz::DirectionPad(QPoint(72, 64), sizes)},
        };
        for (const auto& [name, at] : layouts) {
            // Looking up an id that has no place throws, so a layout that forgets a pad key fails
            // here.
            const auto key = [&](int id) { return QRectF(at.at(id), sizes.at(id)); };
            const std::string what = std::string(name) + " arrow " + std::to_string(arrow.width()) + " centre " +
                                     std::to_string(centre.width());
            std::vector<int> ids;
            for (const auto& row : grid) ids.insert(ids.end(), row.begin(), row.end());
            for (size_t i = 0; i < ids.size(); ++i)
                for (size_t j = i + 1; j < ids.size(); ++j)
                    EXPECT_FALSE(key(ids[i]).intersects(key(ids[j]))) << what << ": " << ids[i] << " " << ids[j];
            const QPointF middle = key(ptz::kIdCruise).center();
            for (size_t r = 0; r < 3; ++r) {
                for (size_t c = 0; c < 3; ++c) {
                    const QPointF offset = key(grid[r][c]).center() - middle;
                    // The cell reached by going through the centre: row 0, column 0 pairs with row
                    // 2, column 2, and the centre with itself.
                    const QPointF opposite = key(grid[2 - r][2 - c]).center() - middle;
                    // Mirrored offsets cancel, as (-24, -20) and (24, 20) do. Positions are whole
                    // pixels, so a remainder of up to 1 is allowed for rounding.
                    EXPECT_LE((offset + opposite).manhattanLength(), 1.0) << what << ": " << grid[r][c];
                    // Same row and column as the cells beside and above it (grid); on the axes and the
                    // diagonals (ring).
                    const bool diagonal = r != 1 && c != 1;
                    if (std::string(name) == "compact") {
                        // Each key is compared with the middle key of its row and, below, of its
                        // column, so keys of different sizes must share centre lines and not
                        // edges.
                        EXPECT_LE(std::abs(key(grid[r][c]).center().y() - key(grid[r][1]).center().y()), 0.5) << what;
                        EXPECT_LE(std::abs(key(grid[r][c]).center().x() - key(grid[1][c]).center().x()), 0.5) << what;
                    } else if (diagonal) {
                        // On a diagonal the distances across and down are equal, whatever their
                        // signs.
                        EXPECT_LE(std::abs(std::abs(offset.x()) - std::abs(offset.y())), 1.0) << what;
                    } else {
                        // On an axis one of the two distances is near zero. The centre key passes
                        // with both at zero.
                        EXPECT_LE(std::min(std::abs(offset.x()), std::abs(offset.y())), 0.5) << what;
                    }
                }
            }
        }
    }
}

}  // namespace
