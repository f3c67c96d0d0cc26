#pragma once

// The text-to-speech, port-data, dispatch and SMS windows as the main window keeps them: each made on first
// use, kept hidden between uses, and reached from the device tree, the map and the event pane through their host
// tables, and from the main window directly.

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

#include "command/messaging/DispatchRun.h"

class CDlgCmdSend;
class CDlgSendCMD;
class CDlgSendSMS;

namespace messaging {

// Target kinds as the windows take them: (3, vehicle id), (2, group id) or (1, none); the device choice picks
// among a vehicle's devices.

// The text-to-speech window, shown (true when it was shown already), and its targets.
bool ShowSpeechWindow();
void AddSpeechTargets(int kind, int value, int deviceChoice);
// A device's text message into the text-to-speech window's record, "[vehicle name] text"; false for an unknown
// device. A hidden window comes up centred; focus stays where the operator works.
bool ShowVehicleText(int deviceId, const QString& text);
// The port-data window, shown (true when it was shown already), and its targets.
bool ShowPortDataWindow();
void AddPortDataTargets(int kind, int value, int deviceChoice);

// The tree's dispatch (no-video build): a hidden window takes the targets of CollectCommandTargets and new
// command ids; a shown one is left as the operator has it. True when it was shown already.
bool ShowDispatchForOnlineVehicles();
bool IsDispatchWindowVisible();
// In millionths of a degree.
void SetDispatchPosition(int32_t longitude, int32_t latitude);
// The id every next command carries (an alarm's), or, with useGivenId false, each command makes its own.
void SetDispatchCommandId(const QString& id, bool useGivenId);
// The window lists the targets (vehicle id, name; all checked) and comes up centred, its input focused; true
// when it was shown already.
bool ShowDispatchWithTargets(const std::vector<std::pair<int32_t, QString>>& targets);

// The map's vehicle goes only into a text-message window made before and hidden now, which then comes up
// centred; false when there is no such window.
bool AddMapTargetToSmsWindow(int vehicleId);

// The dispatch targets the tree's command opens the window with: the vehicle of every online device of type 2
// with state code bit 0 or 4, in device id order, each vehicle once, names cut to 31 characters.
std::vector<CDispatchRun::Target> CollectCommandTargets();

// The windows, made on first use as children of the main window (which deletes them), for tests and the tour.
CDlgCmdSend& SpeechWindow();
CDlgCmdSend& PortDataWindow();
CDlgSendCMD& DispatchWindow();
CDlgSendSMS& SmsWindow();
// Destroys the windows (tests, where there is no main window).
void DestroyMessagingWindows();

}  // namespace messaging
