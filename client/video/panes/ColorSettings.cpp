/*
 * Turns slider positions into the setting to send and remembers what was sent; each command runs
 * through TakeChange, then Acknowledge or SendFailed.
 */
#include "video/panes/ColorSettings.h"

#include <algorithm>

void ColorSettings::SetPosition(Row row, int position) {
    m_positions[row] = std::clamp(position, 0, MaxPosition(row));
}

int ColorSettings::GetValue(Row row) const {
    return row == kContrast || row == kHue ? m_positions[row] - 127 : m_positions[row];
}

void ColorSettings::SetDefaults() {
    for (int row = 0; row < kRowCount; ++row) m_positions[row] = DefaultPosition(static_cast<Row>(row));
}

ColorSettings::Setting ColorSettings::GetSetting() const {
    return {GetValue(kExposure), GetValue(kBrightness), GetValue(kContrast), GetValue(kHue), GetValue(kSaturation)};
}

std::optional<ColorSettings::Setting> ColorSettings::TakeChange() {
    const Setting setting = GetSetting();
    if (m_bPending || setting == m_lastSent) return std::nullopt;
    // Kept so that SendFailed can go back to it: the failed setting then differs from m_lastSent
    // again, and the next TakeChange offers it anew.
    m_beforeSend = m_lastSent;
    m_lastSent = setting;
    m_bPending = true;
    return setting;
}

void ColorSettings::SendFailed() {
    m_lastSent = m_beforeSend;
    m_bPending = false;
}
