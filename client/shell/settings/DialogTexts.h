#pragma once

// Language text ids of the small settings dialogs whose captions have no id of their own.

namespace settings {

constexpr int kTextHotkeyCaption = 90100;
constexpr int kTextHotkeySystem = 90101;
constexpr int kTextHotkeyRecord = 90102;
constexpr int kTextHotkeyLinkage = 90103;
constexpr int kTextHotkeyShield = 69000;  // "Alarm shield settings"
constexpr int kTextHotkeyFuel = 90104;
constexpr int kTextWebGroup = 90105;
constexpr int kTextHotkeyFields = 90107;  // the label of the two free hot-key fields
constexpr int kTextHotkeyPrompt = 90108;  // what an empty hot-key field asks for

}  // namespace settings
