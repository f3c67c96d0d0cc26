#include "command/panes/PtzPaneRules.h"

#include <utility>

namespace ptz {

namespace {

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

const std::array<int, 14>& HoldButtonIds() {
    static const std::array<int, 14> ids = [] {
        std::array<int, 14> out{};
        for (size_t i = 0; i < kHoldCodes.size(); ++i) out[i] = kHoldCodes[i].first;
        return out;
    }();
    return ids;
}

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
        if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    }
    return static_cast<int>(negative ? -value : value);
}

bool PresetTextAllowed(const QString& text) {
    return LeadingValue(text) <= kMaxPreset;
}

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
    if (lParam == kReleased) m_sender(kStop, 0);
}

void CPtzPaneState::ClickCruise() {
    m_bCruise = !m_bCruise;
    m_sender(m_bCruise ? kCruise : kStop, 0);
}

void CPtzPaneState::ClickLight() {
    if (m_sender(m_bLight ? kLightOff : kLightOn, 0) != 0) m_bLight = !m_bLight;
}

void CPtzPaneState::ClickWiper() {
    if (m_sender(m_bWiper ? kWiperOff : kWiperOn, 0) != 0) m_bWiper = !m_bWiper;
}

bool CPtzPaneState::ClickPreset(PresetAction action, const QString& text) {
    const std::optional<int> number = PresetNumber(text);
    if (!number) return false;
    m_presetAction = action;
    static constexpr int kCodes[] = {kGotoPreset, kSetPreset, kDeletePreset};
    m_sender(kCodes[action], *number);
    return true;
}

std::map<int, QPoint> CompactLayout(const CompactLayoutInput& in) {
    auto size = [&in](int id) {
        const auto it = in.sizes.find(id);
        return it != in.sizes.end() ? it->second : QSize();
    };
    auto w = [&size](int id) { return size(id).width(); };
    auto h = [&size](int id) { return size(id).height(); };
    std::map<int, QPoint> at;

    at[kIdPresetNumber] = QPoint(30, 30);
    at[kIdPresetSpin] = QPoint(30 + w(kIdPresetNumber), 30);
    int x = 30 + w(kIdPresetNumber) + w(kIdPresetSpin) + 10;
    for (const int id : {kIdGotoPreset, kIdSetPreset, kIdDeletePreset}) {
        at[id] = QPoint(x, 30);
        x += w(id) + 10;
    }

    const int y1 = h(kIdDeletePreset) + 40;
    int y = y1;
    const std::array<std::pair<int, int>, 4> pairs{{{kIdFocusPlus, kIdFocusMinus},
                                                    {kIdIrisPlus, kIdIrisMinus},
                                                    {kIdZoomPlus, kIdZoomMinus},
                                                    {kIdLight, kIdWiper}}};
    for (const auto& [first, second] : pairs) {
        at[first] = QPoint(30, y);
        at[second] = QPoint(w(first) + 35, y);
        y += h(second) + 10;
    }

    const int x0 = (w(kIdDeletePreset) + 10) / 2 + 2 * w(kIdWiper) + 48;
    const std::array<std::array<int, 3>, 3> grid{
        {{kIdUpLeft, kIdUp, kIdUpRight}, {kIdLeft, kIdCruise, kIdRight}, {kIdDownLeft, kIdDown, kIdDownRight}}};
    int rowY = y1;
    for (const auto& row : grid) {
        int colX = x0;
        for (const int id : row) {
            at[id] = QPoint(colX, rowY);
            colX += w(id);
        }
        rowY += h(row[0]);
    }
    at[kIdSpeed] = QPoint(x0 - 12, at[kIdDownRight].y() + h(kIdDownRight) + 5);
    return at;
}

}  // namespace ptz
