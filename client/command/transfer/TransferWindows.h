#pragma once

// The firmware and upgrade-by-message windows as the main window keeps them: each made on first use, kept
// hidden between uses, and reached through the main window's calls (show, target actions) and the device
// tree's upgrade command.

class CDlgDevUpgrade;
class CDlgEquipmentPromote;

namespace transfer {

// Installs the receivers of "CKestovaDlg::ShowEquipmentPromote", "CKestovaDlg::EquipmentPromoteAction",
// "CKestovaDlg::ShowDevUpgrade", "CKestovaDlg::DevUpgradeAction" and "CDlgPaneDev::OpenDevUpgrade".
void RegisterTransferWindows();

// The windows, made on first use as children of the main window (which deletes them), for tests and the tour.
CDlgEquipmentPromote& EquipmentPromoteWindow();
CDlgDevUpgrade& DevUpgradeWindow();
// Destroys the windows (tests, where there is no main window).
void DestroyTransferWindows();

}  // namespace transfer
