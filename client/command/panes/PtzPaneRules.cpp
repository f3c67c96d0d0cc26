/*
 * Turns control ids and box texts of the pan-tilt-zoom tab into camera commands, and works out key
 * positions from key sizes. A click or hold picks a code and passes it to the sender given at
 * construction, with parameter 0 except for presets, which pass their number. Light and wiper
 * state follows the sender's answer, while the cruise state does not. Both layout functions take
 * their key order from DirectionPadIds and return top-left corners by control id, which the caller
 * has to apply.
 */
#include "command/panes/PtzPaneRules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ptz {

namespace {

// HoldCode and HoldButtonIds both read this table, so a hold button is added or changed here
// alone; the length 14 is also part of HoldButtonIds' return type.
constexpr std::array<std::pair<int, int>, 14> kHoldCodes{{
    {kIdLeft, kLeft},
    {kIdRight, kRight},
    {kIdUp, kUp},
    {kIdDown, kDown},
    {kIdUpLeft, kUpLeft},
    {kIdUpRight, kUpRight},
    {kIdDownLeft, kDownLeft},
    {kIdDownRight, kDownRight},
    {kIdFocusMinus, kFocusMinus},
    {kIdFocusPlus, kFocusPlus},
    {kIdIrisMinus, kIrisMinus},
    {kIdIrisPlus, kIrisPlus},
    {kIdZoomMinus, kZoomMinus},
    {kIdZoomPlus, kZoomPlus},
}};

}  // namespace

std::optional<int> HoldCode(int controlId) {
    for (const auto& [id, code] : kHoldCodes)
        if (id == controlId) return code;
    return std::nullopt;
}

// The list is built from kHoldCodes on the first call and kept, so the returned reference stays
// valid.
const std::array<int, 14>& HoldButtonIds() {
    static const std::array<int, 14> ids = [] {
        std::array<int, 14> out{};
        for (size_t i = 0; i < kHoldCodes.size(); ++i) out[i] = kHoldCodes[i].first;
        return out;
    }();
    return ids;
}

// Skips leading spaces, takes one optional sign, then digits up to the first other character:
// "12a" gives 12, "-5" gives -5 and "abc" gives 0.
int LeadingValue(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Saturates instead of overflowing: any value past the limit is refused the same way.
    long long value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // Clamping after each digit keeps the next step at 2147483647 * 10 + 9 at most, which fits
        // long long, and the result fits int with either sign.
        if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    }
    return static_cast<int>(negative ? -value : value);
}

// Checks the upper limit only. An empty text, "0" and "-5" pass, so the box can be cleared while
// typing; "129" is refused. PresetNumber makes the strict check when a preset button is used.
bool PresetTextAllowed(const QString& text) {
    return LeadingValue(text) <= kMaxPreset;
}

// The whole trimmed text must be a number here, so "12a" gives none although PresetTextAllowed
// accepts it.
std::optional<int> PresetNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < kMinPreset || value > kMaxPreset) return std::nullopt;
    return value;
}

void CPtzPaneState::OnHoldButton(int controlId, int lParam) {
    const std::optional<int> code = HoldCode(controlId);
    if (!code) return;
    if (lParam == kPressed) m_sender(*code, 0);
    // Release sends stop whichever hold button it was and whether or not the press was queued, so
    // no pressed key has to be remembered.
    if (lParam == kReleased) m_sender(kStop, 0);
}

void CPtzPaneState::ClickCruise() {
    m_bCruise = !m_bCruise;
    // Cruise has no off code of its own: ending it sends kStop, the same code a released hold
    // button sends.
    m_sender(m_bCruise ? kCruise : kStop, 0);
}

void CPtzPaneState::ClickLight() {
    // The code is chosen from the old state. With the light off, 14 is sent and m_bLight turns
    // true only on a non-zero answer; after a refusal the next click sends 14 again.
    if (m_sender(m_bLight ? kLightOff : kLightOn, 0) != 0) m_bLight = !m_bLight;
}

void CPtzPaneState::ClickWiper() {
    if (m_sender(m_bWiper ? kWiperOff : kWiperOn, 0) != 0) m_bWiper = !m_bWiper;
}

bool CPtzPaneState::ClickPreset(PresetAction action, const QString& text) {
    const std::optional<int> number = PresetNumber(text);
    if (!number) return false;
    // Kept before sending and whatever the sender answers: true from this method means the number
    // was valid, not that the command was queued.
    m_presetAction = action;
    // Indexed by PresetAction, so the order must stay goto, set, delete. kSet with "5" sends (22,
    // 5).
    static constexpr int kCodes[] = {kGotoPreset, kSetPreset, kDeletePreset};
    m_sender(kCodes[action], *number);
    return true;
}

