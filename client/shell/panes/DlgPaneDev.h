#pragma once

// The device tree pane (template 167, in the navigation pane). An empty slot until the device tree module fills it:
// the entry points the frame calls exist and do nothing yet.

#include "panes/ShellPane.h"

class CDlgPaneDev : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 167;

    explicit CDlgPaneDev(QWidget* parent);

    // After login: starts the vehicle-status channel.
    void StartStatusChannel() {}
    // Refreshes the tree items of a vehicle (a linkage recording ended).
    void UpdateVehicleItems(int nVehicleId) { (void)nVehicleId; }
    // Whether the last control the tree sent was the clear-alarm control (code 18).
    bool LastCtrlWasClearAlarm() const { return false; }
    // Selects the vehicle's item and scrolls it into view.
    void SelectVehicle(int nVehicleId) { m_nSelectedVehicle = nVehicleId; }
    int GetSelectedVehicle() const { return m_nSelectedVehicle; }

protected:
    void PaintBackground(QPainter& painter) override;

private:
    int m_nSelectedVehicle = -1;
};
