#pragma once

// The firmware and upgrade-by-message windows as the main window keeps them: each made on first use, kept
// hidden between uses, and reached through the main window's calls (show, target actions) and the device
// tree's upgrade command.

class CDlgDevUpgrade;
class CDlgEquipmentPromote;
class CDlgSendFileToDev;

namespace transfer {

// Installs the receivers of "CKestovaDlg::ShowEquipmentPromote", "CKestovaDlg::EquipmentPromoteAction",
// "CDlgPaneDev::OpenDevUpgrade" (which opens the promote or the upgrade window), "CDlgPaneDev::OpenSendFile"
// (the picture window) and "CDlgSendWifiAreaConf::DoModal" (made, run modally and deleted).
void RegisterTransferWindows();

// The windows, made on first use as children of the main window (which deletes them), for tests and the tour.
CDlgEquipmentPromote& EquipmentPromoteWindow();
CDlgDevUpgrade& DevUpgradeWindow();
CDlgSendFileToDev& SendFileToDevWindow();
// Shows the picture window emptied when it was hidden, or brings it to the front (1) when it was visible.
int ShowSendFileToDev();
// Destroys the windows (tests, where there is no main window).
void DestroyTransferWindows();

}  // namespace transfer
