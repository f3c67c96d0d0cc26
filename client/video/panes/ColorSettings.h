#pragma once

// The colour pane's values and its one-command-at-a-time rule, without widgets. Five rows (brightness,
// contrast, hue, saturation, exposure) hold slider positions; contrast and hue show position - 127. A setting
// goes out only when none is outstanding and it differs from the last one sent; the first one always differs
// (the last sent starts at -200 in every field).

#include <array>
#include <optional>

class ColorSettings {
public:
    enum Row { kBrightness, kContrast, kHue, kSaturation, kExposure, kRowCount };
    // Exposure, brightness, contrast, hue, saturation: the order of the device's colour record.
    using Setting = std::array<int, 5>;
    static constexpr int kUnsent = -200;

    ColorSettings() { SetDefaults(); }

    static int MaxPosition(Row row) { return row == kContrast || row == kHue ? 254 : 255; }
    static int DefaultPosition(Row row) { return row == kContrast || row == kHue ? 127 : 128; }

    void SetPosition(Row row, int position);
    int GetPosition(Row row) const { return m_positions[row]; }
    // The value a row shows (and sends).
    int GetValue(Row row) const;
    void SetDefaults();
    Setting GetSetting() const;

    // The setting to send now, or none (one outstanding, or nothing changed). Taking it marks it pending.
    std::optional<Setting> TakeChange();
    // The grid handled the result of the outstanding command.
    void Acknowledge() { m_bPending = false; }
    // Nothing went out after all: no wait, and the values count as unsent.
    void SendFailed();
    bool IsPending() const { return m_bPending; }
    const Setting& GetLastSent() const { return m_lastSent; }

private:
    std::array<int, kRowCount> m_positions{};
    Setting m_lastSent{kUnsent, kUnsent, kUnsent, kUnsent, kUnsent};
    Setting m_beforeSend{kUnsent, kUnsent, kUnsent, kUnsent, kUnsent};
    bool m_bPending = false;
};