std::map<int, QPoint> CompactLayout(const CompactLayoutInput& in) {
    // A control without a given size counts as 0 by 0 and still gets a position, unlike in
    // DirectionPad, where every pad key must be present.
    auto size = [&in](int id) {
        const auto it = in.sizes.find(id);
        return it != in.sizes.end() ? it->second : QSize();
    };
    auto w = [&size](int id) { return size(id).width(); };
    auto h = [&size](int id) { return size(id).height(); };
    std::map<int, QPoint> at;

    at[kIdPresetNumber] = QPoint(30, 30);
    at[kIdPresetSpin] = QPoint(30 + w(kIdPresetNumber), 30);
    // With a number box 40 wide and a spin 16 wide, the first preset button starts at 30 + 40 + 16
    // + 10 = 96.
    int x = 30 + w(kIdPresetNumber) + w(kIdPresetSpin) + 10;
    for (const int id : {kIdGotoPreset, kIdSetPreset, kIdDeletePreset}) {
        at[id] = QPoint(x, 30);
        x += w(id) + 10;
    }

    // The preset row's top of 30 plus its height and a gap of 10. The lens pairs and the direction
    // pad both start at this height.
    const int y1 = h(kIdDeletePreset) + 40;
    int y = y1;
    const std::array<std::pair<int, int>, 4> pairs{{{kIdFocusPlus, kIdFocusMinus},
                                                    {kIdIrisPlus, kIdIrisMinus},
                                                    {kIdZoomPlus, kIdZoomMinus},
                                                    {kIdLight, kIdWiper}}};
    for (const auto& [first, second] : pairs) {
        at[first] = QPoint(30, y);
        at[second] = QPoint(w(first) + 35, y);
        // Only the second key's height moves the next row down, so the two keys of a pair should
        // be equally tall.
        y += h(second) + 10;
    }

    // Columns as wide as their widest key and rows as tall as their tallest, each key centred in its cell: the
    // cruise key is larger than the arrows, and packing keys edge to edge made it cover the row below and
    // pushed the right arrow out of line.
    const int x0 = (w(kIdDeletePreset) + 10) / 2 + 2 * w(kIdWiper) + 48;
    const PadGrid& grid = DirectionPadIds();
    std::array<int, 3> columnWidths{};
    std::array<int, 3> rowHeights{};
    for (size_t r = 0; r < 3; ++r) {
        for (size_t c = 0; c < 3; ++c) {
            columnWidths[c] = std::max(columnWidths[c], w(grid[r][c]));
            rowHeights[r] = std::max(rowHeights[r], h(grid[r][c]));
        }
    }
    int rowY = y1;
    for (size_t r = 0; r < 3; ++r) {
        int colX = x0;
        for (size_t c = 0; c < 3; ++c) {
            const int id = grid[r][c];
            // With arrows of 30 by 30 and a cruise key of 40 by 40, the middle column is 40 wide
            // and the up key is shifted right by (40 - 30) / 2 = 5.
            at[id] = QPoint(colX + (columnWidths[c] - w(id)) / 2, rowY + (rowHeights[r] - h(id)) / 2);
            colX += columnWidths[c];
        }
        rowY += rowHeights[r];
    }
    // rowY now lies below the last pad row, so the slider goes under the pad.
    at[kIdSpeed] = QPoint(x0 - 12, rowY + 5);
    return at;
}

// Position carries meaning: DirectionPad derives each key's direction from its row and column
// minus 1, so the cruise key must stay in the middle.
const PadGrid& DirectionPadIds() {
    static constexpr PadGrid kGrid{
        {{kIdUpLeft, kIdUp, kIdUpRight}, {kIdLeft, kIdCruise, kIdRight}, {kIdDownLeft, kIdDown, kIdDownRight}}};
    return kGrid;
}

std::map<int, QPoint> DirectionPad(QPoint centre, const std::map<int, QSize>& sizes) {
    const PadGrid& grid = DirectionPadIds();
    // Treats each key as a square of its longer side. A pad key missing from sizes makes at()
    // throw std::out_of_range.
    auto side = [&sizes](int id) {
        const QSize size = sizes.at(id);
        return std::max(size.width(), size.height());
    };
    int straight = 0;  // the largest straight key
    int diagonal = 0;  // the largest diagonal key
    for (const int id : {kIdUp, kIdLeft, kIdRight, kIdDown}) straight = std::max(straight, side(id));
    for (const int id : {kIdUpLeft, kIdUpRight, kIdDownLeft, kIdDownRight}) diagonal = std::max(diagonal, side(id));
    const int middle = side(kIdCruise);
    constexpr int kGap = 1;
    // A diagonal key sits d along both axes: clear of the cruise key on both and of the straight keys across
    // their axes. A straight key sits as far out as a diagonal one, so the eight keys make a ring.
    const int d = std::max((diagonal + middle + 1) / 2, (diagonal + straight + 1) / 2) + kGap;
    // With arrows of 30 and a cruise key of 40, d is max(35, 30) + 1 = 36 and r is max(36,
    // lround(50.9)) = 51. The + 1 before halving rounds odd sums up, so keys do not overlap.
    const int r = std::max((straight + middle + 1) / 2 + kGap, static_cast<int>(std::lround(d * std::sqrt(2.0))));

    std::map<int, QPoint> at;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int id = grid[static_cast<size_t>(row)][static_cast<size_t>(column)];
            const int dx = column - 1;
            const int dy = row - 1;
            // The cruise key has dx and dy 0, which cancels the reach and leaves it on centre.
            const int reach = dx != 0 && dy != 0 ? d : r;
            const QSize size = sizes.at(id);
            at[id] = centre + QPoint(dx * reach - size.width() / 2, dy * reach - size.height() / 2);
        }
    }
    return at;
}

}  // namespace ptz
