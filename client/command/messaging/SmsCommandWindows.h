#pragma once

// The SMS device-command windows as the program reaches them: the device tree's SMS entries (the device-command
// window, made once and kept, with its command kind and targets) and the set-number / get-state dialog after the
// device login prompt. Both send through one SMS sender, which tests replace.

#include <QString>

#include <functional>
#include <string>

class CDlgDevSendMessage;
class IDevLoginKeeper;
class QWidget;

namespace sms {

// Sends one SMS: (device or vehicle IDNO, SMS type, phone number, text in the ANSI code page); the library's
// LINKARA_MCSendSMSEx unless replaced.
using Sender = std::function<int(const std::string& idno, int type, const std::string& phone, const std::string& text)>;
void SetSender(Sender sender);
int Send(const std::string& idno, int type, const std::string& phone, const std::string& text);

// The help document of the SMS commands for the current language: "<program>/SendMessageDoc/english.pdf" or
// "chinese.pdf", else the folder itself.
QString HelpDocumentPath();
void OpenHelpDocument();

// The device login for a vehicle's SMS commands: the one the device tree pane keeps until logout, else the prompt
// (184, over parent) pre-filled with the stored login. With a pane, the prompt offers to apply the login to the
// other vehicles, which the pane then keeps; the pane remembers the login entered. False when cancelled.
bool AskDevLogin(int vehicleId, IDevLoginKeeper* pane, QWidget* parent, QString* user, QString* password);

}  // namespace sms

// The device tree's SMS entries, from the event loop. The device-command window with a command kind (0 set
// number, 1 get state, 2 other) for a vehicle, else a group's vehicles (group above 0), else every vehicle
// (vehicle -1).
void OpenSmsCommandWindow(int kind, int vehicleId, int groupId);
// The set-number (command index 0) or get-state (1) dialog of a vehicle, after the device login; false for an
// unknown vehicle.
bool OpenSmsNumberCommand(int vehicleId, int commandIndex);
// The device-command window, made hidden on first use and kept until DestroySmsCommandWindows.
CDlgDevSendMessage* GetDevSendMessage();
void DestroySmsCommandWindows();
