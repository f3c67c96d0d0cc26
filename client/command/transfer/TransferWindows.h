#pragma once

// The firmware, upgrade-by-message and picture windows as the main window keeps them: each made on first use,
// kept hidden between uses, and reached from the device tree and the map through their host tables.

class CDlgDevUpgrade;
class CDlgEquipmentPromote;
class CDlgSendFileToDev;

namespace transfer {

// Targets: (kind 3, vehicle id), (2, group id) or (1, none). Vehicle and group ids are -1 for none.
// Each Show... shows its window emptied when it was hidden (0), or brings it to the front as it is (1).
// The firmware window, shown, and its targets.
int ShowEquipmentPromote();
void AddEquipmentPromoteTargets(int kind, int value);
// The upgrade-by-message window, shown.
int ShowDevUpgrade();
// The device tree's upgrade command: the vehicle, else the group's online vehicles of device types 1 and 3, else
// every vehicle. The deciding vehicle (the one named, else the first target) chooses the window: one with a
// kind-6 device is told by message, any other gets the firmware window; a firmware window already open with a
// file chosen refuses a named vehicle of another device type (39915). False when there is no deciding vehicle
// (nothing opens).
bool OpenDevUpgrade(int vehicleId, int groupId);
// The device tree's send-file command: the picture window with the vehicle, else the group's online vehicles,
// else every vehicle.
void OpenSendFile(int vehicleId, int groupId);
// The Wi-Fi area window, run modally.
void RunWifiAreaSetup();

// The windows, made on first use as children of the main window (which deletes them), for tests and the tour.
CDlgEquipmentPromote& EquipmentPromoteWindow();
CDlgDevUpgrade& DevUpgradeWindow();
CDlgSendFileToDev& SendFileToDevWindow();
// The picture window, shown.
int ShowSendFileToDev();
// Destroys the windows (tests, where there is no main window).
void DestroyTransferWindows();

}  // namespace transfer
