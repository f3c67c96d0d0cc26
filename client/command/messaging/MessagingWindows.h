#pragma once

// The text-to-speech, port-data, dispatch and SMS windows as the main window keeps them: each made on first
// use, kept hidden between uses, and reached through the calls the device tree, the map and the event pane
// hand over.

#include <vector>

#include "command/messaging/DispatchRun.h"

class CDlgCmdSend;
class CDlgSendCMD;
class CDlgSendSMS;

namespace messaging {

// Installs the receivers of "CKestovaDlg::ShowCmdSend", "CKestovaDlg::CmdSendAction" (kind, value, device
// choice), "CKestovaDlg::ShowCmdSend2", "CKestovaDlg::CmdSend2Action", "CKestovaDlg::ShowSendCmd" (a hidden
// window gets the targets of CollectCommandTargets), "CDlgSendCMD::IsWindowVisible", "CDlgSendCMD::SetPosition"
// (longitude, latitude), "CDlgSendCMD::SetTargets" (vehicle ids; names one a line; the window comes up centred,
// its input focused), "CDlgSendCMD::SetCommandId" (the id as text; an optional first value 0 stops using it),
// "CDlgPaneMap::OnDispatchVehicle" (vehicle id),
// "CDlgSendSMS::AddMapTarget" (vehicle id; only into the text-message window when it exists and is hidden) and
// "CKestovaDlg::ShowVehicleText" (device id; the device's text message).
void RegisterMessagingWindows();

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
