#pragma once

// What the pan-tilt-zoom pane decides without widgets: the command code of each control, the hold buttons'
// press and release, cruise, light and wiper toggles, the preset operations with their number guard, and the
// compact layout of the customer skin variant. Commands go out through a sender that answers non-zero when the
// command was queued (the main window's route to the selected preview cell).

#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace ptz {

// Command codes.
enum Code {
    kLeft = 0,
    kRight = 1,
    kUp = 2,
    kDown = 3,
    kUpLeft = 4,
    kUpRight = 5,
    kDownLeft = 6,
    kDownRight = 7,
    kFocusMinus = 8,
    kFocusPlus = 9,
    kIrisMinus = 10,
    kIrisPlus = 11,
    kZoomMinus = 12,
    kZoomPlus = 13,
    kLightOn = 14,
    kLightOff = 15,
    kWiperOn = 16,
    kWiperOff = 17,
    kCruise = 18,
    kStop = 19,
    kGotoPreset = 21,
    kSetPreset = 22,
    kDeletePreset = 23,
};

// Control ids of the pane (dialog 201).
enum ControlId {
    kIdUp = 1082,
    kIdUpLeft = 1025,
    kIdUpRight = 1017,
    kIdLeft = 1024,
    kIdRight = 1016,
    kIdDownLeft = 1029,
    kIdDownRight = 1030,
    kIdDown = 1014,
    kIdCruise = 1015,
    kIdFocusMinus = 1018,
    kIdFocusPlus = 1019,
    kIdIrisMinus = 1020,
    kIdIrisPlus = 1021,
    kIdZoomMinus = 1022,
    kIdZoomPlus = 1023,
    kIdLight = 1090,
    kIdWiper = 1091,
    kIdGotoPreset = 1089,
    kIdSetPreset = 1095,
    kIdDeletePreset = 1096,
    kIdPresetNumber = 1000,
    kIdPresetSpin = 1348,
    kIdSpeed = 200,
};

constexpr int kMinPreset = 1;
constexpr int kMaxPreset = 128;
constexpr int kDefaultSpeed = 127;
constexpr int kMaxSpeed = 255;
// lParam of WM_PTZBUTTON.
constexpr int kPressed = 0x201;
constexpr int kReleased = 0x202;

// The movement code of a hold button (the fourteen direction and lens buttons); none for other ids.
std::optional<int> HoldCode(int controlId);
// The fourteen hold buttons' ids.
const std::array<int, 14>& HoldButtonIds();

// The integer a C conversion reads from the text's leading digits (0 when there are none).
int LeadingValue(const QString& text);
// The preset-number guard: false when the text's value exceeds 128 (the box then takes its last text back).
bool PresetTextAllowed(const QString& text);
// The preset number of the box, as the dialog's data exchange reads it: an integer from 1 to 128, else none.
std::optional<int> PresetNumber(const QString& text);

// Preset operations, also the index of the selected preset button.
enum PresetAction { kGoto = 0, kSet = 1, kDelete = 2 };

// The pane's state and its commands. The sender gets (code, parameter) and answers non-zero when queued.
class CPtzPaneState {
public:
    using Sender = std::function<int(int code, int parameter)>;

    explicit CPtzPaneState(Sender sender) : m_sender(std::move(sender)) {}

    // WM_PTZBUTTON: press sends the button's code, release sends stop; other ids or values do nothing.
    void OnHoldButton(int controlId, int lParam);
    // Flips the cruise look first and then sends 18 or 19; the look stays whatever the send answers.
    void ClickCruise();
    // Sends light off while on, else on; the state flips only when the command was queued.
    void ClickLight();
    void ClickWiper();
    // Sends the preset operation for the box's text; false (nothing sent, action unchanged) when the text is
    // no number from 1 to 128.
    bool ClickPreset(PresetAction action, const QString& text);

    bool IsCruising() const { return m_bCruise; }
    bool IsLightOn() const { return m_bLight; }
    bool IsWiperOn() const { return m_bWiper; }
    PresetAction GetPresetAction() const { return m_presetAction; }
    // The camera pane's remembered light and wiper of the selected cell's channel.
    void SetLightWiper(bool light, bool wiper) {
        m_bLight = light;
        m_bWiper = wiper;
    }

private:
    Sender m_sender;
    bool m_bCruise = false;
    bool m_bLight = false;
    bool m_bWiper = false;
    PresetAction m_presetAction = kGoto;
};

// The direction keys and the cruise key in pad order, row by row: up-left, up, up-right; left, cruise, right;
// down-left, down, down-right.
using PadGrid = std::array<std::array<int, 3>, 3>;
const PadGrid& DirectionPadIds();

// The standard layout's direction pad: the cruise key centred on centre, the four straight keys on the axes
// and the four diagonal keys on the diagonals, each as close in as it can sit without touching the cruise key
// or a neighbour. Top-left corners by control id, from the keys' sizes (every key of the pad must be given).
std::map<int, QPoint> DirectionPad(QPoint centre, const std::map<int, QSize>& sizes);

// Positions of the compact layout (client bit 18) from the controls' sizes; every control keeps its size.
struct CompactLayoutInput {
    std::map<int, QSize> sizes;  // by control id; the spin's and the slider's too
};
std::map<int, QPoint> CompactLayout(const CompactLayoutInput& in);

}  // namespace ptz
